// The content client's contracts on the wire: presence levels, integer enums, language maps, the data of any
// schema kept whole, and the dates.
#include <gtest/gtest.h>

#include <string>

#include "cms/content/ContentContracts.h"
#include "platform/json/FastRead.h"

using namespace FlickvaneZavuzod;
using Platform::Contracts::FastFromJsonText;
using Platform::Contracts::FromJsonText;
using Platform::Contracts::JsonError;
using Platform::Contracts::ToJsonText;

namespace {

// The complete, valid movie item that several tests start from. It is put into the good page and
// into variants with one member removed, so a required member missing here would also make the
// cases that expect success fail. Its two dates carry different offsets, Z and +02:00, to show
// that each date keeps its own.
constexpr const char* MovieItem =
    R"({"id":"m1","created":"2021-03-04T05:06:07Z","createdBy":"subject:1","lastModified":"2022-01-02T03:04:05.5+02:00",)"
    R"("lastModifiedBy":"subject:2","newStatus":"Draft","status":"Published","newStatusColor":"#aaa",)"
    R"("schemaId":"s1","schemaName":"movie","schemaDisplayName":"Movie","statusColor":"#4bb958",)"
    R"("data":{"title":{"iv":"The Big Sleep"},"releaseYear":{"iv":1946.0},"genres":{"iv":["Noir","Crime"]},)"
    R"("trivia":{"iv":[{"element":"Shot in 1944."}]},"notable":{"iv":true}}})";

// Works on the parsed tree, so the result is still valid JSON whatever commas stood around the
// member. The member is removed at the top level of the item only; one of the same name inside
// data would stay.
std::string Strip(std::string item, const std::string& member) {
    const auto json = Json::parse(item);
    Json copy = json;
    copy.erase(member);
    return copy.dump();
}

}  // namespace

// Each row compares the written text character by character, so the order of members and the form
// of numbers count as much as the values. A member added to a contract, or moved within it,
// changes the expected strings here.
TEST(ContentContractsTest, WritesWhatTheTablesDeclare) {
    struct Case {
        const char* name;
        std::string written;
        const char* expected;
    };
    // Only the id is set, so the rest of the expected text shows the defaults of a new job: type
    // 0, false flags and zero counts, with no data member at all because it is null.
    BulkUpdateContentsJobDto idOnly;
    idOnly.Id = "x";
    BulkUpdateContentsJobDto deleteJob;
    deleteJob.Type = BulkUpdateContentType::Delete;
    BulkUpdateContentsJobDto withData;
    // An empty object is not the same as null: setting Data makes the member appear as "data":{},
    // where the job with only an id leaves it out.
    withData.Data = ContentData{};
    SortNode descending;
    descending.Order = SortOrder::Descending;
    // A new SortNode already owns a path, so Item can be set without creating one. Count and Items
    // keep their defaults and are still written, as 0 and [].
    descending.Path->Item = "data.title.iv";
    ChangeStatusDto noDueTime;
    noDueTime.Status = "Published";
    // Copied from the status change without a due time, so the two expected texts differ in the
    // dueTime member alone.
    ChangeStatusDto dueTime = noDueTime;
    // The offset is negative and not a whole number of hours, so a writer that converted to UTC or
    // dropped the minutes would not give back -03:30.
    dueTime.DueTime = Platform::DateTimeOffset::Parse("2024-05-06T07:08:09-03:30");
    BulkUpdateContentsDto emptyBulk;
    QueryDto odata;
    odata.OData = "$filter=id eq 'a'";
    const Case cases[] = {
        {"a new job writes its value members and leaves the nulls out", ToJsonText(idOnly),
         R"({"id":"x","type":0,"patch":false,"permanent":false,"expectedCount":0,"expectedVersion":0})"},
        {"job kinds travel as integers", ToJsonText(deleteJob),
         R"({"type":3,"patch":false,"permanent":false,"expectedCount":0,"expectedVersion":0})"},
        {"a job's data is always the empty object", ToJsonText(withData),
         R"({"data":{},"type":0,"patch":false,"permanent":false,"expectedCount":0,"expectedVersion":0})"},
        {"sort order as an integer, property path members capitalised", ToJsonText(descending),
         R"({"path":{"Count":0,"Item":"data.title.iv","Items":[]},"order":1})"},
        {"a status change without due time sends no dueTime", ToJsonText(noDueTime),
         R"({"status":"Published","checkReferrers":false})"},
        {"a due time keeps its offset", ToJsonText(dueTime),
         R"({"status":"Published","dueTime":"2024-05-06T07:08:09-03:30","checkReferrers":false})"},
        {"an empty jobs list is still sent", ToJsonText(emptyBulk),
         R"({"jobs":[],"publish":false,"doNotScript":false,"doNotValidate":false,"doNotValidateWorkflow":false,)"
         R"("checkReferrers":false,"optimizeValidation":false})"},
        {"new schema data writes as {}", ToJsonText(MovieDataDto{}), "{}"},
        {"a query writes only what is set", ToJsonText(odata), R"({"oData":"$filter=id eq 'a'"})"},
    };
    // The trace adds the row's name to a failure, which would otherwise show only two long
    // strings.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written, c.expected);
    }
}

TEST(ContentContractsTest, RefusesToWriteNullsOfLevelAlways) {
    SortNode noItem;  // its path's Item is null
    EXPECT_THROW(ToJsonText(MovieContentDto{}), JsonError);
    // The status change with Status set is written without trouble in the table test, so the null
    // Status is what is refused here.
    EXPECT_THROW(ToJsonText(ChangeStatusDto{}), JsonError);
    // The path itself exists; the null lies one level down. The presence rule therefore has to
    // hold for nested objects as well as for the object passed in.
    EXPECT_THROW(ToJsonText(noItem), JsonError);
}

TEST(ContentContractsTest, ReadsAMovieItemAndWritesItBackUnchanged) {
    const auto item = FromJsonText<MovieContentDto>(MovieItem);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Id, "m1");
    EXPECT_EQ(item->Data.Title->at("iv"), "The Big Sleep");
    EXPECT_EQ(item->Data.ReleaseYear->at("iv"), 1946.0);
    EXPECT_EQ(item->Data.Genres->at("iv"), (std::vector<std::string>{"Noir", "Crime"}));
    // The value under a language key can be null, so the arrow steps through that optional value
    // to the list before the first element is taken.
    EXPECT_EQ(item->Data.Trivia->at("iv")->at(0).Element, "Shot in 1944.");
    EXPECT_EQ(item->Data.Notable->at("iv"), true);
    // +02:00 is 2 * 60 = 120 minutes. The offset is stored beside the instant, and without it the
    // item could not be written back with the same date text.
    EXPECT_EQ(item->LastModified.offsetMinutes, 120);
    // Both sides are parsed before comparing, so the order of members and the spelling of numbers
    // do not matter, while a lost, added or changed member does.
    EXPECT_EQ(Json::parse(ToJsonText(*item)), Json::parse(MovieItem));
    const auto fast = FastFromJsonText<MovieContentDto>(MovieItem);
    ASSERT_TRUE(fast);
    // Writing both objects compares everything they write at once, so the two readers have to
    // agree without a list of fields here.
    EXPECT_EQ(ToJsonText(*fast), ToJsonText(*item));
}

TEST(ContentContractsTest, LanguageMapsHoldNullValues) {
    const auto year = FromJsonText<MovieDataDto>(R"({"releaseYear":{"iv":1950}})");
    EXPECT_EQ(year->ReleaseYear->at("iv"), 1950.0);
    for (const auto& nullYear : {FromJsonText<MovieDataDto>(R"({"releaseYear":{"iv":null}})"),
                                 FastFromJsonText<MovieDataDto>(R"({"releaseYear":{"iv":null}})")}) {
        // Tells a key with a null value from a missing key: the map must hold "iv" once. The check
        // stops the test on failure because the at() call below needs the key to exist.
        ASSERT_EQ(nullYear->ReleaseYear->count("iv"), 1u);
        EXPECT_FALSE(nullYear->ReleaseYear->at("iv").has_value());
    }
    EXPECT_EQ(FastFromJsonText<MovieDataDto>(R"({"releaseYear":{"iv":1950}})")->ReleaseYear->at("iv"), 1950.0);
    // The text null is a valid reply that yields no object. The next two differ: text after a
    // complete value, and text that is not JSON, both throw.
    EXPECT_FALSE(FastFromJsonText<MovieDataDto>("null"));
    EXPECT_THROW(FastFromJsonText<MovieDataDto>("{} x"), JsonError);
    EXPECT_THROW(FastFromJsonText<MovieDataDto>("<html>"), JsonError);
}

TEST(ContentContractsTest, AnItemOfAnySchemaKeepsItsDataWhole) {
    const std::string person =
        R"({"id":"p1","created":"2021-03-04T05:06:07Z","createdBy":"a","lastModified":"2021-03-04T05:06:07Z",)"
        R"("lastModifiedBy":"a","status":"Published","schemaId":"s","schemaName":"person","schemaDisplayName":"P",)"
        R"("statusColor":"#fff","data":{"name":{"iv":"Lauren Bacall"},"extra":[1,{"x":null}]}})";
    auto item = FromJsonText<ContentDto>(person);
    ASSERT_TRUE(item && item->Data);
    // The two members are name and extra. The round trips below also cover the null inside extra,
    // which must not be dropped as an unset contract member would be.
    EXPECT_EQ(item->Data->AdditionalProperties().size(), 2u);
    EXPECT_EQ(item->Data->AdditionalProperties().at("name"), Json::parse(R"({"iv":"Lauren Bacall"})"));
    EXPECT_EQ(Json::parse(ToJsonText(*item)), Json::parse(person));
    EXPECT_EQ(Json::parse(ToJsonText(*FastFromJsonText<ContentDto>(person))), Json::parse(person));
    DataDto fresh;
    EXPECT_TRUE(fresh.AdditionalProperties().empty());  // created on first read
}

TEST(ContentContractsTest, ReadingFailsWhereThePresenceRulesSaySo) {
    struct Case {
        const char* name;
        std::string text;
        bool fails;
    };
    const std::string page = std::string(R"({"total":1,"items":[)") + MovieItem + "]}";
    const Case cases[] = {
        {"a whole page", page, false},
        {"an empty items array", R"({"total":0,"items":[]})", false},
        {"a page without items", R"({"total":0})", true},
        {"a page without total", R"({"items":[]})", true},
        {"a null total", R"({"total":null,"items":[]})", true},
        {"an item without statusColor", R"({"total":1,"items":[)" + Strip(MovieItem, "statusColor") + "]}", true},
        {"an item without its optional newStatus", R"({"total":1,"items":[)" + Strip(MovieItem, "newStatus") + "]}",
         false},
        {"an item whose date has no offset",
         R"({"total":1,"items":[)" +
             [] {
                 // Only the final Z is taken off an otherwise valid date, so the failure can come
                 // from nothing but the missing offset.
                 auto j = Json::parse(MovieItem);
                 j["created"] = "2021-03-04T05:06:07";
                 return j.dump();
             }() +
             "]}",
         true},
        {"a total that is text", R"({"total":"1","items":[]})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The token-tree reader and the fast reader of reply bodies apply the same rules.
        if (c.fails) {
            EXPECT_THROW(FromJsonText<MovieContentResultDto>(c.text), JsonError);
            EXPECT_THROW(FastFromJsonText<MovieContentResultDto>(c.text), JsonError);
        } else {
            EXPECT_NO_THROW(FromJsonText<MovieContentResultDto>(c.text));
            EXPECT_NO_THROW(FastFromJsonText<MovieContentResultDto>(c.text));
        }
    }
    // Leaving checkReferrers out is allowed, but an explicit null is refused. Absence and null are
    // separate cases for the readers.
    EXPECT_THROW(FromJsonText<ChangeStatusDto>(R"({"status":"x","checkReferrers":null})"), JsonError);
    EXPECT_NO_THROW(FromJsonText<ChangeStatusDto>(R"({"status":"x"})"));
    EXPECT_THROW(FromJsonText<BulkResultDto>(R"([{"jobIndex":0}])"), JsonError);
    EXPECT_THROW(FastFromJsonText<ChangeStatusDto>(R"({"status":"x","checkReferrers":null})"), JsonError);
    EXPECT_THROW(FastFromJsonText<BulkResultDto>(R"([{"jobIndex":0}])"), JsonError);
    // An integer member accepts a number written with a decimal point only if it is whole: 3.0
    // reads as 3, while 1.5 throws instead of being rounded.
    EXPECT_THROW(FastFromJsonText<BulkResultDto>(R"({"jobIndex":1.5})"), JsonError);
    EXPECT_EQ(FastFromJsonText<BulkResultDto>(R"({"jobIndex":3.0})")->JobIndex, 3);
}

TEST(ContentContractsTest, ReadsTheBulkResultWithItsError) {
    const auto result = FromJsonText<BulkResultDto>(
        R"({"error":{"message":"No","details":["a"],"statusCode":400},"jobIndex":2,"id":"x","contentId":"x"})");
    ASSERT_TRUE(result && result->Error);
    EXPECT_EQ(result->Error->Message, "No");
    EXPECT_EQ(result->Error->StatusCode, 400);
    EXPECT_EQ(result->JobIndex, 2);
    EXPECT_EQ(result->ContentId, "x");
    // These names are read in the same capitalised form in which the sort node's path is written.
    const auto path = FromJsonText<PropertyPath>(R"({"Count":2,"Item":"iv","Items":["data","iv"]})");
    EXPECT_EQ(path->Items, (std::vector<std::string>{"data", "iv"}));
}

TEST(ContentContractsTest, DatesReadAndWriteStrictly) {
    struct Case {
        const char* text;
        const char* written;  // null: refused
    };
    // 29 February is accepted for 2020, a leap year, and refused for 2021. All seven fraction
    // digits survive, and a zero offset given as +00:00 is written as Z, so the written text may
    // differ from the text read.
    const Case cases[] = {
        {"2020-02-29T23:59:59Z", "2020-02-29T23:59:59Z"},
        {"2020-01-02T03:04:05.1234567+05:45", "2020-01-02T03:04:05.1234567+05:45"},
        {"0001-01-01T00:00:00+00:00", "0001-01-01T00:00:00Z"},
        {"2021-02-29T00:00:00Z", nullptr},
        {"2020-01-02 03:04:05Z", nullptr},
        {"2020-01-02T03:04:05", nullptr},
        {"2020-01-02T03:04:05Zjunk", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Platform::DateTimeOffset::Parse(c.text);
        if (c.written == nullptr) {
            EXPECT_FALSE(parsed);
        } else {
            // Ends the test on a refused date, since the next line reads through the parsed value.
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->ToString(), c.written);
        }
    }
    // The same instant in two offsets differs only in the offset.
    EXPECT_EQ(Platform::DateTimeOffset::Parse("2020-01-01T02:00:00+02:00")->utcTicks,
              Platform::DateTimeOffset::Parse("2020-01-01T00:00:00Z")->utcTicks);
}
