// The contents contracts: content items and pages of them, the content data maps, the bulk, status, import and
// query request contracts, the per-job bulk result and an item's scheduled status change.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cms/management/contracts/ContractTypes.h"
#include "cms/management/contracts/FieldContracts.h"
#include "cms/management/core/JsonConversion.h"
#include "cms/management/core/SharedContracts.h"
#include "platform/json/DateTimeOffset.h"

namespace Zavuzod::Morlo {

// Models content items and the requests about them as value structs whose static Fields() tables
// tie JSON names to members and a presence mark. Results nest downwards: a page holds items, and
// an item may hold a scheduled change and reference data. Requests do likewise, from a bulk update
// through its jobs to a query and its sort nodes. Member defaults stand for what a caller leaves
// unset, and nothing here checks that the members of one request fit together. The texts of both
// enums sit in EnumNames tables at the end and must follow the enums.
enum class SortOrder { Ascending = 0, Descending = 1 };
// Upsert is zero and also the default of a job's Type. A new enumerator needs its own row in the
// EnumNames table below and a longer array there.
enum class BulkUpdateContentType {
    Upsert = 0,
    ChangeStatus = 1,
    Create = 2,
    Delete = 3,
    Patch = 4,
    Update = 5,
    Validate = 6
};

// The values of one field: language key, or "iv" for the invariant value, to any JSON value.
struct ContentFieldData : OrderedMap<Json> {
    using OrderedMap<Json>::OrderedMap;
};

// The data of one content item: field name to the field's values.
struct ContentData : OrderedMap<ContentFieldData> {
    using OrderedMap<ContentFieldData>::OrderedMap;
};

// The path of a property to sort by, one element per segment.
struct PropertyPath : std::vector<std::string> {
    using vector::vector;
};

// Has to be defined before ContentDto, which holds it by value in a std::optional and so needs the
// complete type.
struct ScheduleJobDto {
    std::optional<std::string> Id;
    std::optional<std::string> Status;
    DateTimeOffset DueTime;
    std::optional<std::string> Color;
    std::optional<std::string> ScheduledBy;

    static constexpr auto Fields() {
        using T = ScheduleJobDto;
        return std::tuple{Field{"id", &T::Id, Presence::Always}, Field{"status", &T::Status, Presence::Always},
                          Field{"dueTime", &T::DueTime, Presence::Always}, Field{"color", &T::Color, Presence::Always},
                          Field{"scheduledBy", &T::ScheduledBy, Presence::Always}};
    }
};

// NOLINTNEXTLINE(bugprone-exception-escape): its implicit moves only move members, and a Json value's move is noexcept.
struct ContentDto : Resource {
    std::optional<std::string> Id;
    std::optional<std::string> CreatedBy;
    std::optional<std::string> LastModifiedBy;
    // Kept as a raw Json value, unlike ReferenceData, which is typed as ContentData. A caller that
    // wants the shape by field and language has to read it out of the value itself.
    Json Data;
    std::optional<ContentData> ReferenceData;
    DateTimeOffset Created;
    DateTimeOffset LastModified;
    std::optional<std::string> Status;
    std::optional<std::string> NewStatus;
    std::optional<std::string> StatusColor;
    std::optional<std::string> NewStatusColor;
    std::optional<std::string> EditToken;
    std::optional<ScheduleJobDto> ScheduleJob;
    std::optional<std::string> SchemaId;
    std::optional<std::string> SchemaName;
    std::optional<std::string> SchemaDisplayName;
    std::optional<std::vector<FieldDto>> ReferenceFields;
    bool IsDeleted = false;
    std::int64_t Version = 0;

    // The base's rows come first, then the item's own. A member added above without a row here
    // still compiles but stays out of the JSON table.
    static constexpr auto Fields() {
        using T = ContentDto;
        return std::tuple_cat(
            Resource::Fields(),
            std::tuple{
                Field{"id", &T::Id, Presence::Always}, Field{"createdBy", &T::CreatedBy, Presence::Always},
                Field{"lastModifiedBy", &T::LastModifiedBy, Presence::Always},
                Field{"data", &T::Data, Presence::Always},
                Field{"referenceData", &T::ReferenceData, Presence::Optional},
                Field{"created", &T::Created, Presence::Always},
                Field{"lastModified", &T::LastModified, Presence::Always},
                Field{"status", &T::Status, Presence::Always}, Field{"newStatus", &T::NewStatus, Presence::Optional},
                Field{"statusColor", &T::StatusColor, Presence::Always},
                Field{"newStatusColor", &T::NewStatusColor, Presence::Optional},
                Field{"editToken", &T::EditToken, Presence::Optional},
                Field{"scheduleJob", &T::ScheduleJob, Presence::Optional},
                Field{"schemaId", &T::SchemaId, Presence::Always},
                Field{"schemaName", &T::SchemaName, Presence::Optional},
                Field{"schemaDisplayName", &T::SchemaDisplayName, Presence::Optional},
                Field{"referenceFields", &T::ReferenceFields, Presence::Optional},
                Field{"isDeleted", &T::IsDeleted, Presence::Always}, Field{"version", &T::Version, Presence::Always}});
    }
};

struct ContentsDto : Resource {
    // Independent of Items: nothing here keeps it equal to the list's size, so a page can hold a
    // Total of 250 and 20 items.
    std::int64_t Total = 0;
    // Starts as a present, empty list, so a default-constructed page can be iterated through
    // *Items at once. std::nullopt remains a separate state, which code that receives a page from
    // elsewhere must test for before dereferencing.
    std::optional<std::vector<ContentDto>> Items = std::vector<ContentDto>{};
    std::optional<std::vector<StatusInfoDto>> Statuses = std::vector<StatusInfoDto>{};

    static constexpr auto Fields() {
        using T = ContentsDto;
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"total", &T::Total, Presence::Always},
                                                             Field{"items", &T::Items, Presence::Always},
                                                             Field{"statuses", &T::Statuses, Presence::Always}});
    }
};

struct SortNode {
    // Starts present but with zero segments. PropertyPath{"data", "title"} holds two segments,
    // while PropertyPath{"data.title"} holds one, because nothing here splits the text at dots.
    std::optional<PropertyPath> Path = PropertyPath{};
    SortOrder Order = SortOrder::Ascending;

    static constexpr auto Fields() {
        using T = SortNode;
        return std::tuple{Field{"path", &T::Path, Presence::Always}, Field{"order", &T::Order, Presence::Always}};
    }
};

struct QueryJsonDto {
    Json Filter;
    std::optional<std::string> FullText;
    // The four numbers are plain integers marked Always, so they have no unset state: a default
    // query holds 0 for skip, take, random and top alike.
    std::int64_t Skip = 0;
    std::int64_t Take = 0;
    std::int64_t Random = 0;
    std::int64_t Top = 0;
    std::optional<std::vector<SortNode>> Sort;

    static constexpr auto Fields() {
        using T = QueryJsonDto;
        return std::tuple{
            Field{"filter", &T::Filter, Presence::Optional}, Field{"fullText", &T::FullText, Presence::Optional},
            Field{"skip", &T::Skip, Presence::Always},       Field{"take", &T::Take, Presence::Always},
            Field{"random", &T::Random, Presence::Always},   Field{"top", &T::Top, Presence::Always},
            Field{"sort", &T::Sort, Presence::Optional}};
    }
};

// One entry of a bulk request. Type alone names the operation, and it is not derived from the
// members that are set: a job given only an Id is still an Upsert, so a delete needs Type set
// explicitly.
struct BulkUpdateContentsJobDto {
    std::optional<QueryJsonDto> Query;
    std::optional<std::string> Id;
    std::optional<ContentData> Data;
    std::optional<std::string> Status;
    std::optional<DateTimeOffset> DueTime;
    BulkUpdateContentType Type = BulkUpdateContentType::Upsert;
    std::optional<std::string> Schema;
    // Separate from BulkUpdateContentType::Patch: setting this flag leaves Type as it was, so a
    // default job with Patch = true is still of type Upsert.
    bool Patch = false;
    bool Permanent = false;
    std::int64_t ExpectedCount = 0;
    // A plain integer cannot tell "not set" from zero: leaving it alone and assigning 0 give the
    // same job. The same holds for ExpectedCount.
    std::int64_t ExpectedVersion = 0;

    // The marks follow the member types: std::optional members are Optional, while the enum, bool
    // and integer members, which have no null state, are NotNullIfPresent. Keep that pairing when
    // adding a row.
    static constexpr auto Fields() {
        using T = BulkUpdateContentsJobDto;
        return std::tuple{Field{"query", &T::Query, Presence::Optional},
                          Field{"id", &T::Id, Presence::Optional},
                          Field{"data", &T::Data, Presence::Optional},
                          Field{"status", &T::Status, Presence::Optional},
                          Field{"dueTime", &T::DueTime, Presence::Optional},
                          Field{"type", &T::Type, Presence::NotNullIfPresent},
                          Field{"schema", &T::Schema, Presence::Optional},
                          Field{"patch", &T::Patch, Presence::NotNullIfPresent},
                          Field{"permanent", &T::Permanent, Presence::NotNullIfPresent},
                          Field{"expectedCount", &T::ExpectedCount, Presence::NotNullIfPresent},
                          Field{"expectedVersion", &T::ExpectedVersion, Presence::NotNullIfPresent}};
    }
};

struct BulkUpdateContentsDto {
    std::optional<std::vector<BulkUpdateContentsJobDto>> Jobs = std::vector<BulkUpdateContentsJobDto>{};
    [[deprecated("Use 'jobs.status' fields now.")]] bool Publish = false;
    bool DoNotScript = false;
    bool DoNotValidate = false;
    bool DoNotValidateWorkflow = false;
    bool CheckReferrers = false;
    bool OptimizeValidation = false;

    // Publish carries a deprecation mark, and both the special members and Fields() touch it. They
    // are therefore written out between these two markers instead of being generated implicitly at
    // a use outside them. Callers that name Publish themselves still meet the mark.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    BulkUpdateContentsDto() = default;
    // Declaring some copy or move members makes the language withhold others, so the whole set is
    // spelled out; without the defaulted constructor above, for example, the type could not be
    // default-constructed. Under C++20 rules the declared constructors also rule out aggregate
    // initialisation: create an object first, then assign its members.
    BulkUpdateContentsDto(const BulkUpdateContentsDto&) = default;
    BulkUpdateContentsDto(BulkUpdateContentsDto&&) = default;
    BulkUpdateContentsDto& operator=(const BulkUpdateContentsDto&) = default;
    BulkUpdateContentsDto& operator=(BulkUpdateContentsDto&&) = default;
    ~BulkUpdateContentsDto() = default;

    static constexpr auto Fields() {
        using T = BulkUpdateContentsDto;
        return std::tuple{Field{"jobs", &T::Jobs, Presence::Always},
                          Field{"publish", &T::Publish, Presence::NotNullIfPresent},
                          Field{"doNotScript", &T::DoNotScript, Presence::NotNullIfPresent},
                          Field{"doNotValidate", &T::DoNotValidate, Presence::NotNullIfPresent},
                          Field{"doNotValidateWorkflow", &T::DoNotValidateWorkflow, Presence::NotNullIfPresent},
                          Field{"checkReferrers", &T::CheckReferrers, Presence::NotNullIfPresent},
                          Field{"optimizeValidation", &T::OptimizeValidation, Presence::NotNullIfPresent}};
    }
    ZAVUZOD_ALLOW_DEPRECATED_END
};

// Read as the element of a std::vector<BulkResultDto>, as the read list in ContractCodecs.h shows;
// there is no wrapper type with a total, as ContentsDto is for items.
struct BulkResultDto {
    std::optional<ErrorDto> Error;
    int JobIndex = 0;
    std::optional<std::string> Id;
    // Nothing copies between Id and ContentId. Each has its own row and JSON name, so a result
    // that carries only contentId leaves Id empty.
    [[deprecated("Use 'id' field now.")]] std::optional<std::string> ContentId;

    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    BulkResultDto() = default;
    BulkResultDto(const BulkResultDto&) = default;
    BulkResultDto(BulkResultDto&&) = default;
    BulkResultDto& operator=(const BulkResultDto&) = default;
    BulkResultDto& operator=(BulkResultDto&&) = default;
    ~BulkResultDto() = default;

    static constexpr auto Fields() {
        using T = BulkResultDto;
        return std::tuple{Field{"error", &T::Error, Presence::Optional},
                          Field{"jobIndex", &T::JobIndex, Presence::Always}, Field{"id", &T::Id, Presence::Optional},
                          Field{"contentId", &T::ContentId, Presence::Optional}};
    }
    ZAVUZOD_ALLOW_DEPRECATED_END
};

struct ChangeStatusDto {
    std::optional<std::string> Status;
    std::optional<DateTimeOffset> DueTime;
    bool CheckReferrers = false;

    static constexpr auto Fields() {
        using T = ChangeStatusDto;
        return std::tuple{Field{"status", &T::Status, Presence::Always},
                          Field{"dueTime", &T::DueTime, Presence::Optional},
                          Field{"checkReferrers", &T::CheckReferrers, Presence::NotNullIfPresent}};
    }
};

struct ImportContentsDto {
    // Each element nests field name, then language key, then value. An item whose field title has
    // the invariant value Hello is {"title": {"iv": "Hello"}}, and this member holds a list of
    // such items.
    std::optional<std::vector<ContentData>> Datas = std::vector<ContentData>{};
    [[deprecated("Use bulk endpoint now.")]] bool Publish = false;
    bool DoNotScript = false;
    bool OptimizeValidation = false;

    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    ImportContentsDto() = default;
    ImportContentsDto(const ImportContentsDto&) = default;
    ImportContentsDto(ImportContentsDto&&) = default;
    ImportContentsDto& operator=(const ImportContentsDto&) = default;
    ImportContentsDto& operator=(ImportContentsDto&&) = default;
    ~ImportContentsDto() = default;

    static constexpr auto Fields() {
        using T = ImportContentsDto;
        return std::tuple{Field{"datas", &T::Datas, Presence::Always},
                          Field{"publish", &T::Publish, Presence::NotNullIfPresent},
                          Field{"doNotScript", &T::DoNotScript, Presence::NotNullIfPresent},
                          Field{"optimizeValidation", &T::OptimizeValidation, Presence::NotNullIfPresent}};
    }
    ZAVUZOD_ALLOW_DEPRECATED_END
};

// The four criteria are independent optional properties: all may be empty or several set, and no
// precedence is decided here. Q is a raw Json value, not a QueryJsonDto, so the compiler does not
// check its shape.
struct QueryDto {
    std::optional<std::vector<std::string>> Ids;
    std::optional<std::string> OData;
    Json Q;
    std::optional<std::string> ParentId;

    static constexpr auto Fields() {
        using T = QueryDto;
        return std::tuple{Field{"ids", &T::Ids, Presence::Optional}, Field{"oData", &T::OData, Presence::Optional},
                          Field{"q", &T::Q, Presence::Optional}, Field{"parentId", &T::ParentId, Presence::Optional}};
    }
};

// A contents query that no operation sends.
struct AllContentsByPostDto {
    std::optional<std::vector<std::string>> Ids;
    std::optional<DateTimeOffset> ScheduledFrom;
    std::optional<DateTimeOffset> ScheduledTo;
    std::optional<std::string> Referencing;
    std::optional<std::string> References;
    std::optional<std::string> OData;
    Json Q;

    static constexpr auto Fields() {
        using T = AllContentsByPostDto;
        return std::tuple{Field{"ids", &T::Ids, Presence::Optional},
                          Field{"scheduledFrom", &T::ScheduledFrom, Presence::Optional},
                          Field{"scheduledTo", &T::ScheduledTo, Presence::Optional},
                          Field{"referencing", &T::Referencing, Presence::Optional},
                          Field{"references", &T::References, Presence::Optional},
                          Field{"oData", &T::OData, Presence::Optional},
                          Field{"q", &T::Q, Presence::Optional}};
    }
};

}  // namespace Zavuzod::Morlo

template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::SortOrder> {
    // The texts are separate from the C++ names, so renaming an enumerator must leave its text as
    // it is, or the JSON spelling changes with it.
    static constexpr std::array<std::pair<Zavuzod::Morlo::SortOrder, std::string_view>, 2> values{
        {{Zavuzod::Morlo::SortOrder::Ascending, "Ascending"}, {Zavuzod::Morlo::SortOrder::Descending, "Descending"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::BulkUpdateContentType> {
    // An eighth row fails to compile until the 7 is raised. Raising it without adding a row
    // compiles, but the extra pair is value-initialised to 0, which is Upsert, with an empty text.
    static constexpr std::array<std::pair<Zavuzod::Morlo::BulkUpdateContentType, std::string_view>, 7> values{
        {{Zavuzod::Morlo::BulkUpdateContentType::Upsert, "Upsert"},
         {Zavuzod::Morlo::BulkUpdateContentType::ChangeStatus, "ChangeStatus"},
         {Zavuzod::Morlo::BulkUpdateContentType::Create, "Create"},
         {Zavuzod::Morlo::BulkUpdateContentType::Delete, "Delete"},
         {Zavuzod::Morlo::BulkUpdateContentType::Patch, "Patch"},
         {Zavuzod::Morlo::BulkUpdateContentType::Update, "Update"},
         {Zavuzod::Morlo::BulkUpdateContentType::Validate, "Validate"}}};
};
