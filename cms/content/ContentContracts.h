// The request and reply contracts of the CMS content client: schema items and data, result pages, query, bulk and
// status requests, the bulk result. Each declares its wire form once, in its Fields table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Contract.h"
#include "platform/json/DateTimeOffset.h"

namespace FlickvaneZavuzod {

using Platform::DateTimeOffset;
using Platform::Contracts::AsNumber;
using Platform::Contracts::Field;
using Platform::Contracts::Json;
using Platform::Contracts::OrderedMap;
using Platform::Contracts::Presence;

// A schema field: a map from language key ("iv" for the invariant value) to the value, null when absent.
template <class V>
using LanguageMap = std::optional<OrderedMap<V>>;

// The content client's two enumerations travel as their numbers (their rows say AsNumber), never as names.
enum class BulkUpdateContentType : int {
    // These numbers are the wire form, so a new kind takes a new number and existing ones stay
    // put. Reordering the names is harmless while each keeps its value; a job that sends Patch
    // sends 4 whatever the order here.
    Upsert = 0,
    ChangeStatus = 1,
    Create = 2,
    Delete = 3,
    Patch = 4,
    Update = 5,
    Validate = 6,
};

// The enumerator values go over the wire as they stand: a SortNode with Descending carries
// "order": 1. Ascending is 0, which is also the value a new SortNode starts with.
enum class SortOrder : int {
    Ascending = 0,
    Descending = 1,
};

// One entry of the Trivia list in MovieDataDto. Its text is a plain optional string, not a
// LanguageMap, because the map sits around the whole list: each language key has its own list of
// these entries.
struct MovieTriviaItemDto {
    std::optional<std::string> Element;
    static constexpr const char* FullName = "FlickvaneZavuzod.MovieTriviaItemDto";
    static constexpr auto Fields() {
        return std::tuple{Field{"element", &MovieTriviaItemDto::Element, Presence::Optional}};
    }
};

// A field here can be missing at two levels: the outer optional says whether there is a language
// map at all, and the inner one whether the value under a key is null. With {"title": {"iv":
// "Up"}}, Title holds one entry, "iv", holding "Up"; with {"title": {"iv": null}} the map is there
// but its entry is null. Code that reads a value has to test the map, find the key and test the
// entry, in that order.
struct MovieDataDto {
    LanguageMap<std::optional<std::string>> Title;
    // Held as a double like UserRating, so a year such as 1999 becomes 1999.0. Whole numbers of
    // that size are exact in a double, and comparing two years for equality works.
    LanguageMap<std::optional<double>> ReleaseYear;
    // The list is the value under a language key, so two languages can hold lists of different
    // lengths. An empty list and a null entry are different states, and both differ from an absent
    // map.
    LanguageMap<std::optional<std::vector<std::string>>> Genres;
    LanguageMap<std::optional<std::string>> Synopsis;
    LanguageMap<std::optional<std::vector<std::string>>> Directors;
    LanguageMap<std::optional<std::vector<std::string>>> Cast;
    LanguageMap<std::optional<std::vector<std::string>>> Keywords;
    LanguageMap<std::optional<std::vector<std::string>>> HorizontalThumb;
    LanguageMap<std::optional<std::vector<std::string>>> VerticalThumb;
    LanguageMap<std::optional<std::vector<std::string>>> PreviewImage;
    LanguageMap<std::optional<std::string>> MovieUrl;
    LanguageMap<std::optional<std::string>> TrailerUrl;
    LanguageMap<std::optional<std::vector<MovieTriviaItemDto>>> Trivia;
    LanguageMap<std::optional<std::string>> Notes;
    LanguageMap<std::optional<double>> UserRating;
    LanguageMap<std::optional<std::string>> ImdbLink;
    LanguageMap<std::optional<bool>> Notable;
    LanguageMap<std::optional<std::vector<std::string>>> SubtitlesFile;
    // A single string per language, unlike PreviewImage above, which holds a list. The two are
    // separate members with separate keys, "previewImgUrl" and "previewImage", and setting one
    // leaves the other alone.
    LanguageMap<std::optional<std::string>> PreviewImgUrl;
    LanguageMap<std::optional<std::string>> ThumbUrl;

    static constexpr const char* FullName = "FlickvaneZavuzod.MovieDataDto";
    // The table ties each JSON key to a member pointer, so a member can be renamed in C++ without
    // touching the wire as long as its key stays. A new member needs a row here as well as its
    // declaration, since the declaration alone gives it no key.
    static constexpr auto Fields() {
        using D = MovieDataDto;
        constexpr auto O = Presence::Optional;
        // A tuple rather than an array, because the rows have different types: the pointer to
        // Title and the pointer to ReleaseYear point to members of different types.
        return std::tuple{
            Field{"title", &D::Title, O},
            Field{"releaseYear", &D::ReleaseYear, O},
            Field{"genres", &D::Genres, O},
            Field{"synopsis", &D::Synopsis, O},
            Field{"directors", &D::Directors, O},
            Field{"cast", &D::Cast, O},
            Field{"keywords", &D::Keywords, O},
            Field{"horizontalThumb", &D::HorizontalThumb, O},
            Field{"verticalThumb", &D::VerticalThumb, O},
            Field{"previewImage", &D::PreviewImage, O},
            Field{"movieUrl", &D::MovieUrl, O},
            Field{"trailerUrl", &D::TrailerUrl, O},
            Field{"trivia", &D::Trivia, O},
            Field{"notes", &D::Notes, O},
            Field{"userRating", &D::UserRating, O},
            Field{"imdbLink", &D::ImdbLink, O},
            Field{"notable", &D::Notable, O},
            Field{"subtitlesFile", &D::SubtitlesFile, O},
            Field{"previewImgUrl", &D::PreviewImgUrl, O},
            Field{"thumbUrl", &D::ThumbUrl, O},
        };
    }
};

// Follows the same two-level pattern as MovieDataDto: a map that may be absent, then a value per
// language that may be null.
struct PersonDataDto {
    LanguageMap<std::optional<std::string>> Name;
    LanguageMap<std::optional<std::vector<std::string>>> DisplayPicture;
    // Uses the same DateTimeOffset type as the Created and LastModified members of the content
    // items, but may be null per language, while those two have no null state.
    LanguageMap<std::optional<DateTimeOffset>> Dob;
    LanguageMap<std::optional<std::string>> About;

    static constexpr const char* FullName = "FlickvaneZavuzod.PersonDataDto";
    static constexpr auto Fields() {
        using D = PersonDataDto;
        constexpr auto O = Presence::Optional;
        return std::tuple{Field{"name", &D::Name, O}, Field{"displayPicture", &D::DisplayPicture, O},
                          Field{"dob", &D::Dob, O}, Field{"about", &D::About, O}};
    }
};

// One titled list inside HomeDataDto::MovieLists. Both members may be null, so a title without
// movies and movies without a title can each be represented; code that walks Movies has to test it
// first.
struct HomeMovieListsItemDto {
    std::optional<std::string> Title;
    std::optional<std::vector<std::string>> Movies;

    static constexpr const char* FullName = "FlickvaneZavuzod.HomeMovieListsItemDto";
    static constexpr auto Fields() {
        using D = HomeMovieListsItemDto;
        return std::tuple{Field{"title", &D::Title, Presence::Optional},
                          Field{"movies", &D::Movies, Presence::Optional}};
    }
};

// The nesting runs from map to language to list to item: {"movieLists": {"iv": [{"title": "New",
// "movies": ["a", "b"]}]}} gives one map entry whose list holds one item with two strings.
struct HomeDataDto {
    LanguageMap<std::optional<std::vector<HomeMovieListsItemDto>>> MovieLists;

    static constexpr const char* FullName = "FlickvaneZavuzod.HomeDataDto";
    static constexpr auto Fields() {
        return std::tuple{Field{"movieLists", &HomeDataDto::MovieLists, Presence::Optional}};
    }
};

// The data of an item of any schema: every member of the "data" object, kept and written back as it came.
class DataDto {
public:
    // Created empty on first read when nothing has been stored.
    OrderedMap<Json>& AdditionalProperties() {
        // Calling the accessor changes the object: afterwards StoredProperties() returns an empty
        // map where it returned null before. The JSON is {} in both cases, because the codec below
        // starts from an empty object.
        if (!additionalProperties_) additionalProperties_.emplace();
        // The reference points into this object and must not outlive it. A later
        // SetAdditionalProperties assigns into the same map, so the reference then shows the new
        // contents, while references to its old entries no longer hold.
        return *additionalProperties_;
    }
    // Replaces the whole map rather than merging into it. Passing an empty map still counts as
    // stored, so StoredProperties() is not null afterwards.
    void SetAdditionalProperties(OrderedMap<Json> value) { additionalProperties_ = std::move(value); }
    // What has been stored, without creating the map.
    const std::optional<OrderedMap<Json>>& StoredProperties() const { return additionalProperties_; }

    // There is no Fields table here, since the keys are known only once the data is read. The
    // Codec specialization at the end of the header does the work a table does for the other
    // contracts.
    static constexpr const char* FullName = "FlickvaneZavuzod.DataDto";

private:
    // Null until a map is set or first asked for through AdditionalProperties(). Const code can
    // look at it only through StoredProperties(), which leaves that state as it is.
    std::optional<OrderedMap<Json>> additionalProperties_;
};

// Carries no field values: written as {} and read from any object by ignoring its members.
struct ContentData {
    static constexpr const char* FullName = "FlickvaneZavuzod.ContentData";
};

// The thirteen members every content item has; `DataT` is the schema's data contract.
template <class DataT, class Self>
struct ContentItemFields {
    // Self is the item type itself, so &Self::Id is a pointer to a member of that very type. The
    // item types share these rows without sharing a base class; a key or presence changed here
    // changes for the home, movie, person and any-schema items together.
    static constexpr auto Of() {
        constexpr auto A = Presence::Always;
        // Just two rows use this, newStatus and newStatusColor. The other eleven are declared
        // Always, among them the two dates, which are plain values without a null state.
        constexpr auto O = Presence::Optional;
        return std::tuple{
            Field{"id", &Self::Id, A},
            Field{"created", &Self::Created, A},
            Field{"createdBy", &Self::CreatedBy, A},
            Field{"lastModified", &Self::LastModified, A},
            Field{"lastModifiedBy", &Self::LastModifiedBy, A},
            Field{"newStatus", &Self::NewStatus, O},
            Field{"status", &Self::Status, A},
            Field{"newStatusColor", &Self::NewStatusColor, O},
            Field{"schemaId", &Self::SchemaId, A},
            Field{"schemaName", &Self::SchemaName, A},
            Field{"schemaDisplayName", &Self::SchemaDisplayName, A},
            Field{"statusColor", &Self::StatusColor, A},
            Field{"data", &Self::Data, A},
        };
    }
};

// The arguments are split at commas, so DataMember has to be a type without a top-level comma;
// std::optional<DataDto> is fine. The expansion ends at the closing brace without a semicolon,
// which each use supplies. A member added here also needs a row in ContentItemFields, or it has no
// key.
#define FLICKVANE_ZAVUZOD_CONTENT_ITEM(Type, DataMember, Name)                               \
    struct Type {                                                                            \
        std::optional<std::string> Id;                                                       \
        DateTimeOffset Created;                                                              \
        std::optional<std::string> CreatedBy;                                                \
        DateTimeOffset LastModified;                                                         \
        std::optional<std::string> LastModifiedBy;                                           \
        std::optional<std::string> NewStatus;                                                \
        std::optional<std::string> Status;                                                   \
        std::optional<std::string> NewStatusColor;                                           \
        std::optional<std::string> SchemaId;                                                 \
        std::optional<std::string> SchemaName;                                               \
        std::optional<std::string> SchemaDisplayName;                                        \
        std::optional<std::string> StatusColor;                                              \
        DataMember Data;                                                                     \
        static constexpr const char* FullName = Name;                                        \
        static constexpr auto Fields() { return ContentItemFields<DataMember, Type>::Of(); } \
    }

// The schema items create their Data; an item of any schema does not.
FLICKVANE_ZAVUZOD_CONTENT_ITEM(HomeContentDto, HomeDataDto, "FlickvaneZavuzod.HomeContentDto");
// Data is a MovieDataDto by value, so item.Data.Title can be reached without testing Data first;
// only the language map inside Title still needs a test.
FLICKVANE_ZAVUZOD_CONTENT_ITEM(MovieContentDto, MovieDataDto, "FlickvaneZavuzod.MovieContentDto");
FLICKVANE_ZAVUZOD_CONTENT_ITEM(PersonContentDto, PersonDataDto, "FlickvaneZavuzod.PersonContentDto");
// The optional makes Data null in a new item. Code that fills one has to create the DataDto before
// it can call AdditionalProperties() on it.
FLICKVANE_ZAVUZOD_CONTENT_ITEM(ContentDto, std::optional<DataDto>, "FlickvaneZavuzod.ContentDto");

#undef FLICKVANE_ZAVUZOD_CONTENT_ITEM

// A result page; an entry of Items may be null (the cached fetch by id puts null for an id the CMS lacks).
template <class Item, class Self>
struct ContentResultFields {
    // Serves the four page types below. Total is a number of its own and is not worked out from
    // Items, so changing the list leaves Total as it was.
    static constexpr auto Of() {
        return std::tuple{Field{"total", &Self::Total, Presence::Always},
                          Field{"items", &Self::Items, Presence::Always}};
    }
};

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are names and a type.
#define FLICKVANE_ZAVUZOD_RESULT_PAGE(Type, Item, Name)                                  \
    struct Type {                                                                        \
        double Total = 0;                                                                \
        std::vector<std::optional<Item>> Items;                                          \
        static constexpr const char* FullName = Name;                                    \
        static constexpr auto Fields() { return ContentResultFields<Item, Type>::Of(); } \
    }
// NOLINTEND(bugprone-macro-parentheses)

FLICKVANE_ZAVUZOD_RESULT_PAGE(HomeContentResultDto, HomeContentDto, "FlickvaneZavuzod.HomeContentResultDto");
// Test an entry of Items before using it, and do not take Items.size() for the number of items
// found: a page holding one movie and one null entry has size 2.
FLICKVANE_ZAVUZOD_RESULT_PAGE(MovieContentResultDto, MovieContentDto, "FlickvaneZavuzod.MovieContentResultDto");
FLICKVANE_ZAVUZOD_RESULT_PAGE(PersonContentResultDto, PersonContentDto, "FlickvaneZavuzod.PersonContentResultDto");
FLICKVANE_ZAVUZOD_RESULT_PAGE(ContentResultDto, ContentDto, "FlickvaneZavuzod.ContentResultDto");

#undef FLICKVANE_ZAVUZOD_RESULT_PAGE

// NOLINTNEXTLINE(bugprone-exception-escape): its implicit moves only move members, and a Json value's move is noexcept.
struct QueryDto {
    // A list of separate strings, where the GET operations take their ids as one string in the
    // query part of the address. The two forms are not interchangeable.
    std::optional<std::vector<std::string>> Ids;
    std::optional<std::string> OData;
    Json JsonQuery;  // any JSON value; null when unset
    std::optional<std::string> ParentId;

    static constexpr const char* FullName = "FlickvaneZavuzod.QueryDto";
    // The four rows are Optional, which suits members that can be null. JsonQuery has no
    // std::optional around it, because a Json value can be null by itself.
    static constexpr auto Fields() {
        using D = QueryDto;
        constexpr auto O = Presence::Optional;
        return std::tuple{Field{"ids", &D::Ids, O}, Field{"oData", &D::OData, O}, Field{"jsonQuery", &D::JsonQuery, O},
                          Field{"parentId", &D::ParentId, O}};
    }
};

// The body of the status change operations. The item it applies to is not named here; its id
// travels in the path.
struct ChangeStatusDto {
    std::optional<std::string> Status;
    std::optional<DateTimeOffset> DueTime;
    // A plain bool has only true and false, so its row below is NotNullIfPresent, where the
    // nullable DueTime is Optional.
    bool CheckReferrers = false;

    static constexpr const char* FullName = "FlickvaneZavuzod.ChangeStatusDto";
    static constexpr auto Fields() {
        using D = ChangeStatusDto;
        return std::tuple{Field{"status", &D::Status, Presence::Always},
                          Field{"dueTime", &D::DueTime, Presence::Optional},
                          Field{"checkReferrers", &D::CheckReferrers, Presence::NotNullIfPresent}};
    }
};

// The keys of this contract begin with capitals, "Count", "Item" and "Items", unlike the other
// contracts here. They have to stay that way, since the key is the wire name.
struct PropertyPath {
    // Not derived from Items: adding an entry to the list leaves Count at its old value, so code
    // that fills the list sets both.
    std::int32_t Count = 0;
    std::optional<std::string> Item;
    // Starts as an empty list, not as null, so entries can be added straight away. Null is still
    // possible, but only when assigned or read.
    std::optional<std::vector<std::string>> Items = std::vector<std::string>{};

    static constexpr const char* FullName = "FlickvaneZavuzod.PropertyPath";
    static constexpr auto Fields() {
        using D = PropertyPath;
        constexpr auto A = Presence::Always;
        return std::tuple{Field{"Count", &D::Count, A}, Field{"Item", &D::Item, A}, Field{"Items", &D::Items, A}};
    }
};

// One step of a sort, used in QueryJsonDto::Sort. A new node already has an empty PropertyPath, so
// node.Path->Items can be reached at once, while a node that was read may have a null Path.
struct SortNode {
    std::optional<PropertyPath> Path = PropertyPath{};
    SortOrder Order = SortOrder::Ascending;

    static constexpr const char* FullName = "FlickvaneZavuzod.SortNode";
    static constexpr auto Fields() {
        // AsNumber in the second row is what makes the order travel as 0 or 1; the enum type alone
        // does not ask for that.
        return std::tuple{Field{"path", &SortNode::Path, Presence::Always},
                          Field{"order", &SortNode::Order, Presence::Always, AsNumber{}}};
    }
};

// The structured query a bulk job can carry in its Query member. It is a different contract from
// QueryDto, which is the body of the query operations.
struct QueryJsonDto {
    Json Filter;  // any JSON value; null when unset
    std::optional<std::string> FullText;
    // The four counts are plain integers, so there is no state for "not given" apart from 0. Code
    // that must tell the two apart has to keep that knowledge itself.
    std::int64_t Skip = 0;
    std::int64_t Take = 0;
    std::int64_t Random = 0;
    std::int64_t Top = 0;
    std::optional<std::vector<SortNode>> Sort;

    static constexpr const char* FullName = "FlickvaneZavuzod.QueryJsonDto";
    static constexpr auto Fields() {
        using D = QueryJsonDto;
        constexpr auto A = Presence::Always;
        constexpr auto O = Presence::Optional;
        return std::tuple{Field{"filter", &D::Filter, O}, Field{"fullText", &D::FullText, O},
                          Field{"skip", &D::Skip, A},     Field{"take", &D::Take, A},
                          Field{"random", &D::Random, A}, Field{"top", &D::Top, A},
                          Field{"sort", &D::Sort, O}};
    }
};

// One entry of BulkUpdateContentsDto::Jobs. Type selects the action, and nothing here checks that
// the other members fit it: a job with Type Delete can still hold a Status.
struct BulkUpdateContentsJobDto {
    std::optional<QueryJsonDto> Query;
    std::optional<std::string> Id;
    // Can express only null or {}, since ContentData has no members. Field values put on a job
    // have nowhere to go in this contract.
    std::optional<ContentData> Data;
    std::optional<std::string> Status;
    std::optional<DateTimeOffset> DueTime;
    BulkUpdateContentType Type = BulkUpdateContentType::Upsert;
    std::optional<std::string> Schema;
    // Separate from BulkUpdateContentType::Patch. Setting this flag leaves Type at Upsert, and
    // setting Type to Patch leaves this flag false.
    bool Patch = false;
    bool Permanent = false;
    std::int64_t ExpectedCount = 0;
    std::int64_t ExpectedVersion = 0;

    static constexpr const char* FullName = "FlickvaneZavuzod.BulkUpdateContentsJobDto";
    static constexpr auto Fields() {
        using D = BulkUpdateContentsJobDto;
        constexpr auto O = Presence::Optional;
        // N goes to the members that cannot be null, here the enum, the flags and the counts, and
        // O to those held in a std::optional. A new row should follow the same split.
        constexpr auto N = Presence::NotNullIfPresent;
        return std::tuple{Field{"query", &D::Query, O},
                          Field{"id", &D::Id, O},
                          Field{"data", &D::Data, O},
                          Field{"status", &D::Status, O},
                          Field{"dueTime", &D::DueTime, O},
                          Field{"type", &D::Type, N, AsNumber{}},
                          Field{"schema", &D::Schema, O},
                          Field{"patch", &D::Patch, N},
                          Field{"permanent", &D::Permanent, N},
                          Field{"expectedCount", &D::ExpectedCount, N},
                          Field{"expectedVersion", &D::ExpectedVersion, N}};
    }
};

struct BulkUpdateContentsDto {
    // A new request has an empty list, so jobs can be added through Jobs-> at once. A request that
    // was read may hold null instead and needs a test first.
    std::optional<std::vector<BulkUpdateContentsJobDto>> Jobs = std::vector<BulkUpdateContentsJobDto>{};
    bool Publish = false;  // obsolete: "Use 'jobs.status' fields now."
    bool DoNotScript = false;
    bool DoNotValidate = false;
    bool DoNotValidateWorkflow = false;
    bool CheckReferrers = false;
    bool OptimizeValidation = false;

    static constexpr const char* FullName = "FlickvaneZavuzod.BulkUpdateContentsDto";
    // Only declared here; the body stands below BulkResultDto. Because the return type is deduced
    // from that body, code that calls this has to come after it.
    static constexpr auto Fields();
};

struct ErrorDto {
    std::optional<std::string> Message;
    std::optional<std::string> ErrorCode;
    std::optional<std::string> TraceId;
    std::optional<std::string> Type;
    std::optional<std::vector<std::string>> Details;
    // A number inside the JSON body, separate from the HTTP status that the operations compare
    // with their status tables.
    std::int32_t StatusCode = 0;

    static constexpr const char* FullName = "FlickvaneZavuzod.ErrorDto";
    static constexpr auto Fields() {
        using D = ErrorDto;
        constexpr auto O = Presence::Optional;
        return std::tuple{Field{"message", &D::Message, Presence::Always},
                          Field{"errorCode", &D::ErrorCode, O},
                          Field{"traceId", &D::TraceId, O},
                          Field{"type", &D::Type, O},
                          Field{"details", &D::Details, O},
                          Field{"statusCode", &D::StatusCode, Presence::Always}};
    }
};

// Error may be null and needs a test before its Message is read. JobIndex starts at 0, which is
// also a valid index, so 0 by itself does not show that the value was set.
struct BulkResultDto {
    std::optional<ErrorDto> Error;
    std::int32_t JobIndex = 0;
    std::optional<std::string> Id;
    std::optional<std::string> ContentId;  // obsolete: "Use 'id' field now."

    static constexpr const char* FullName = "FlickvaneZavuzod.BulkResultDto";
    static constexpr auto Fields();
};

// Being constexpr makes the function implicitly inline, so this definition outside the class can
// be included by several sources without clashing at link time.
constexpr auto BulkUpdateContentsDto::Fields() {
    using D = BulkUpdateContentsDto;
    constexpr auto N = Presence::NotNullIfPresent;
    return std::tuple{Field{"jobs", &D::Jobs, Presence::Always},
                      Field{"publish", &D::Publish, N},
                      Field{"doNotScript", &D::DoNotScript, N},
                      Field{"doNotValidate", &D::DoNotValidate, N},
                      Field{"doNotValidateWorkflow", &D::DoNotValidateWorkflow, N},
                      Field{"checkReferrers", &D::CheckReferrers, N},
                      Field{"optimizeValidation", &D::OptimizeValidation, N}};
}

constexpr auto BulkResultDto::Fields() {
    using D = BulkResultDto;
    constexpr auto O = Presence::Optional;
    return std::tuple{Field{"error", &D::Error, O}, Field{"jobIndex", &D::JobIndex, Presence::Always},
                      Field{"id", &D::Id, O}, Field{"contentId", &D::ContentId, O}};
}

}  // namespace FlickvaneZavuzod

namespace Platform::Contracts {

// This specialization has to be visible before anything makes the compiler instantiate Codec for
// DataDto. Standing in the same header as the type ensures that for whoever includes it.
template <>
struct Codec<FlickvaneZavuzod::DataDto> {
    static Json Write(const FlickvaneZavuzod::DataDto& value) {
        // Starting from an empty object is what turns a DataDto with nothing stored into {} rather
        // than null.
        Json object = Json::object();
        if (value.StoredProperties())
            for (const auto& [key, member] : *value.StoredProperties()) object[key] = member;
        return object;
    }
    template <class V>
    static void Read(const V& value, FlickvaneZavuzod::DataDto& out) {
        // An array, a string, a number or null is turned away before a member is visited, and
        // before out is touched.
        if (value.kind() != Detail::Kind::Object) Detail::FailKind("an object", value);
        // Members are gathered in a local map first, so an exception partway through leaves out
        // with what it held before.
        OrderedMap<Json> members;
        // The key arrives as a view and is copied into a string of its own, and the value is
        // turned into a Json tree, so that the map can be kept after the reading. {"title": {"iv":
        // "Up"}} gives one entry, "title", with the tree {"iv": "Up"}.
        value.ForEachUniqueMember(
            [&](std::string_view key, const V& member) { members.emplace_back(std::string(key), member.ToTree()); });
        // Replaces whatever out held. Reading {} stores an empty map, so StoredProperties() is not
        // null after a successful read.
        out.SetAdditionalProperties(std::move(members));
    }
};

template <>
struct Codec<FlickvaneZavuzod::ContentData> {
    static Json Write(const FlickvaneZavuzod::ContentData&) { return Json::object(); }
    template <class V>
    static void Read(const V& value, FlickvaneZavuzod::ContentData&) {
        // The kind is the one thing checked. {"title": 1} passes and leaves nothing behind, while
        // [] or null is refused.
        if (value.kind() != Detail::Kind::Object) Detail::FailKind("an object", value);
    }
};

}  // namespace Platform::Contracts
