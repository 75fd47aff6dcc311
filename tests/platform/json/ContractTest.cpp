// The contract tables on the wire: every codec written, and both readers held to one rule set by running the
// same texts through each.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/json/FastRead.h"
#include "tests/platform/json/TestContracts.h"

using namespace JsonTest;
using Platform::Contracts::FastFromJsonBody;
using Platform::Contracts::FastFromJsonText;
using Platform::Contracts::FromJsonText;
using Platform::Contracts::Json;
using Platform::Contracts::JsonError;
using Platform::Contracts::OrderedMap;
using Platform::Contracts::ToJsonText;

namespace {

// The smallest record that reads: its one required member.
std::string Record(const std::string& members) {
    // The comma is written only when members follow, so Record("") is {"name":"n"} and Record with
    // "count":4 is {"name":"n","count":4}. The members are pasted in unchecked, which lets a case
    // pass broken or repeated ones.
    return R"({"name":"n")" + std::string(members.empty() ? "" : ",") + members + "}";
}

// What reading gives, written back; "error" when reading fails with JsonError.
template <class T, class ReadFn>
std::string Outcome(ReadFn read, const std::string& text) {
    // Writing back happens inside the try as well, so a value that reads but cannot be written
    // also counts as "error". An exception of another type leaves this function and fails the
    // test. An empty result becomes "null", the same text a JSON null gives.
    try {
        const auto value = read(text);
        return value ? ToJsonText(*value) : "null";
    } catch (const JsonError&) {
        return "error";
    }
}

// These are the members of RecordDto with presence NotNullIfPresent, at their initial values. The
// optional ones are left out when null. A changed initial value or a new member of that presence
// in RecordDto has to be repeated here, or nearly every expected text is wrong.
constexpr const char* Defaults = R"("count":0,"big":0,"flag":false,"kind":"Alpha","kindNumber":0,"level":0)";

// The members a record read from Record(...) writes, with `members` in place of the defaults they repeat.
std::string Written(const std::string& members) {
    // The defaults stay in front even when `members` names one of them: "count":4 gives a text
    // with count 0 and later count 4. Such a text can only be compared through Normal; Written("")
    // repeats nothing and can be compared as it stands.
    return R"({"name":"n",)" + std::string(Defaults) + (members.empty() ? "" : ",") + members + "}";
}

// Outcomes compared as values: member order is the writer's business, checked in WritesEveryCodec; a repeated
// member of an expected text stands for its last value.
nlohmann::json Normal(const std::string& outcome) {
    // With exceptions off, a text that is no JSON gives a discarded value instead of a throw. The
    // word "error" is such a text and becomes a JSON string, which equals neither an object nor
    // null. For a repeated member the parser keeps the last value, so count 0 followed by count 4
    // compares as 4.
    auto json = nlohmann::json::parse(outcome, nullptr, false);
    return json.is_discarded() ? nlohmann::json(outcome) : json;
}

}  // namespace

// Compares raw text, not values, so it fixes the member order, which is that of Fields(), and the
// form of numbers, such as 2.5 for a double and 1 for an integer.
TEST(ContractTest, WritesEveryCodec) {
    RecordDto plain;
    // The name is the one member without a usable initial value: it starts null, and a null name
    // cannot be written.
    plain.Name = "n";
    RecordDto full = plain;
    full.Kind = Channel::Gamma;
    full.MaybeKind = static_cast<Channel>(7);  // undeclared: its number
    // KindNumber and Kinds carry AsNumber in the table, so Beta is written as 1 and Gamma as 5,
    // while Kind, of the same enum type, is written as "Gamma".
    full.KindNumber = Channel::Beta;
    full.Level_ = Level::High;
    full.Kinds = std::vector{Channel::Beta, Channel::Gamma};
    // 23:30 at five hours behind UTC is 04:30 on 2 March in UTC, so a writer that converted first
    // would give 2024-03-02.
    full.Day = DateTimeOffset::Parse("2024-03-01T23:30:00-05:00");  // its own date, not the UTC one
    // "z" comes before "a" to show that keys are not sorted. A null value inside a map is written
    // as null, whereas a null optional member is left out.
    full.Map = OrderedMap<std::optional<std::int32_t>>{{"z", 1}, {"a", std::nullopt}};
    auto circle = std::make_shared<CircleShapeDto>();
    circle->Label = "c";
    circle->Radius = 2.5;
    // An object of the base type itself, which has no entry among the subtypes and is written
    // under the family's base name.
    auto base = std::make_shared<ShapeDto>();
    base->Label = "b";
    auto group = std::make_shared<GroupShapeDto>();
    group->Label = "g";
    // The null child is written as null rather than skipped, so the other children keep their
    // positions.
    group->Children = {circle, base, nullptr};
    full.Shape = group;

    EXPECT_EQ(ToJsonText(plain), Written(""));
    EXPECT_EQ(ToJsonText(full),
              R"({"name":"n","count":0,"big":0,"flag":false,"kind":"Gamma","maybeKind":7,"kindNumber":1,"level":1,)"
              R"("kinds":[1,5],"day":"2024-03-01","map":{"z":1,"a":null},)"
              R"("shape":{"shapeType":"Group","label":"g","children":[)"
              R"({"shapeType":"Circle","label":"c","radius":2.5},{"shapeType":"ShapeDto","label":"b"},null]}})");

    // The name is set here, so the failure must come from the nested shape: an error deep inside
    // makes the whole write fail.
    RecordDto stray = plain;
    stray.Shape = std::make_shared<StrayShapeDto>();
    EXPECT_THROW(ToJsonText(stray), JsonError);        // its null label, of the always level
    EXPECT_THROW(ToJsonText(RecordDto{}), JsonError);  // null required name
    // The byte 0xFF occurs in no valid UTF-8 text, so this string has no JSON form.
    RecordDto notUtf8 = plain;
    notUtf8.Name = "\xff";
    EXPECT_THROW(ToJsonText(notUtf8), JsonError);
}

// Each row runs through three entry points: the tree reader, the fast reader on a text, and the
// fast reader on a body. A new rule needs one row here and is then required of all three.
TEST(ContractTest, BothReadersApplyTheSameRules) {
    struct Case {
        const char* name;
        std::string text;
        std::string outcome;  // the value written back, or "error"
    };
    // The record's own braces are one level, so 511 nested arrays inside it make 512 levels and
    // 512 arrays make 513. The two texts sit on either side of the limit.
    const std::string deep512 = std::string(511, '[') + std::string(511, ']');
    const std::string deep513 = std::string(512, '[') + std::string(512, ']');
    // Rows about ranges come as neighbours around a limit, for example 255 accepted and 256
    // refused for the unsigned byte. An optional member that is null on input is missing from the
    // expected text, because the writer leaves it out.
    const Case cases[] = {
        {"the smallest record", Record(""), Written("")},
        {"a byte-order mark before the text", "\xEF\xBB\xBF" + Record(""), Written("")},
        {"a byte-order mark inside the text", Record("") + "\xEF\xBB\xBF", "error"},
        {"the literal null", "null", "null"},
        {"a missing required member", "{}", "error"},
        {"a null required member", R"({"name":null})", "error"},
        {"a null not-null-if-present member", Record(R"("count":null)"), "error"},
        {"a null optional member", Record(R"("small":null,"ratio":null)"), Written("")},
        {"an undeclared member is ignored", Record(R"("other":[1,{"x":2}])"), Written("")},
        {"a repeated member: the last counts", Record(R"("count":"x","count":4)"), Written(R"("count":4)")},
        {"a repeated required member: an earlier null is no failure", R"({"name":null,"name":"n"})", Written("")},
        {"a repeated object starts again from the initial value",
         Record(R"("shape":{"shapeType":"Circle","label":"a","radius":1},"shape":{"shapeType":"Circle","label":"b"})"),
         Written(R"("shape":{"shapeType":"Circle","label":"b","radius":0.0})")},
        {"a repeated member whose last value fails", Record(R"("count":4,"count":"x")"), "error"},
        {"not an object", "[1]", "error"},
        {"text that does not parse", "{\"name\":", "error"},
        {"trailing text", Record("") + " x", "error"},
        // Numbers are checked against the member's range before they are narrowed.
        {"an integral double", Record(R"("count":3.0)"), Written(R"("count":3)")},
        {"a fraction into an integer", Record(R"("count":1.5)"), "error"},
        {"1e30 into a 32-bit integer", Record(R"("count":1e30)"), "error"},
        {"-1e30 into a 64-bit integer", Record(R"("big":-1e30)"), "error"},
        {"a number too large for a double", Record(R"("ratio":-1e400)"), "error"},
        {"2^63 as a double into a 64-bit integer", Record(R"("big":9223372036854775808.0)"), "error"},
        {"2^63 into a 64-bit integer", Record(R"("big":9223372036854775808)"), "error"},
        {"-2^63 into a 64-bit integer", Record(R"("big":-9223372036854775808)"),
         Written(R"("big":-9223372036854775808)")},
        {"2^31 into a 32-bit integer", Record(R"("count":2147483648)"), "error"},
        {"-1 into an unsigned byte", Record(R"("small":-1)"), "error"},
        {"256 into an unsigned byte", Record(R"("small":256)"), "error"},
        {"255 into an unsigned byte", Record(R"("small":255)"), Written(R"("small":255)")},
        {"text into a number", Record(R"("ratio":"1")"), "error"},
        {"an integer into a double", Record(R"("ratio":2)"), Written(R"("ratio":2.0)")},
        // String enums: declared names or numbers; number enums: numbers only.
        {"a declared name", Record(R"("kind":"Beta")"), Written(R"("kind":"Beta")")},
        {"an undeclared name", Record(R"("kind":"Delta")"), "error"},
        {"names match case-sensitively", Record(R"("kind":"beta")"), "error"},
        {"a declared number into a string enum", Record(R"("maybeKind":5)"), Written(R"("maybeKind":"Gamma")")},
        {"an undeclared number is kept", Record(R"("maybeKind":9)"), Written(R"("maybeKind":9)")},
        {"a name into a number row", Record(R"("kindNumber":"Beta")"), "error"},
        {"a number into a number row", Record(R"("kindNumber":1)"), Written(R"("kindNumber":1)")},
        {"a number enum out of its range", Record(R"("level":300)"), "error"},
        {"a name into a number enum", Record(R"("level":"High")"), "error"},
        {"a collection of number enums", Record(R"("kinds":[5,0])"), Written(R"("kinds":[5,0])")},
        {"a name inside a collection of number enums", Record(R"("kinds":["Beta"])"), "error"},
        // Dates.
        {"a date", Record(R"("day":"2024-02-29")"), Written(R"("day":"2024-02-29")")},
        {"a date that does not exist", Record(R"("day":"2023-02-29")"), "error"},
        {"a date-time where a date belongs", Record(R"("day":"2024-02-29T00:00:00Z")"), "error"},
        {"a date-time", Record(R"("when":"2024-02-29T01:02:03+01:00")"),
         Written(R"("when":"2024-02-29T01:02:03+01:00")")},
        {"a date where a date-time belongs", Record(R"("when":"2024-02-29")"), "error"},
        // Any value, maps.
        {"any value kept whole", Record(R"("any":{"b":[1,2.5,"x",null,true],"a":{}})"),
         Written(R"("any":{"b":[1,2.5,"x",null,true],"a":{}})")},
        {"a map keeps its order and its null values", Record(R"("map":{"z":1,"a":null})"),
         Written(R"("map":{"z":1,"a":null})")},
        {"a map value of the wrong type", Record(R"("map":{"a":"1"})"), "error"},
        {"a repeated map key keeps its first place and last value", Record(R"("map":{"a":"x","b":2,"a":1})"),
         Written(R"("map":{"a":1,"b":2})")},
        // The polymorphic family.
        {"a subtype by its key", Record(R"("shape":{"radius":3,"shapeType":"Circle","label":"c"})"),
         Written(R"("shape":{"shapeType":"Circle","label":"c","radius":3.0})")},
        {"an unknown key reads the base", Record(R"("shape":{"shapeType":"Square","label":"s","radius":3})"),
         Written(R"("shape":{"shapeType":"ShapeDto","label":"s"})")},
        {"a missing key reads the base", Record(R"("shape":{"label":"s","radius":3})"),
         Written(R"("shape":{"shapeType":"ShapeDto","label":"s"})")},
        {"a null key reads the base", Record(R"("shape":{"shapeType":null,"label":"s"})"),
         Written(R"("shape":{"shapeType":"ShapeDto","label":"s"})")},
        {"a key that is no text reads the base", Record(R"("shape":{"shapeType":1,"label":"s"})"),
         Written(R"("shape":{"shapeType":"ShapeDto","label":"s"})")},
        {"keys match case-sensitively", Record(R"("shape":{"shapeType":"circle","label":"s","radius":3})"),
         Written(R"("shape":{"shapeType":"ShapeDto","label":"s"})")},
        {"a repeated key: the last counts", Record(R"("shape":{"shapeType":"Group","shapeType":"Circle","label":"c"})"),
         Written(R"("shape":{"shapeType":"Circle","label":"c","radius":0.0})")},
        {"the chosen subtype's own rules hold", Record(R"("shape":{"shapeType":"Group","label":"g"})"), "error"},
        {"the base's rules hold", Record(R"("shape":{"shapeType":"Circle"})"), "error"},
        {"a null shape", Record(R"("shape":null)"), Written("")},
        {"a shape that is no object", Record(R"("shape":"Circle")"), "error"},
        {"every level reads to its own type",
         Record(R"("shapes":[{"shapeType":"Group","label":"g","channel":"Beta","children":[)"
                R"({"shapeType":"Circle","label":"c","radius":1},{"label":"b"},null]},null])"),
         Written(R"("shapes":[{"shapeType":"Group","label":"g","children":[{"shapeType":"Circle","label":"c",)"
                 R"("radius":1.0},{"shapeType":"ShapeDto","label":"b"},null],"channel":"Beta"},null])")},
        // Depth: both parsers refuse the same nesting.
        {"512 levels", Record(R"("any":)" + deep512), Written(R"("any":)" + deep512)},
        {"513 levels", Record(R"("any":)" + deep513), "error"},
    };
    // A failed comparison does not stop the loop; the trace adds the row's name to each failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Normal(Outcome<RecordDto>([](const std::string& t) { return FromJsonText<RecordDto>(t); }, c.text)),
                  Normal(c.outcome));
        EXPECT_EQ(
            Normal(Outcome<RecordDto>([](const std::string& t) { return FastFromJsonText<RecordDto>(t); }, c.text)),
            Normal(c.outcome));
        // The row is const and shrink_to_fit changes the string, so this run works on its own
        // copy.
        EXPECT_EQ(Normal(Outcome<RecordDto>(
                      [](const std::string& t) {
                          std::string body = t;
                          body.shrink_to_fit();  // no spare room for the parser's padding
                          return FastFromJsonBody<RecordDto>(body);
                      },
                      c.text)),
                  Normal(c.outcome));
    }
}

// Reads a text of about 2 MiB, then looks at the capacity the parser has kept. The bound is 2^20,
// half of what the text needs.
TEST(ContractTest, TheThreadsParserGivesBackWhatALargeTextMadeItGrow) {
    std::string large = Record(R"("any":[)");
    // Record closed the object right after the opened array. Taking off that last brace leaves the
    // array open for the elements that follow.
    large.pop_back();
    // Each of the 2^20 rounds adds two bytes, 2,097,152 in all. The element after the loop has no
    // comma, since a trailing one would not parse.
    for (int i = 0; i < 1 << 20; ++i) large += "1,";
    large += "1]}";
    // An assertion, because a failed read might never have grown the parser, and the capacity
    // check below would then prove nothing.
    ASSERT_TRUE(FastFromJsonBody<RecordDto>(large));
    EXPECT_LE(Platform::Contracts::Detail::FastParser().capacity(), std::size_t{1} << 20);
    // Giving memory back must leave the parser usable: a small text still reads afterwards.
    EXPECT_TRUE(FastFromJsonText<RecordDto>(Record("")));
}

// Error messages may end up in logs, so they may name a member and a byte position but not quote
// the text they were given.
TEST(ContractTest, ErrorsNameThePlaceAndReasonButNeverTheInput) {
    const std::string secret = "s3cr3t-marker";
    // Each text carries the marker to a different point of failure: the first two and the last
    // fail while parsing, the others while a member is converted.
    const std::string texts[] = {
        "{\"name\":\"" + secret,                 // cut off inside a string
        "{\"name\":" + secret + "}",             // an invalid literal
        Record("\"count\":\"" + secret + "\""),  // the wrong type
        Record("\"kind\":\"" + secret + "\""),   // an undeclared name
        Record("\"when\":\"" + secret + "\""),   // not a date-time
        Record("\"day\":\"" + secret + "\""),    // not a date
        "{\"name\":\"a\t" + secret + "\"}",      // a control character inside a string
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        // The unary plus turns each lambda into a plain function pointer. Without it the two would
        // have different types, and the braced list could not be looped over.
        for (auto read : {+[](const std::string& t) { (void)FromJsonText<RecordDto>(t); },
                          +[](const std::string& t) { (void)FastFromJsonText<RecordDto>(t); }}) {
            try {
                read(text);
                // Records a failure without throwing, so the handler below is not entered and the
                // remaining texts still run.
                ADD_FAILURE() << "read without error";
            } catch (const JsonError& error) {
                EXPECT_EQ(std::string(error.what()).find(secret), std::string::npos) << error.what();
            }
        }
    }
    try {
        (void)FromJsonText<RecordDto>("{\"name\":\"a\",\"count\":tru}");
    } catch (const JsonError& error) {
        // The position counts bytes from 1. The opening up to the colon after "count" takes 20
        // bytes and "tru" takes 21 to 23, so byte 24 is the closing brace found where an "e" was
        // needed.
        EXPECT_STREQ(error.what(), "JSON text does not parse at byte 24: invalid literal.");
    }
    try {
        (void)FromJsonText<RecordDto>(Record(R"("shape":{"shapeType":"Circle","label":1})"));
    } catch (const JsonError& error) {
        // Each level puts its own member in front of the message from below, so the path reads
        // from the outside in.
        EXPECT_STREQ(error.what(), "Property 'shape': Property 'label': Expected a string, found number.");
    }
}

// A caller's own subtype is written under its simple class name, with the members of the nearest registered type.
TEST(ContractTest, ACallersOwnSubtypeWritesItsSimpleNameAndTheNearestKnownMembers) {
    // The pointer is converted to the base type before writing, so the name and the members have
    // to come from the object's dynamic type.
    auto stray = std::make_shared<StrayShapeDto>();
    stray->Label = "s";
    EXPECT_EQ(ToJsonText(std::shared_ptr<ShapeDto>(stray)), R"({"shapeType":"StrayShapeDto","label":"s"})");
    // RingShape derives from the registered circle, so label and radius are written. Inner is in
    // no table and is dropped, and the namespace Callers is no part of the written key.
    auto ring = std::make_shared<Callers::RingShape>();
    ring->Label = "r";
    ring->Radius = 3;
    ring->Inner = 1;
    EXPECT_EQ(ToJsonText(std::shared_ptr<ShapeDto>(ring)), R"({"shapeType":"RingShape","label":"r","radius":3.0})");
    // Read back, an unknown key gives the bare base.
    const auto read = FromJsonText<GroupShapeDto>(R"({"label":"g","children":[)" +
                                                  ToJsonText(std::shared_ptr<ShapeDto>(ring)) + "]}");
    ASSERT_TRUE(read);
    // typeid gives the dynamic type only for an expression of polymorphic class type, hence the
    // reference to the object instead of the pointer.
    const ShapeDto& child = *read->Children.at(0);
    // The types must match exactly. A cast to the base would succeed for a circle too and could
    // not show that the radius was dropped.
    EXPECT_EQ(typeid(child), typeid(ShapeDto));
}

// An untyped value keeps an integer beyond 64 bits as its text, through both readers and back out.
TEST(ContractTest, AnUntypedValueKeepsANumberBeyondSixtyFourBits) {
    // The second big number is -(2^64 + 1), beyond both signed and unsigned 64-bit range. The
    // ordinary numbers beside it show that only the oversized ones are kept as text.
    const std::string text = R"({"a":123456789012345678901234567890,"b":[-18446744073709551617,1.5,7],"c":"x"})";
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast reader" : "tree reader");
        const auto json = fast ? FastFromJsonText<Json>(text) : FromJsonText<Json>(text);
        ASSERT_TRUE(json);
        EXPECT_EQ(Platform::Contracts::BigNumberText((*json)["a"]), "123456789012345678901234567890");
        EXPECT_EQ(Platform::Contracts::BigNumberText((*json)["b"][0]), "-18446744073709551617");
        EXPECT_EQ((*json)["b"][2], 7);
        // Compared as raw text, so the big numbers must come back with every digit and without
        // quotes.
        EXPECT_EQ(ToJsonText(*json), text);
    }
    // A typed number member still refuses what it cannot hold, and a double takes the value.
    EXPECT_THROW((void)FastFromJsonText<RecordDto>(Record(R"("big":123456789012345678901)")), JsonError);
    // The value is about 1.2e20: too large for a 64-bit integer, whose limit is about 9.2e18, but
    // within a double's range, where it is rounded to the nearest value.
    const auto ratio = FastFromJsonText<RecordDto>(Record(R"("ratio":123456789012345678901)"));
    ASSERT_TRUE(ratio);
    EXPECT_DOUBLE_EQ(*ratio->Ratio, 123456789012345678901.0);
    // A malformed number is still a parse error.
    EXPECT_THROW((void)FastFromJsonText<Json>("[01]"), JsonError);
}

// Maps copy-assign and keep their order; a name is found once.
TEST(ContractTest, MapsAreAssignableAndKeepTheirOrder) {
    // Of the two entries for "z" the first one counts, so the map holds z=1 and a=2. This differs
    // from reading JSON, where a repeated key takes the last value.
    OrderedMap<int> map{{"z", 1}, {"a", 2}, {"z", 3}};
    OrderedMap<int> other;
    other = map;
    EXPECT_EQ(other.size(), 2u);
    EXPECT_EQ(other.begin()->first, "z");
    EXPECT_EQ(other.at("z"), 1);
    // A name not yet in the map is added at the end, behind "a".
    other["m"] = 4;
    EXPECT_EQ(other.rbegin()->first, "m");
    // The name is already there, so nothing is inserted and the second member of the result is
    // false.
    EXPECT_FALSE(other.emplace("a", 9).second);
    EXPECT_EQ(other.erase("a"), 1u);
    // After an erase, lookup by name has to agree with the stored entries, so both contains and at
    // are tried.
    EXPECT_FALSE(other.contains("a"));
    EXPECT_THROW((void)other.at("a"), std::out_of_range);
    // Checked at compile time: RecordDto holds an OrderedMap, so it would lose its own assignment
    // if the map lost it.
    static_assert(std::is_copy_assignable_v<RecordDto> && std::is_move_assignable_v<RecordDto>);
}
