// The field-definition, contents, asset and stand-alone management contracts on the wire: what fresh objects
// write, what replies read into (with both readers), what either refuses, and the field-properties family by its
// "fieldType" discriminator at every level it appears.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "cms/management/GeneralAPIClient.h"
#include "cms/management/core/TypeNames.h"
#include "platform/json/FastRead.h"

namespace Zavuzod::Morlo {
namespace {

using Platform::Contracts::FastFromJsonText;
using Platform::Contracts::FromJsonText;
using Platform::Contracts::JsonError;
using Platform::Contracts::ToJsonText;

// The two ways of reading JSON text into an object. The reading tests run their cases through
// both, so a difference in behaviour between them fails under the name of the reader concerned.
enum class Reader { Tree, Fast };
constexpr Reader Readers[] = {Reader::Tree, Reader::Fast};
const char* ReaderName(Reader reader) { return reader == Reader::Tree ? "token tree" : "fast reader"; }

// Reads the text with the chosen reader and returns the object by value. The readers report a JSON
// null as an empty result; that becomes a logic_error here, so the tests that expect a JsonError
// cannot mistake it for the refusal they are looking for.
template <class T>
T ReadWith(Reader reader, std::string_view text) {
    auto value = reader == Reader::Tree ? FromJsonText<T>(text) : FastFromJsonText<T>(text);
    if (!value) throw std::logic_error("the fixture read as null");
    return std::move(*value);
}

// A field-properties object as it arrives inside a member declared as the base.
std::shared_ptr<FieldPropertiesDto> ReadProperties(Reader reader, const std::string& properties) {
    // The subtype is chosen where a member is declared as a pointer to the base, so the text is
    // wrapped in an object with one such member. The argument has to be complete JSON, as it is
    // pasted in unchanged.
    struct Holder {
        std::shared_ptr<FieldPropertiesDto> Properties;
        static constexpr auto Fields() { return std::tuple{Field{"p", &Holder::Properties, Presence::Always}}; }
    };
    return ReadWith<Holder>(reader, R"({"p":)" + properties + "}").Properties;
}

// Compares the dynamic type exactly, where a dynamic_cast to the base would also accept each
// subtype. The pointer must not be null, because it is dereferenced without a check.
template <class T>
bool IsExactly(const std::shared_ptr<FieldPropertiesDto>& properties) {
    const FieldPropertiesDto& value = *properties;
    return typeid(value) == typeid(T);
}

// The parameter is a pointer to the base, so callers holding a subtype pass through the same
// declared type that a field's member has. The discriminator written must therefore come from the
// object itself.
std::string WriteProperties(std::shared_ptr<FieldPropertiesDto> properties) {
    return Platform::Contracts::Write(properties).dump();
}

// Fills the strings that a field cannot be written without and leaves the properties as they are
// in a fresh object, which is an instance of the plain base.
FieldDto NamedField(std::string name) {
    FieldDto field;
    field.FieldId = 7;
    field.Name = std::move(name);
    field.Partitioning = "invariant";
    return field;
}

// Fills the strings with one value so that the asset can be written, leaving numbers, flags, dates
// and lists at their initial state. The refusal cases also use its written form as a valid text
// that they then spoil in one place.
AssetDto CompleteAsset() {
    AssetDto asset;
    asset.Id = asset.ParentId = asset.FileName = asset.Slug = asset.MimeType = asset.FileType = asset.MetadataText =
        asset.CreatedBy = asset.LastModifiedBy = "x";
    return asset;
}

// The base members that are written even when nothing was set. They stand apart from Props because
// some expected texts need a label in front of them.
constexpr std::string_view BaseBools = R"("isRequired":false,"isRequiredOnPublish":false,"isHalfWidth":false)";

// Builds the expected text in the order of writing: discriminator, base members, then the
// subtype's own after a comma. Props("UI", "\"editor\":\"Separator\"") ends in
// "isHalfWidth":false,"editor":"Separator"}; with nothing of its own a type ends right after the
// bools, with no stray comma.
std::string Props(std::string_view fieldType, std::string_view own = {}) {
    std::string text = R"({"fieldType":")" + std::string(fieldType) + R"(",)" + std::string(BaseBools);
    if (!own.empty()) text += "," + std::string(own);
    return text + "}";
}

// Compares whole texts, so the order of members, what is left out and what a fresh object already
// contains are all fixed. Renaming, reordering or adding a written member in a contract has to be
// matched here.
TEST(ContractsTest, FreshObjectsWriteTheirInitialValues) {
    // Each row holds a function and not a finished text, so the writing happens inside the loop,
    // where the trace names the row.
    const struct {
        const char* name;
        std::function<std::string()> write;
        std::string expected;
    } cases[] = {
        {"field: plain base properties, three bools, no optional members",
         [] { return ToJsonText(NamedField("title")); },
         R"({"_links":{},"fieldId":7,"name":"title","isHidden":false,"isLocked":false,"isDisabled":false,)"
         R"("partitioning":"invariant","properties":)" +
             Props("FieldPropertiesDto") + "}"},
        {"string properties: own bools and enum members numbered 0",
         [] { return WriteProperties(std::make_shared<StringFieldPropertiesDto>()); },
         Props("String", R"("isUnique":false,"isEmbeddable":false,"inlineEditable":false,"createEnum":false,)"
                         R"("contentType":"Unspecified","editor":"Input")")},
        {"tags properties", [] { return WriteProperties(std::make_shared<TagsFieldPropertiesDto>()); },
         Props("Tags", R"("createEnum":false,"editor":"Tags")")},
        {"ui properties", [] { return WriteProperties(std::make_shared<UIFieldPropertiesDto>()); },
         Props("UI", R"("editor":"Separator")")},
        {"array properties: key first, then the members",
         [] {
             // The label is set after the maximum but written before it, ahead of the bools, since
             // the order comes from the declaration and not from the assignments.
             auto array = std::make_shared<ArrayFieldPropertiesDto>();
             array->MaxItems = 3;
             array->Label = "Items";
             return WriteProperties(array);
         },
         R"({"fieldType":"Array","label":"Items",)" + std::string(BaseBools) + R"(,"maxItems":3})"},
        {"boolean properties without an editor carry Checkbox",
         [] { return WriteProperties(std::make_shared<BooleanFieldPropertiesDto>()); },
         Props("Boolean", R"("inlineEditable":false,"editor":"Checkbox")")},
        {"string editor by name",
         [] {
             auto string = std::make_shared<StringFieldPropertiesDto>();
             string->Editor = StringFieldEditor::StockPhoto;
             string->ContentType = StringContentType::Html;
             return WriteProperties(string);
         },
         Props("String", R"("isUnique":false,"isEmbeddable":false,"inlineEditable":false,"createEnum":false,)"
                         R"("contentType":"Html","editor":"StockPhoto")")},
        {"per-language defaults keep insertion order",
         [] {
             // Neither the languages nor the values are sorted: "en" stays before "de" and "b"
             // before "a". The empty list for "de" is written as [] and its key is kept.
             auto tags = std::make_shared<TagsFieldPropertiesDto>();
             tags->DefaultValues = LocalizedValueOfReadonlyListOfString{{"en", {"b", "a"}}, {"de", {}}};
             return WriteProperties(tags);
         },
         Props("Tags", R"("defaultValues":{"en":["b","a"],"de":[]},"createEnum":false,"editor":"Tags")")},
        {"bulk contents: empty jobs and six bools, the deprecated one included",
         [] { return ToJsonText(BulkUpdateContentsDto{}); },
         R"({"jobs":[],"publish":false,"doNotScript":false,"doNotValidate":false,"doNotValidateWorkflow":false,)"
         R"("checkReferrers":false,"optimizeValidation":false})"},
        {"bulk contents job", [] { return ToJsonText(BulkUpdateContentsJobDto{}); },
         R"({"type":"Upsert","patch":false,"permanent":false,"expectedCount":0,"expectedVersion":0})"},
        {"sort node: an empty path and the order by name",
         [] {
             // The path is left alone: a fresh node has an empty list there, which is written as
             // []. A path reset to null is a different state, and the next test shows that it is
             // refused.
             SortNode node;
             node.Order = SortOrder::Descending;
             return ToJsonText(node);
         },
         R"({"path":[],"order":"Descending"})"},
        {"json query: the four numbers always", [] { return ToJsonText(QueryJsonDto{}); },
         R"({"skip":0,"take":0,"random":0,"top":0})"},
        {"import: empty datas", [] { return ToJsonText(ImportContentsDto{}); },
         R"({"datas":[],"publish":false,"doNotScript":false,"optimizeValidation":false})"},
        {"contents page", [] { return ToJsonText(ContentsDto{}); },
         R"({"_links":{},"total":0,"items":[],"statuses":[]})"},
        {"content data keeps field and language order",
         [] {
             // Alphabetical order would put "age" before "title" and "de" before "en", so the
             // expected text shows that insertion order survives on both levels. A null value for
             // a language keeps its key.
             ContentData data{{"title", ContentFieldData{{"en", "T"}, {"de", nullptr}}},
                              {"age", ContentFieldData{{"iv", 3}}}};
             return ToJsonText(data);
         },
         R"({"title":{"en":"T","de":null},"age":{"iv":3}})"},
        {"asset: empty metadata and links, optional members left out", [] { return ToJsonText(CompleteAsset()); },
         R"({"_links":{},"id":"x","parentId":"x","fileName":"x","isProtected":false,"slug":"x","mimeType":"x",)"
         R"("fileType":"x","metadataText":"x","metadata":{},"fileSize":0,"fileVersion":0,"type":"Unknown",)"
         R"("createdBy":"x","lastModifiedBy":"x","created":"0001-01-01T00:00:00Z",)"
         R"("lastModified":"0001-01-01T00:00:00Z","version":0,"isImage":false})"},
        {"asset page and folder listing", [] { return ToJsonText(AssetsDto{}) + ToJsonText(AssetFoldersDto{}); },
         R"({"_links":{},"total":0,"items":[]}{"_links":{},"total":0,"items":[],"path":[]})"},
        {"annotation: nothing set writes nothing", [] { return ToJsonText(AnnotateAssetDto{}); }, "{}"},
        {"annotation: a false flag that was set is written",
         [] {
             // A flag that was set to false differs from one that was not set: the row above
             // writes {} for an untouched object, while this one must carry the member.
             AnnotateAssetDto annotate;
             annotate.IsProtected = false;
             return ToJsonText(annotate);
         },
         R"({"isProtected":false})"},
        {"bulk assets: three bools, no jobs", [] { return ToJsonText(BulkUpdateAssetsDto{}); },
         R"({"checkReferrers":false,"optimizeValidation":false,"doNotScript":false})"},
        {"bulk assets job: ids left out while null", [] { return ToJsonText(BulkUpdateAssetsJobDto{}); },
         R"({"type":"Annotate","permanent":false,"expectedVersion":0})"},
        {"moves without a parent", [] { return ToJsonText(MoveAssetDto{}) + ToJsonText(MoveAssetFolderDto{}); },
         "{}{}"},
        {"comment without url",
         [] {
             UpsertCommentDto comment;
             comment.Text = "t";
             return ToJsonText(comment);
         },
         R"({"text":"t"})"},
        {"maps of their own", [] { return ToJsonText(ExposedValues{}) + ToJsonText(ConfigurePreviewUrlsDto{}); },
         "{}{}"},
        {"marker request: its three parts are there from the start",
         [] {
             // The nested parts are dereferenced straight away because a fresh request already
             // owns them, the console inside the issue included. Their strings start as null,
             // however, and each has to be filled before the object can be written.
             MarkerRequestDto marker;
             marker.Issue->Title = marker.Issue->Description = marker.Issue->Type = marker.Issue->ScreenshotUrl =
                 marker.Issue->Console->Summary = marker.Issue->Console->Url = "i";
             marker.Website->Url = marker.Website->PageTitle = "w";
             marker.Context->ContextString = "c";
             return ToJsonText(marker);
         },
         R"({"issue":{"title":"i","description":"i","type":"i","screenshotUrl":"i","console":{"summary":"i",)"
         R"("url":"i"}},"website":{"url":"w","pageTitle":"w"},"context":{"contextString":"c"}})"},
        {"ui settings", [] { return ToJsonText(UISettingsDto{}); },
         R"({"canCreateApps":false,"canCreateTeams":false})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write(), c.expected);
    }
}

// A member that must be present cannot be written as null; the writer throws instead of sending an
// incomplete request. Some rows use a fresh object whose member starts as null, the others reset a
// member that starts filled.
TEST(ContractsTest, NullAlwaysMembersCannotBeWritten) {
    const struct {
        const char* name;
        std::function<std::string()> write;
    } cases[] = {
        {"status change without status", [] { return ToJsonText(ChangeStatusDto{}); }},
        {"sort node whose path was set to null",
         [] {
             // An untouched node would write an empty path, so the reset is what brings about the
             // null.
             SortNode node;
             node.Path.reset();
             return ToJsonText(node);
         }},
        {"tag rename without name", [] { return ToJsonText(RenameTagDto{}); }},
        {"folder creation without name", [] { return ToJsonText(CreateAssetFolderDto{}); }},
        {"folder rename without name", [] { return ToJsonText(RenameAssetFolderDto{}); }},
        {"fresh marker request (its strings are null)", [] { return ToJsonText(MarkerRequestDto{}); }},
        {"comment without text", [] { return ToJsonText(UpsertCommentDto{}); }},
        {"setting without value", [] { return ToJsonText(UpdateSettingDto{}); }},
        {"field whose properties were set to null",
         [] {
             // NamedField supplies everything else, which leaves the reset properties as the cause
             // of the failure.
             auto field = NamedField("title");
             field.Properties.reset();
             return ToJsonText(field);
         }},
        {"asset page whose items were set to null",
         [] {
             // A fresh page writes its empty items as []; after the reset there is no list at all,
             // and that is refused.
             AssetsDto page;
             page.Items.reset();
             return ToJsonText(page);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.write(), JsonError);
    }
}

// The members of a complete content without the surrounding braces, so that a case can add further
// members behind them or place the object inside a list. Each user has to supply the braces.
constexpr std::string_view CompleteContent =
    R"("_links":{"self":{"href":"/c/1","method":"GET"}},"id":"1","createdBy":"u","lastModifiedBy":"u",)"
    R"("data":{"title":{"en":"A","de":"B"},"n":{"iv":[1,{"x":null}]}},"created":"2024-05-01T10:00:00+02:00",)"
    R"("lastModified":"2024-05-02T00:00:00Z","status":"Draft","statusColor":"#f00","schemaId":"s",)"
    R"("isDeleted":false,"version":4)";

// Each check takes the reader as an argument and reads its text anew. The loop at the end runs the
// whole table once for each reader.
TEST(ContractsTest, RepliesReadWithBothReaders) {
    const struct {
        const char* name;
        std::function<void(Reader)> check;
    } cases[] = {
        {"content: data kept whole as a tree, in its order",
         [](Reader r) {
             // The data is compared as dumped text, which shows the order of fields and the null
             // inside the nested object. The creation time keeps the offset it was sent with:
             // +02:00 is 120 minutes.
             const auto content = ReadWith<ContentDto>(r, "{" + std::string(CompleteContent) + "}");
             EXPECT_EQ(content.Data.dump(), R"({"title":{"en":"A","de":"B"},"n":{"iv":[1,{"x":null}]}})");
             EXPECT_EQ(content._links.at("self").Href, "/c/1");
             EXPECT_EQ(content.Created.offsetMinutes, 120);
             EXPECT_FALSE(content.ScheduleJob || content.ReferenceFields || content.NewStatus);
         }},
        {"content with reference data, schedule and reference fields",
         [](Reader r) {
             // "r2" comes before "r1" in the text and has to be first after reading, so the map
             // keeps the order of arrival. The reference field also shows that properties nested
             // this deep are still read into their subtype.
             const auto content = ReadWith<ContentDto>(
                 r, "{" + std::string(CompleteContent) +
                        R"(,"referenceData":{"r2":{"title":{"iv":"x"}},"r1":{}},"scheduleJob":{"id":"j",)"
                        R"("status":"Published","dueTime":"2030-01-01T00:00:00Z","color":"c","scheduledBy":"u"},)"
                        R"("referenceFields":[{"_links":{},"fieldId":1,"name":"title","isHidden":false,)"
                        R"("isLocked":false,"isDisabled":false,"partitioning":"language",)"
                        R"("properties":{"fieldType":"String","editor":"TextArea","contentType":"Markdown"}}]})");
             // The checks that follow look inside these three optional members, so the case stops
             // here if one of them is absent.
             ASSERT_TRUE(content.ReferenceData && content.ScheduleJob && content.ReferenceFields);
             EXPECT_EQ(content.ReferenceData->begin()->first, "r2");
             EXPECT_EQ(content.ReferenceData->at("r2").at("title").at("iv"), "x");
             EXPECT_EQ(content.ScheduleJob->Status, "Published");
             const auto* string =
                 dynamic_cast<const StringFieldPropertiesDto*>(content.ReferenceFields->at(0).Properties.get());
             ASSERT_NE(string, nullptr);
             EXPECT_EQ(string->Editor, StringFieldEditor::TextArea);
             EXPECT_EQ(string->ContentType, StringContentType::Markdown);
         }},
        {"contents page",
         [](Reader r) {
             // The pieces join up so that the list opens with a brace, takes the bare members of
             // the content and closes again in the last piece. The empty status and colour are
             // present, which is enough; leaving one out or sending null is refused further down.
             const auto page =
                 ReadWith<ContentsDto>(r, R"({"_links":{},"total":9,"items":[{)" + std::string(CompleteContent) +
                                              R"(}],"statuses":[{"status":"","color":""}]})");
             EXPECT_EQ(page.Total, 9);
             EXPECT_EQ(page.Items->size(), 1u);
             EXPECT_EQ(page.Statuses->at(0).Status, "");
         }},
        {"bulk result with only its index",
         [](Reader r) {
             // Two results in one list: the first has the index alone, so its optional members
             // must come out empty, and the second shows that they are filled when sent.
             const auto results =
                 ReadWith<std::vector<BulkResultDto>>(r, R"([{"jobIndex":2},{"jobIndex":3,)"
                                                         R"("error":{"message":"m","statusCode":400},"id":"i"}])");
             ZAVUZOD_ALLOW_DEPRECATED_BEGIN
             EXPECT_FALSE(results[0].Error || results[0].Id || results[0].ContentId);
             ZAVUZOD_ALLOW_DEPRECATED_END
             EXPECT_EQ(results[1].Error->Message, "m");
             EXPECT_EQ(results[1].JobIndex, 3);
         }},
        {"asset: type by name, duplicate flag as text, deprecated members still read",
         [](Reader r) {
             // The file size needs more than 32 bits. "w" is sent ahead of "a" in the metadata and
             // has to stay first. The pixel width is sent and the height is not, so one is filled
             // and the other stays absent.
             const auto asset = ReadWith<AssetDto>(
                 r, R"({"_links":{},"id":"a","parentId":"p","fileName":"f","isProtected":true,"slug":"s",)"
                    R"("mimeType":"video/mp4","fileType":"mp4","metadataText":"","metadata":{"w":1,"a":[true]},)"
                    R"("fileSize":5000000000,"fileVersion":1,"type":"Video","createdBy":"u","lastModifiedBy":"u",)"
                    R"("created":"2024-01-01T00:00:00Z","lastModified":"2024-01-01T00:00:00Z","version":2,)"
                    R"("_meta":{"isDuplicate":"true"},"isImage":false,"pixelWidth":640})");
             EXPECT_EQ(asset.Type, AssetType::Video);
             EXPECT_EQ(asset._meta->IsDuplicate, "true");
             EXPECT_EQ(asset.FileSize, 5000000000);
             EXPECT_EQ(asset.Metadata->begin()->first, "w");
             ZAVUZOD_ALLOW_DEPRECATED_BEGIN
             EXPECT_EQ(asset.PixelWidth, 640);
             EXPECT_FALSE(asset.PixelHeight);
             ZAVUZOD_ALLOW_DEPRECATED_END
         }},
        {"folder listing",
         [](Reader r) {
             // The parent id and the path are both empty here. An empty text and an empty list
             // count as present and do not become null.
             const auto folders = ReadWith<AssetFoldersDto>(
                 r, R"({"_links":{},"total":1,"items":[{"_links":{},"id":"f","parentId":"","folderName":"n",)"
                    R"("version":0}],"path":[]})");
             EXPECT_EQ(folders.Items->at(0).FolderName, "n");
             EXPECT_TRUE(folders.Path->empty());
         }},
        {"missing not-null-if-present members keep their initial values",
         [](Reader r) {
             // A member left out keeps what the object started with, so the job reads as Annotate
             // with version 0. Sending null for such a member is not the same: the refusal table
             // has an id of null that must fail.
             const auto job = ReadWith<BulkUpdateAssetsJobDto>(r, R"({"fileName":"f"})");
             EXPECT_EQ(job.Type, BulkUpdateAssetType::Annotate);
             EXPECT_FALSE(job.Id || job.ParentId);
             EXPECT_EQ(job.ExpectedVersion, 0);
             EXPECT_EQ(ReadWith<BulkUpdateContentsJobDto>(r, R"({"type":"Validate"})").Type,
                       BulkUpdateContentType::Validate);
         }},
        {"json query with sort nodes",
         [](Reader r) {
             // The filter has no fixed shape and is kept as a tree, while the sort nodes are read
             // into typed objects with the order given by name.
             const auto query =
                 ReadWith<QueryJsonDto>(r, R"({"filter":{"and":[]},"skip":1,"take":2,"random":0,"top":3,)"
                                           R"("sort":[{"path":["data","title","iv"],"order":"Descending"}]})");
             EXPECT_EQ(query.Filter.dump(), R"({"and":[]})");
             EXPECT_EQ(query.Sort->at(0).Path, (PropertyPath{"data", "title", "iv"}));
             EXPECT_EQ(query.Sort->at(0).Order, SortOrder::Descending);
         }},
        {"setting value of any form kept whole",
         [](Reader r) {
             // Reading and writing back gives the same text, so neither the mixed list nor the
             // null inside it is altered. A value that is null as a whole is refused elsewhere.
             const auto setting = ReadWith<UpdateSettingDto>(r, R"({"value":[1,"a",{"b":null}]})");
             EXPECT_EQ(ToJsonText(setting), R"({"value":[1,"a",{"b":null}]})");
         }},
        {"deprecated field-properties members still travel",
         [](Reader r) {
             // The flag that was sent is read and written again, and the one that was not stays
             // without a value instead of becoming false.
             const auto properties = ReadProperties(r, R"({"fieldType":"Assets","mustBeImage":true,)"
                                                       R"("expectedType":"Image","previewMode":"FileName"})");
             const auto* assets = dynamic_cast<const AssetsFieldPropertiesDto*>(properties.get());
             ASSERT_NE(assets, nullptr);
             ZAVUZOD_ALLOW_DEPRECATED_BEGIN
             EXPECT_TRUE(assets->MustBeImage);
             EXPECT_FALSE(assets->ResolveImage);
             ZAVUZOD_ALLOW_DEPRECATED_END
             EXPECT_EQ(assets->ExpectedType, AssetType::Image);
             EXPECT_NE(WriteProperties(properties).find(R"("mustBeImage":true)"), std::string::npos);
         }},
        {"string lengths: a null minimum reads as absent",
         [](Reader r) {
             // Null is accepted for an optional number and leaves it empty. The bool isUnique of
             // the same type is not optional, and null for it is an error in the refusal table.
             const auto properties = ReadProperties(r, R"({"fieldType":"String","maxLength":20,"minLength":null,)"
                                                       R"("editor":"RichText"})");
             const auto* string = dynamic_cast<const StringFieldPropertiesDto*>(properties.get());
             ASSERT_NE(string, nullptr);
             EXPECT_EQ(string->MaxLength, 20);
             EXPECT_FALSE(string->MinLength);
             EXPECT_EQ(string->Editor, StringFieldEditor::RichText);
         }},
        {"boolean defaults: a language with null is a present key without value",
         [](Reader r) {
             // Three states are possible for a language: no key, a key without value and a key
             // with one. The size of 2 shows that the null did not remove "en".
             const auto properties =
                 ReadProperties(r, R"({"fieldType":"Boolean","defaultValues":{"en":null,"de":true}})");
             const auto* boolean = dynamic_cast<const BooleanFieldPropertiesDto*>(properties.get());
             ASSERT_NE(boolean, nullptr);
             ASSERT_EQ(boolean->DefaultValues->size(), 2u);
             EXPECT_EQ(boolean->DefaultValues->at("en"), std::nullopt);
             EXPECT_EQ(boolean->DefaultValues->at("de"), true);
         }},
        {"date-time defaults per language",
         [](Reader r) {
             // In UTC this moment falls on 1 March at 04:30, so the comparison also shows that the
             // time keeps its own offset and its date of 29 February.
             const auto properties =
                 ReadProperties(r, R"({"fieldType":"DateTime","defaultValues":{"iv":"2024-02-29T23:30:00-05:00"},)"
                                   R"("calculatedDefaultValue":"Today","editor":"DateTime"})");
             const auto* date = dynamic_cast<const DateTimeFieldPropertiesDto*>(properties.get());
             ASSERT_NE(date, nullptr);
             EXPECT_EQ(date->DefaultValues->at("iv")->ToString(), "2024-02-29T23:30:00-05:00");
             EXPECT_EQ(date->CalculatedDefaultValue, DateTimeCalculatedDefaultValue::Today);
             EXPECT_EQ(date->Editor, DateTimeFieldEditor::DateTime);
         }},
    };
    for (const auto reader : Readers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + ReaderName(reader));
            c.check(reader);
        }
    }
}

// Every text here is well-formed JSON that breaks a rule of the contract, and both readers must
// refuse it with a JsonError. Names match by exact case, so "textarea" is no editor. The count
// 4294967296 is 2 to the power of 32; cut to 32 bits it would read as 0, so it has to be refused
// and not wrapped.
TEST(ContractsTest, RepliesThatDoNotFitFailToRead) {
    const struct {
        const char* name;
        std::function<void(Reader)> read;
    } cases[] = {
        {"contents page without statuses",
         [](Reader r) { ReadWith<ContentsDto>(r, R"({"_links":{},"total":0,"items":[]})"); }},
        {"a status without color",
         [](Reader r) {
             ReadWith<ContentsDto>(r, R"({"_links":{},"total":0,"items":[],"statuses":[{"status":"a"}]})");
         }},
        {"a status with null status",
         [](Reader r) {
             ReadWith<ContentsDto>(r, R"({"_links":{},"total":0,"items":[],"statuses":[{"status":null,"color":""}]})");
         }},
        {"content with null data",
         [](Reader r) {
             std::string text = "{" + std::string(CompleteContent) + "}";
             // Eight characters, from the opening quote of the name to the brace of its object,
             // are replaced. The former object then hangs on a member "x", which keeps the braces
             // balanced and the text valid, so that the null is what fails.
             text.replace(text.find(R"("data":{)"), 8, R"("data":null,"x":{)");
             ReadWith<ContentDto>(r, text);
         }},
        {"asset without isImage",
         [](Reader r) {
             auto text = ToJsonText(CompleteAsset());
             // The 16 characters include the comma in front, since the member stands last and the
             // comma would otherwise dangle. If the writer no longer produced this text, replace
             // would throw out_of_range, which is no JsonError, and the case would fail instead of
             // passing by accident.
             text.replace(text.find(R"(,"isImage":false)"), 16, "");
             ReadWith<AssetDto>(r, text);
         }},
        {"asset type that is no declared name",
         [](Reader r) {
             auto text = ToJsonText(CompleteAsset());
             // The search includes both quotes, nine characters in all. The name put in differs
             // from the declared "Video" only by its lower-case first letter.
             text.replace(text.find(R"("Unknown")"), 9, R"("video")");
             ReadWith<AssetDto>(r, text);
         }},
        {"sort node without order", [](Reader r) { ReadWith<SortNode>(r, R"({"path":[]})"); }},
        {"move with null parent", [](Reader r) { ReadWith<MoveAssetDto>(r, R"({"parentId":null})"); }},
        {"asset job with null id", [](Reader r) { ReadWith<BulkUpdateAssetsJobDto>(r, R"({"id":null})"); }},
        {"field without properties",
         [](Reader r) {
             ReadWith<FieldDto>(r, R"({"_links":{},"fieldId":1,"name":"a","isHidden":false,"isLocked":false,)"
                                   R"("isDisabled":false,"partitioning":"p"})");
         }},
        {"field with null properties",
         [](Reader r) {
             ReadWith<FieldDto>(r, R"({"_links":{},"fieldId":1,"name":"a","isHidden":false,"isLocked":false,)"
                                   R"("isDisabled":false,"partitioning":"p","properties":null})");
         }},
        {"string properties with null isUnique",
         [](Reader r) { ReadProperties(r, R"({"fieldType":"String","isUnique":null})"); }},
        {"tags properties with null editor",
         [](Reader r) { ReadProperties(r, R"({"fieldType":"Tags","editor":null})"); }},
        {"string properties with null contentType",
         [](Reader r) { ReadProperties(r, R"({"fieldType":"String","contentType":null})"); }},
        {"an editor that is no declared name",
         [](Reader r) { ReadProperties(r, R"({"fieldType":"String","editor":"textarea"})"); }},
        {"a 32-bit count out of range",
         [](Reader r) { ReadProperties(r, R"({"fieldType":"Array","maxItems":4294967296})"); }},
        {"setting with null value", [](Reader r) { ReadWith<UpdateSettingDto>(r, R"({"value":null})"); }},
        {"user property without value", [](Reader r) { ReadWith<UserProperty>(r, R"({"name":"n"})"); }},
        {"ui settings without a flag", [](Reader r) { ReadWith<UISettingsDto>(r, R"({"canCreateApps":true})"); }},
    };
    for (const auto reader : Readers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + ReaderName(reader));
            // Only a JsonError counts. The logic_error that ReadWith throws for a null result
            // would fail the check.
            EXPECT_THROW(c.read(reader), JsonError);
        }
    }
}

// Every key of the registry reads into the class named after it and writes back with the key first.
TEST(ContractsTest, EveryFieldTypeKeyToItsSubtypeAndBack) {
    using Registry = Platform::Contracts::Family<FieldPropertiesDto>;
    // Counts the entries visited, because the checks inside would pass without a word if the
    // registry were empty.
    std::size_t count = 0;
    // Unpacks the tuple of subtypes and calls the inner lambda for one entry after another. A
    // fatal assertion leaves just the function it stands in, so a failure in one subtype ends that
    // call and the remaining ones still run.
    std::apply(
        [&](const auto&... entry) {
            (
                [&](const auto& subtype) {
                    using Sub = typename std::decay_t<decltype(subtype)>::Type;
                    const std::string key(subtype.key);
                    SCOPED_TRACE(key);
                    // Counted ahead of the checks, so a subtype that fails below does not also
                    // upset the total.
                    ++count;
                    // Ties the key to the class name: "UI" must belong to
                    // Zavuzod.Morlo.UIFieldPropertiesDto. A key registered for the wrong class
                    // fails here even if it reads and writes consistently.
                    EXPECT_EQ(Detail::TypeFullName<Sub>(), "Zavuzod.Morlo." + key + "FieldPropertiesDto");
                    for (const auto reader : Readers) {
                        // The label stands before the discriminator on purpose: a reader must find
                        // the key wherever it is in the object and still keep the members it
                        // passed on the way.
                        const auto read = ReadProperties(reader, R"({"label":"L","fieldType":")" + key + R"("})");
                        ASSERT_TRUE(read);
                        EXPECT_TRUE(IsExactly<Sub>(read)) << ReaderName(reader);
                        EXPECT_EQ(read->Label, "L");
                        const auto written = Platform::Contracts::Write(read);
                        // The first member of the written object has to be the discriminator,
                        // although it arrived second in the text.
                        EXPECT_EQ(written.begin().key(), "fieldType");
                        EXPECT_EQ(written.begin().value(), key);
                        EXPECT_EQ(written.count("fieldType"), 1u);
                    }
                }(entry),
                ...);
        },
        Registry::subtypes);
    // A subtype added to the registry, or removed from it, needs this number changed as well.
    EXPECT_EQ(count, 13u);
}

// A discriminator that names no subtype is no error, in contrast to an unknown enum name. The base
// is read instead, whether the key is unknown, missing, null, a number or written in another case,
// and the label it shares with the subtypes is kept.
TEST(ContractsTest, KeysNoSubtypeNamesReadTheBase) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"unknown key", R"({"fieldType":"Markdown","label":"L","editor":"Input","maxLength":3})"},
        {"missing key", R"({"label":"L","editor":"Input"})"},
        {"null key", R"({"fieldType":null,"label":"L","editor":"Input"})"},
        {"key that is not text", R"({"fieldType":10,"label":"L","editor":"Input"})"},
        {"wrong case", R"({"fieldType":"ui","label":"L","editor":"Separator"})"},
        {"wrong case of a longer key", R"({"fieldType":"string","label":"L","editor":"Input"})"},
        {"the base's own name", R"({"fieldType":"FieldPropertiesDto","label":"L"})"},
    };
    for (const auto reader : Readers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + ReaderName(reader));
            const auto read = ReadProperties(reader, c.text);
            ASSERT_TRUE(read);
            EXPECT_TRUE(IsExactly<FieldPropertiesDto>(read));
            EXPECT_EQ(read->Label, "L");
            // The subtype's settings are dropped; the base writes its own name.
            EXPECT_EQ(WriteProperties(read),
                      R"({"fieldType":"FieldPropertiesDto","label":"L",)" + std::string(BaseBools) + "}");
        }
    }
}

// One field of type Array with three nested fields, each with different properties. The nested
// ones carry no partitioning, and the last has a key that no subtype uses.
TEST(ContractsTest, FieldsReadEveryLevelToItsOwnSubtype) {
    const std::string text =
        R"({"_links":{},"fieldId":3,"name":"gallery","isHidden":false,"isLocked":true,"isDisabled":false,)"
        R"("partitioning":"invariant","properties":{"fieldType":"Array","maxItems":5},"nested":[)"
        R"({"_links":{},"fieldId":4,"name":"image","isHidden":false,"isLocked":false,"isDisabled":false,)"
        R"("properties":{"fieldType":"Assets","maxSize":10}},)"
        R"({"_links":{},"fieldId":5,"name":"rating","isHidden":false,"isLocked":false,"isDisabled":false,)"
        R"("properties":{"fieldType":"Number","maxValue":5,"editor":"Stars"}},)"
        R"({"_links":{},"fieldId":6,"name":"note","isHidden":true,"isLocked":false,"isDisabled":false,)"
        R"("properties":{"fieldType":"Unheard","label":"x"}}]})";
    for (const auto reader : Readers) {
        SCOPED_TRACE(ReaderName(reader));
        const auto field = ReadWith<FieldDto>(reader, text);
        const auto* array = dynamic_cast<const ArrayFieldPropertiesDto*>(field.Properties.get());
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->MaxItems, 5);
        // The checks below reach into nested fields 0 to 2, so the count has to be right before
        // they run.
        ASSERT_EQ(field.Nested->size(), 3u);
        const auto* assets = dynamic_cast<const AssetsFieldPropertiesDto*>(field.Nested->at(0).Properties.get());
        ASSERT_NE(assets, nullptr);
        EXPECT_EQ(assets->MaxSize, 10);
        const auto* number = dynamic_cast<const NumberFieldPropertiesDto*>(field.Nested->at(1).Properties.get());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->MaxValue, 5.0);
        EXPECT_EQ(number->Editor, NumberFieldEditor::Stars);
        // The unknown key affects its own field alone: this one falls back to the base while its
        // siblings keep their subtypes.
        EXPECT_TRUE(IsExactly<FieldPropertiesDto>(field.Nested->at(2).Properties));

        // Written back, each level carries its own key first and nothing else of the discriminator.
        const auto rewritten = Platform::Contracts::Write(field);
        // Takes the value of the first member at each level, so it checks the position of the key
        // as well as its content. The third nested field comes back under the base's name, because
        // the key it arrived with was not kept.
        EXPECT_EQ(rewritten["properties"].begin().value(), "Array");
        EXPECT_EQ(rewritten["nested"][0]["properties"].begin().value(), "Assets");
        EXPECT_EQ(rewritten["nested"][1]["properties"].begin().value(), "Number");
        EXPECT_EQ(rewritten["nested"][2]["properties"].begin().value(), "FieldPropertiesDto");
        EXPECT_EQ(rewritten["nested"][1]["properties"]["maxValue"], 5.0);
    }
}

// The declared marks are data for callers; the client writes values that break them unchanged.
TEST(ContractsTest, ValidationMarksAreDeclaredNotEnforced) {
    // Finds the mark of one kind on one property, or a null pointer. It returns a pointer into the
    // marks and copies nothing, so it stays valid as long as the storage behind the span. The cast
    // on the last return gives both returns the same type, which the deduced return type of a
    // lambda requires.
    const auto has = [](std::span<const ValidationMark> marks, std::string_view property, ValidationKind kind) {
        for (const auto& mark : marks)
            if (mark.property == property && mark.kind == kind) return &mark;
        return static_cast<const ValidationMark*>(nullptr);
    };
    const auto* name = has(ValidationMarksOf<FieldDto>(), "name", ValidationKind::Pattern);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->pattern, R"(^[a-z0-9]+(\-[a-z0-9]+)*$)");
    ASSERT_NE(has(ValidationMarksOf<NestedFieldDto>(), "name", ValidationKind::Pattern), nullptr);
    const auto* hints = has(ValidationMarksOf<TagsFieldPropertiesDto>(), "hints", ValidationKind::MaxLength);
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->maximum, 1000);
    EXPECT_EQ(has(ValidationMarksOf<FieldPropertiesDto>(), "label", ValidationKind::MaxLength)->maximum, 100);
    EXPECT_NE(has(ValidationMarksOf<StatusInfoDto>(), "color", ValidationKind::RequiredAllowEmpty), nullptr);
    EXPECT_NE(has(ValidationMarksOf<UserProperty>(), "value", ValidationKind::Required), nullptr);
    EXPECT_TRUE(ValidationMarksOf<ContentDto>().empty());

    // The name breaks the declared pattern with its capitals, blanks and exclamation mark, and the
    // label of 150 characters exceeds the declared maximum of 100. Both must be written without an
    // error.
    auto field = NamedField("Not A Valid Name!");
    field.Properties->Label = std::string(150, 'l');
    const auto written = ToJsonText(field);
    EXPECT_NE(written.find(R"("name":"Not A Valid Name!")"), std::string::npos);
    EXPECT_NE(written.find(std::string(150, 'l')), std::string::npos);
    // Reading does not enforce the marks either: all 150 characters come back with both readers.
    for (const auto reader : Readers)
        EXPECT_EQ(ReadWith<FieldDto>(reader, written).Properties->Label->size(), 150u) << ReaderName(reader);
}

}  // namespace
}  // namespace Zavuzod::Morlo
