// The schema and field request contracts on the wire: what fresh and partly filled requests write, what schema
// replies read into (with both readers), what either refuses, and the marks declared for callers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cms/management/GeneralAPIClient.h"
#include "platform/json/FastRead.h"

namespace Zavuzod::Morlo {
namespace {

using Platform::Contracts::FastFromJsonText;
using Platform::Contracts::FromJsonText;
using Platform::Contracts::JsonError;
using Platform::Contracts::ToJsonText;

// Tree selects FromJsonText and Fast selects FastFromJsonText; reply checks loop over both, so the
// two readers are held to the same results and the same refusals.
enum class Reader { Tree, Fast };
constexpr Reader Readers[] = {Reader::Tree, Reader::Fast};

// Reads a T with the chosen reader and hands it back by value. A null result becomes a
// std::logic_error, which a check expecting JsonError does not accept, so a reply that reads as
// null cannot pass for a refused one.
template <class T>
T ReadWith(Reader reader, std::string_view text) {
    // Both calls sit in one conditional expression, so their result types must convert to a common
    // one.
    auto value = reader == Reader::Tree ? FromJsonText<T>(text) : FastFromJsonText<T>(text);
    if (!value) throw std::logic_error("the fixture read as null");
    return std::move(*value);
}

// What a request writes when its field properties are left as constructed: fieldType carries the
// base type's own name and the three flags are false. Writes are compared as exact text, so the
// member order here matters.
constexpr std::string_view PlainProperties =
    R"({"fieldType":"FieldPropertiesDto","isRequired":false,"isRequiredOnPublish":false,"isHalfWidth":false})";

// A complete schema reply without a category. The type says Singleton while isSingleton is false,
// which shows whether a reader derives one from the other. Tests cut members out of this text with
// Without, so the members they cut must keep to the shapes it can handle.
const std::string SchemaText =
    R"({"_links":{},"id":"","createdBy":"me","lastModifiedBy":"me","name":"posts","type":"Singleton",)"
    R"("properties":{"validateOnPublish":true,"label":"Posts"},"isSingleton":false,"isPublished":true,)"
    R"("created":"2024-01-02T03:04:05Z","lastModified":"2024-01-02T03:04:05Z","version":3,"scripts":{"query":"q"},)"
    R"("previewUrls":{"web":"u"},"fieldsInLists":["title"],"fieldsInReferences":[],)"
    R"("fieldRules":[{"action":"Require","field":"title","condition":"data.x"}],"fields":[]})";

// Returns the text with one member cut out and the JSON still well formed. For "_links" it erases
// from the opening quote at index 1 through the comma after {}, 12 characters, leaving {"id":...
// The member must be present and must be followed by another, because only the comma after it is
// removed. The first match of the quoted name is the one cut.
std::string Without(std::string text, std::string_view member) {
    const auto at = text.find("\"" + std::string(member) + "\":");
    // Used for scalars only: the value ends at the first comma or closing brace, so a string value
    // must contain neither.
    const auto end = text.find_first_of(",}", text.find(':', at) + 1);
    // members here hold a scalar, an empty object/array or a flat array/object
    const char open = text[text.find(':', at) + 1];
    // An object or array ends at its first closing bracket of the same kind, and the +1 takes that
    // bracket along. The fieldRules array works although it holds an object, since no ] comes
    // before its own.
    const auto stop = open == '{' ? text.find('}', at) + 1 : open == '[' ? text.find(']', at) + 1 : end;
    text.erase(at, stop - at + (text[stop] == ',' ? 1 : 0));
    return text;
}

// Compares the written text character by character, which fixes member order as well as content.
// Each case holds a function, so writing happens inside the loop under that case's trace.
TEST(SchemaContractsTest, RequestsWriteTheirMembersInOrder) {
    const struct {
        const char* name;
        std::function<std::string()> write;
        std::string expected;
    } cases[] = {
        {"fresh reorder: an empty id list", [] { return ToJsonText(ReorderFieldsDto{}); }, R"({"fieldIds":[]})"},
        {"reorder keeps order and repeats",
         [] {
             ReorderFieldsDto order;
             order.FieldIds = {3, 1, 2, 3, -9000000000};
             // The repeated 3 must survive, so ids are neither sorted nor made unique, and
             // -9000000000 does not fit in 32 bits.
             return ToJsonText(order);
         },
         R"({"fieldIds":[3,1,2,3,-9000000000]})"},
        {"fresh ui fields: empty", [] { return ToJsonText(ConfigureUIFieldsDto{}); }, "{}"},
        {"ui fields with an empty list",
         [] {
             ConfigureUIFieldsDto ui;
             // Makes the list present but empty, which is written as []; the fresh request above
             // leaves the list unset and the member is omitted.
             ui.FieldsInLists.emplace();
             return ToJsonText(ui);
         },
         R"({"fieldsInLists":[]})"},
        {"add field with a name only: plain properties under the base's own name",
         [] {
             AddFieldDto add;
             add.Name = "title";
             return ToJsonText(add);
         },
         R"({"name":"title","properties":)" + std::string(PlainProperties) + "}"},
        {"add field with a kind and a name the pattern refuses",
         [] {
             AddFieldDto add;
             add.Name = "-Not valid--";
             add.Partitioning = "language";
             // The properties are held through a pointer to the base, so the fieldType written
             // must follow the object's actual kind. The members that kind adds come after the
             // shared ones.
             add.Properties = std::make_shared<TagsFieldPropertiesDto>();
             return ToJsonText(add);
         },
         R"({"name":"-Not valid--","partitioning":"language","properties":{"fieldType":"Tags","isRequired":false,)"
         R"("isRequiredOnPublish":false,"isHalfWidth":false,"createEnum":false,"editor":"Tags"}})"},
        {"update field", [] { return ToJsonText(UpdateFieldDto{}); },
         R"({"properties":)" + std::string(PlainProperties) + "}"},
        {"upsert field with a name only: three bools, no partitioning, no nested",
         [] {
             UpsertSchemaFieldDto field;
             field.Name = "title";
             return ToJsonText(field);
         },
         R"({"name":"title","isHidden":false,"isLocked":false,"isDisabled":false,"properties":)" +
             std::string(PlainProperties) + "}"},
        {"upsert field with nested fields",
         [] {
             UpsertSchemaFieldDto field;
             field.Name = "items";
             field.IsLocked = true;
             // Creates one default nested field, so front() is valid. The nested field is written
             // with its own flags and default properties, just like its parent.
             field.Nested.emplace(1);
             field.Nested->front().Name = "Caption";
             return ToJsonText(field);
         },
         R"({"name":"items","isHidden":false,"isLocked":true,"isDisabled":false,"properties":)" +
             std::string(PlainProperties) + R"(,"nested":[{"name":"Caption","isHidden":false,"isLocked":false,)" +
             R"("isDisabled":false,"properties":)" + std::string(PlainProperties) + "}]}"},
        {"fresh update schema: only validateOnPublish", [] { return ToJsonText(UpdateSchemaDto{}); },
         R"({"validateOnPublish":false})"},
        {"update schema label past its mark is sent",
         [] {
             UpdateSchemaDto update;
             update.Label = std::string(101, 'l');
             return ToJsonText(update);
         },
         R"({"label":")" + std::string(101, 'l') + R"(","validateOnPublish":false})"},
        {"fresh category change: empty", [] { return ToJsonText(ChangeCategoryDto{}); }, "{}"},
        {"fresh field rules: empty", [] { return ToJsonText(ConfigureFieldRulesDto{}); }, "{}"},
        {"fresh scripts: empty", [] { return ToJsonText(SchemaScriptsDto{}); }, "{}"},
        {"a hide rule by its name",
         [] {
             ConfigureFieldRulesDto rules;
             rules.FieldRules.emplace(1);
             // The action goes out as its name, not as a number, and the condition, never set, is
             // left out.
             rules.FieldRules->front().Action = FieldRuleAction::Hide;
             rules.FieldRules->front().Field = "title";
             return ToJsonText(rules);
         },
         R"({"fieldRules":[{"action":"Hide","field":"title"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write(), c.expected);
    }
}

// Compares parsed JSON, where the order of object members does not count, so these cases fix which
// members are written and their values but not their sequence.
TEST(SchemaContractsTest, SchemaRequestsWriteExactlyTheirMembers) {
    CreateSchemaDto create;
    create.Name = "Not Valid";  // the pattern is for callers; it is sent as it is
    SynchronizeSchemaDto sync;
    sync.NoFieldRecreation = true;
    sync.Fields.emplace(1);
    sync.Fields->front().Name = "title";
    // The texts are produced while this table is built, so create and sync must be filled in
    // before it.
    const struct {
        const char* name;
        std::string written;
        std::string expected;
    } cases[] = {
        {"create with a name only", ToJsonText(create),
         R"({"name":"Not Valid","type":"Default","isSingleton":false,"isPublished":false})"},
        {"fresh sync", ToJsonText(SynchronizeSchemaDto{}),
         R"({"noFieldDeletion":false,"noFieldRecreation":false,"isPublished":false})"},
        {"sync with a field", ToJsonText(sync),
         R"({"noFieldDeletion":false,"noFieldRecreation":true,"isPublished":false,"fields":[{"name":"title",)"
         R"("isHidden":false,"isLocked":false,"isDisabled":false,"properties":)" +
             std::string(PlainProperties) + "}]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nlohmann::json::parse(c.written), nlohmann::json::parse(c.expected));
    }

    SchemaDto schema;
    // A fresh schema is refused until the identifying strings below are set; the same object is
    // then filled in and written.
    EXPECT_THROW(ToJsonText(schema), JsonError);
    schema.Id = "s";
    schema.CreatedBy = schema.LastModifiedBy = "me";
    schema.Name = "posts";
    const auto written = nlohmann::json::parse(ToJsonText(schema));
    EXPECT_EQ(written["_links"], nlohmann::json::object());
    EXPECT_EQ(written["type"], "Default");
    EXPECT_EQ(written["properties"], nlohmann::json::parse(R"({"validateOnPublish":false})"));
    EXPECT_EQ(written["scripts"], nlohmann::json::object());
    EXPECT_EQ(written["previewUrls"], nlohmann::json::object());
    // Lists nobody touched are still written as [], unlike the optional lists of the requests,
    // which are omitted when unset.
    for (const char* list : {"fieldsInLists", "fieldsInReferences", "fieldRules", "fields"})
        EXPECT_EQ(written[list], nlohmann::json::array()) << list;
    // An unset category is left out rather than written as null. This asks contains because
    // operator[] on a const json needs the key to exist.
    EXPECT_FALSE(written.contains("category"));
}

// Members that must have a value make the write throw instead of going out as null or being
// dropped. The cases are functions so that the exception is raised inside EXPECT_THROW and not
// while the table is being built.
TEST(SchemaContractsTest, NullAlwaysMembersCannotBeWritten) {
    const struct {
        const char* name;
        std::function<std::string()> write;
    } cases[] = {
        {"create without name", [] { return ToJsonText(CreateSchemaDto{}); }},
        {"add field without name", [] { return ToJsonText(AddFieldDto{}); }},
        {"update field whose properties were set to null",
         [] {
             UpdateFieldDto update;
             // A fresh UpdateFieldDto already holds default properties and writes them, so the
             // null has to be set explicitly.
             update.Properties.reset();
             return ToJsonText(update);
         }},
        {"reorder whose ids were set to null",
         [] {
             ReorderFieldsDto order;
             order.FieldIds.reset();
             return ToJsonText(order);
         }},
        {"a nested field without name inside a create",
         [] {
             CreateSchemaDto create;
             create.Name = "posts";
             create.Fields.emplace(1);
             create.Fields->front().Name = "items";
             // The schema and the outer field both have names, leaving the nested field as the one
             // without; the refusal has to reach two levels down.
             create.Fields->front().Nested.emplace(1);
             return ToJsonText(create);
         }},
        {"a rule without field",
         [] {
             ConfigureFieldRulesDto rules;
             // Adds one rule with its field unset. Without this line the list would be absent, and
             // the request would be written as {}.
             rules.FieldRules.emplace(1);
             return ToJsonText(rules);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.write(), JsonError);
    }
}

TEST(SchemaContractsTest, SchemaRepliesReadWithBothReaders) {
    std::string nullCategory = SchemaText;
    // Index 1 is just after the opening brace, so the text starts {"category":null,"_links":...
    // and stays valid.
    nullCategory.insert(1, R"("category":null,)");
    for (const auto reader : Readers) {
        SCOPED_TRACE(reader == Reader::Tree ? "token tree" : "fast reader");
        const auto schema = ReadWith<SchemaDto>(reader, SchemaText);
        EXPECT_EQ(schema.Id, "");
        EXPECT_EQ(schema.Type, SchemaType::Singleton);
        ZAVUZOD_ALLOW_DEPRECATED_BEGIN
        EXPECT_FALSE(schema.IsSingleton);  // neither is adjusted to the other
        ZAVUZOD_ALLOW_DEPRECATED_END
        EXPECT_FALSE(schema.Category);
        EXPECT_TRUE(schema.Properties->ValidateOnPublish);
        EXPECT_EQ(schema.Properties->Label, "Posts");
        EXPECT_EQ(schema.Scripts->Query, "q");
        EXPECT_EQ(schema.PreviewUrls->at("web"), "u");
        // ASSERT stops the test here if the size is wrong, because front() on an empty list is
        // undefined.
        ASSERT_EQ(schema.FieldRules->size(), 1u);
        EXPECT_EQ(schema.FieldRules->front().Action, FieldRuleAction::Require);
        EXPECT_EQ(schema.FieldRules->front().Condition, "data.x");
        EXPECT_EQ(schema.Version, 3);
        // An explicit null category reads the same as a missing one.
        EXPECT_FALSE(ReadWith<SchemaDto>(reader, nullCategory).Category);
        const auto list = ReadWith<SchemasDto>(reader, R"({"_links":{},"items":[)" + SchemaText + "]}");
        ASSERT_EQ(list.Items->size(), 1u);
        EXPECT_EQ(list.Items->front().Name, "posts");

        // One member of each sort: flag, list, object and enum. A missing flag is an error and
        // does not fall back to false, and the same gap is refused when the schema sits inside a
        // list.
        for (const char* missing : {"isSingleton", "fieldRules", "_links", "type", "scripts"}) {
            SCOPED_TRACE(missing);
            EXPECT_THROW(ReadWith<SchemaDto>(reader, Without(SchemaText, missing)), JsonError);
            EXPECT_THROW(
                ReadWith<SchemasDto>(reader, R"({"_links":{},"items":[)" + Without(SchemaText, missing) + "]}"),
                JsonError);
        }
        // Here the member is present but null, which is refused just as a missing one is.
        EXPECT_THROW(ReadWith<SchemasDto>(reader, R"({"_links":{},"items":null})"), JsonError);
    }
}

TEST(SchemaContractsTest, ValidationMarksAreDeclaredNotEnforced) {
    // Returns the pattern of the first pattern mark on "name", or an empty view when there is
    // none. Both returns must have the same type for the lambda's return type to be deduced.
    const auto pattern = [](std::span<const ValidationMark> marks) {
        for (const auto& mark : marks)
            if (mark.property == "name" && mark.kind == ValidationKind::Pattern) return mark.pattern;
        return std::string_view();
    };
    // Groups of letters and digits joined by single hyphens: "Caption" fits, while "-Not valid--"
    // fails on its leading hyphen, its space and its ending. The literal is checked first, so the
    // comparisons with it below cannot succeed unnoticed on two empty patterns.
    EXPECT_EQ(pattern(ValidationMarksOf<AddFieldDto>()), R"(^[a-zA-Z0-9]+(\-[a-zA-Z0-9]+)*$)");
    EXPECT_EQ(pattern(ValidationMarksOf<UpsertSchemaFieldDto>()), pattern(ValidationMarksOf<AddFieldDto>()));
    EXPECT_EQ(pattern(ValidationMarksOf<UpsertSchemaNestedFieldDto>()), pattern(ValidationMarksOf<AddFieldDto>()));
    // Schema names allow lower case only, so "posts" fits and "Not Valid", which the writer sends
    // unchanged, does not.
    EXPECT_EQ(pattern(ValidationMarksOf<CreateSchemaDto>()), R"(^[a-z0-9]+(\-[a-z0-9]+)*$)");
    EXPECT_EQ(pattern(ValidationMarksOf<SchemaDto>()), pattern(ValidationMarksOf<CreateSchemaDto>()));
    EXPECT_TRUE(ValidationMarksOf<ConfigureUIFieldsDto>().empty());
}

}  // namespace
}  // namespace Zavuzod::Morlo
