// The schema contracts: whole schemas as replies carry them, the requests that create, synchronise or change a
// schema, and the requests that add, update, reorder or show fields of a schema.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cms/management/contracts/ContractTypes.h"
#include "cms/management/contracts/FieldContracts.h"
#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/JsonConversion.h"
#include "cms/management/core/SharedContracts.h"
#include "platform/json/Contract.h"
#include "platform/json/DateTimeOffset.h"
#include "platform/json/FastReadFwd.h"

namespace Zavuzod::Morlo {

// Describes schema messages as plain structs, each with a static table of rows that ties a JSON
// name to a member and a presence rule. Small parts such as field requests, properties, scripts
// and rules come first, and the replies and requests further down are put together from them.
// Validation marks and enum names are attached from outside the structs, by template
// specialisation on the type. Two macro lists at the end name the types that get a read or a write
// codec; nested parts such as SchemaPropertiesDto are not listed and are reached through the rows
// of the struct that holds them.
enum class SchemaType { Default = 0, Singleton = 1, Component = 2 };
// The EnumNames specialisation near the end pairs these values with their texts, so a new action
// needs an entry there as well.
enum class FieldRuleAction { Disable = 0, Hide = 1, Require = 2 };

// Names of fields in requests may hold capitals, unlike the names that replies carry.
inline constexpr std::string_view FieldRequestNamePattern = R"(^[a-zA-Z0-9]+(\-[a-zA-Z0-9]+)*$)";
// Words of lower-case letters or digits, joined by single hyphens. `blog-posts2` matches: `blog`
// first, then one round of the group for `-posts2`. An empty name, `Blog`, `-blog`, `blog-` and
// `blog--posts` do not, since a hyphen needs a letter or digit on both sides.
inline constexpr std::string_view SchemaNamePattern = R"(^[a-z0-9]+(\-[a-z0-9]+)*$)";

// ---- Field requests

struct AddFieldDto {
    std::optional<std::string> Name;
    std::optional<std::string> Partitioning;
    // A new request makes its own properties object, so the pointer starts non-null. Copying the
    // request copies the pointer and not the object: both copies then share one set of properties,
    // and a change made through one shows in the other.
    std::shared_ptr<FieldPropertiesDto> Properties = std::make_shared<FieldPropertiesDto>();

    // The rows hold pointers to members, not values, so the table can be built at compile time
    // without any object. The string in a row is the JSON name, and the validation marks further
    // down refer to the member by that same string.
    static constexpr auto Fields() {
        using T = AddFieldDto;
        return std::tuple{Field{"name", &T::Name, Presence::Always},
                          Field{"partitioning", &T::Partitioning, Presence::Optional},
                          Field{"properties", &T::Properties, Presence::Always}};
    }
};

// Carries no name, so a request of this type cannot rename a field; the properties object is its
// whole content.
struct UpdateFieldDto {
    std::shared_ptr<FieldPropertiesDto> Properties = std::make_shared<FieldPropertiesDto>();

    static constexpr auto Fields() {
        return std::tuple{Field{"properties", &UpdateFieldDto::Properties, Presence::Always}};
    }
};

struct ReorderFieldsDto {
    // Starts as an empty list and not as an unset optional, so `FieldIds->push_back(7)` works on a
    // new request. Once someone assigns nullopt, the same call is undefined behaviour.
    std::optional<std::vector<std::int64_t>> FieldIds = std::vector<std::int64_t>{};

    static constexpr auto Fields() {
        return std::tuple{Field{"fieldIds", &ReorderFieldsDto::FieldIds, Presence::Always}};
    }
};

struct ConfigureUIFieldsDto {
    // Both lists start unset, while the lists of the same names in SchemaDto start empty. Unset
    // and empty are separate states, so assign a vector before adding names.
    std::optional<std::vector<std::string>> FieldsInLists;
    std::optional<std::vector<std::string>> FieldsInReferences;

    static constexpr auto Fields() {
        using T = ConfigureUIFieldsDto;
        return std::tuple{Field{"fieldsInLists", &T::FieldsInLists, Presence::Optional},
                          Field{"fieldsInReferences", &T::FieldsInReferences, Presence::Optional}};
    }
};

// Has neither a partitioning nor a `Nested` member, so nesting ends at this level: a schema field
// can hold nested fields, and those can hold no further ones.
struct UpsertSchemaNestedFieldDto {
    std::optional<std::string> Name;
    // A plain bool has no unset state: a flag left alone is false and looks the same as one set to
    // false on purpose. The optionals beside it do keep that difference.
    bool IsHidden = false;
    bool IsLocked = false;
    bool IsDisabled = false;
    std::shared_ptr<FieldPropertiesDto> Properties = std::make_shared<FieldPropertiesDto>();

    static constexpr auto Fields() {
        using T = UpsertSchemaNestedFieldDto;
        return std::tuple{Field{"name", &T::Name, Presence::Always},
                          Field{"isHidden", &T::IsHidden, Presence::NotNullIfPresent},
                          Field{"isLocked", &T::IsLocked, Presence::NotNullIfPresent},
                          Field{"isDisabled", &T::IsDisabled, Presence::NotNullIfPresent},
                          Field{"properties", &T::Properties, Presence::Always}};
    }
};

struct UpsertSchemaFieldDto {
    std::optional<std::string> Name;
    bool IsHidden = false;
    bool IsLocked = false;
    bool IsDisabled = false;
    std::optional<std::string> Partitioning;
    // Copying a field, or a whole vector of fields, copies this pointer too. To derive one field
    // from another with different properties, assign a new object here first; editing through the
    // pointer would alter both fields.
    std::shared_ptr<FieldPropertiesDto> Properties = std::make_shared<FieldPropertiesDto>();
    std::optional<std::vector<UpsertSchemaNestedFieldDto>> Nested;

    static constexpr auto Fields() {
        using T = UpsertSchemaFieldDto;
        return std::tuple{Field{"name", &T::Name, Presence::Always},
                          Field{"isHidden", &T::IsHidden, Presence::NotNullIfPresent},
                          Field{"isLocked", &T::IsLocked, Presence::NotNullIfPresent},
                          Field{"isDisabled", &T::IsDisabled, Presence::NotNullIfPresent},
                          Field{"partitioning", &T::Partitioning, Presence::Optional},
                          Field{"properties", &T::Properties, Presence::Always},
                          Field{"nested", &T::Nested, Presence::Optional}};
    }
};

// ---- Schema parts

struct SchemaPropertiesDto {
    std::optional<std::string> Label;
    std::optional<std::string> Hints;
    std::optional<std::string> ContentsSidebarUrl;
    std::optional<std::string> ContentSidebarUrl;
    std::optional<std::string> ContentEditorUrl;
    bool ValidateOnPublish = false;
    std::optional<std::vector<std::string>> Tags;

    // Replies and the create and synchronise requests share this struct, so a change to a row here
    // reaches both directions.
    static constexpr auto Fields() {
        using T = SchemaPropertiesDto;
        return std::tuple{Field{"label", &T::Label, Presence::Optional},
                          Field{"hints", &T::Hints, Presence::Optional},
                          Field{"contentsSidebarUrl", &T::ContentsSidebarUrl, Presence::Optional},
                          Field{"contentSidebarUrl", &T::ContentSidebarUrl, Presence::Optional},
                          Field{"contentEditorUrl", &T::ContentEditorUrl, Presence::Optional},
                          Field{"validateOnPublish", &T::ValidateOnPublish, Presence::Always},
                          Field{"tags", &T::Tags, Presence::Optional}};
    }
};

// Script texts travel unread.
struct SchemaScriptsDto {
    std::optional<std::string> Query;
    std::optional<std::string> QueryPre;
    std::optional<std::string> Create;
    std::optional<std::string> Update;
    std::optional<std::string> Delete;
    std::optional<std::string> Change;

    // Serves as a part of SchemaDto and of UpsertSchemaDto, and also as a request body of its own,
    // since the write list at the end names it. A change to these rows touches all three uses.
    static constexpr auto Fields() {
        using T = SchemaScriptsDto;
        return std::tuple{
            Field{"query", &T::Query, Presence::Optional},   Field{"queryPre", &T::QueryPre, Presence::Optional},
            Field{"create", &T::Create, Presence::Optional}, Field{"update", &T::Update, Presence::Optional},
            Field{"delete", &T::Delete, Presence::Optional}, Field{"change", &T::Change, Presence::Optional}};
    }
};

struct FieldRuleDto {
    FieldRuleAction Action = FieldRuleAction::Disable;
    std::optional<std::string> Field;
    std::optional<std::string> Condition;  // for the service; passed through unread

    static constexpr auto Fields() {
        using T = FieldRuleDto;
        // The string member `Field` hides the row template of the same name inside this struct, so
        // the rows have to be spelled `Morlo::Field`. A bare `Field{...}` would find the member
        // and fail to compile.
        return std::tuple{Morlo::Field{"action", &T::Action, Presence::Always},
                          Morlo::Field{"field", &T::Field, Presence::Always},
                          Morlo::Field{"condition", &T::Condition, Presence::Optional}};
    }
};

// ---- Schema replies

struct SchemaDto : Resource {
    std::optional<std::string> Id;
    std::optional<std::string> CreatedBy;
    std::optional<std::string> LastModifiedBy;
    std::optional<std::string> Name;
    SchemaType Type = SchemaType::Default;
    std::optional<std::string> Category;
    // The compound members start engaged but empty, so a default SchemaDto can be filled in place.
    // Their type still allows nullopt, so test them before dereferencing a schema that came from
    // elsewhere.
    std::optional<SchemaPropertiesDto> Properties = SchemaPropertiesDto{};
    // Read and written on its own, never derived from `Type`.
    [[deprecated("Use 'type' field now.")]] bool IsSingleton = false;
    bool IsPublished = false;
    DateTimeOffset Created;
    DateTimeOffset LastModified;
    std::int64_t Version = 0;
    std::optional<SchemaScriptsDto> Scripts = SchemaScriptsDto{};
    std::optional<OrderedMap<std::string>> PreviewUrls = OrderedMap<std::string>{};
    std::optional<std::vector<std::string>> FieldsInLists = std::vector<std::string>{};
    std::optional<std::vector<std::string>> FieldsInReferences = std::vector<std::string>{};
    std::optional<std::vector<FieldRuleDto>> FieldRules = std::vector<FieldRuleDto>{};
    // This data member hides `Resource::Fields()` and rules out a static function of the same name
    // in this struct, which is why the row table is called `FieldRows` here.
    std::optional<std::vector<FieldDto>> Fields = std::vector<FieldDto>{};

    // The defaulted members below initialise or copy `IsSingleton`, and the table takes its
    // address. These are uses of a deprecated member by its own struct, so they are written out
    // between the two macros.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    SchemaDto() = default;
    SchemaDto(const SchemaDto&) = default;
    // Keep the five copy, move and destructor lines as one set. With the copies and the destructor
    // declared but the moves left out, the compiler would supply no moves, and moving a schema
    // would quietly copy its strings and vectors.
    SchemaDto(SchemaDto&&) = default;
    SchemaDto& operator=(const SchemaDto&) = default;
    SchemaDto& operator=(SchemaDto&&) = default;
    ~SchemaDto() = default;

    static constexpr auto FieldRows() {
        using T = SchemaDto;
        // The qualified call gets past the hiding member, and the rows of Resource come first in
        // the tuple. Of the eighteen rows added after them, `category` is the one marked Optional;
        // the other seventeen are Always.
        return std::tuple_cat(
            Resource::Fields(),
            std::tuple{Field{"id", &T::Id, Presence::Always}, Field{"createdBy", &T::CreatedBy, Presence::Always},
                       Field{"lastModifiedBy", &T::LastModifiedBy, Presence::Always},
                       Field{"name", &T::Name, Presence::Always}, Field{"type", &T::Type, Presence::Always},
                       Field{"category", &T::Category, Presence::Optional},
                       Field{"properties", &T::Properties, Presence::Always},
                       Field{"isSingleton", &T::IsSingleton, Presence::Always},
                       Field{"isPublished", &T::IsPublished, Presence::Always},
                       Field{"created", &T::Created, Presence::Always},
                       Field{"lastModified", &T::LastModified, Presence::Always},
                       Field{"version", &T::Version, Presence::Always}, Field{"scripts", &T::Scripts, Presence::Always},
                       Field{"previewUrls", &T::PreviewUrls, Presence::Always},
                       Field{"fieldsInLists", &T::FieldsInLists, Presence::Always},
                       Field{"fieldsInReferences", &T::FieldsInReferences, Presence::Always},
                       Field{"fieldRules", &T::FieldRules, Presence::Always},
                       Field{"fields", &T::Fields, Presence::Always}});
    }
    ZAVUZOD_ALLOW_DEPRECATED_END
};

struct SchemasDto : Resource {
    std::optional<std::vector<SchemaDto>> Items = std::vector<SchemaDto>{};

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"items", &SchemasDto::Items, Presence::Always}});
    }
};

// ---- Schema requests

// The complete definition that creating and synchronising a schema share; never sent on its own.
struct UpsertSchemaDto {
    // The optionals of this struct all start unset, in contrast to SchemaDto. A request can
    // therefore tell a part the caller filled, even with an empty list, from a part left alone.
    std::optional<SchemaPropertiesDto> Properties;
    std::optional<SchemaScriptsDto> Scripts;
    std::optional<std::vector<std::string>> FieldsInReferences;
    std::optional<std::vector<std::string>> FieldsInLists;
    std::optional<std::vector<UpsertSchemaFieldDto>> Fields;
    std::optional<OrderedMap<std::string>> PreviewUrls;
    std::optional<std::vector<FieldRuleDto>> FieldRules;
    std::optional<std::string> Category;
    bool IsPublished = false;

    // Takes the name `FieldRows` because of the `Fields` member, as in SchemaDto. Both derived
    // requests put their rows after this tuple, so a row added here appears in creating and in
    // synchronising at once.
    static constexpr auto FieldRows() {
        using T = UpsertSchemaDto;
        return std::tuple{Field{"properties", &T::Properties, Presence::Optional},
                          Field{"scripts", &T::Scripts, Presence::Optional},
                          Field{"fieldsInReferences", &T::FieldsInReferences, Presence::Optional},
                          Field{"fieldsInLists", &T::FieldsInLists, Presence::Optional},
                          Field{"fields", &T::Fields, Presence::Optional},
                          Field{"previewUrls", &T::PreviewUrls, Presence::Optional},
                          Field{"fieldRules", &T::FieldRules, Presence::Optional},
                          Field{"category", &T::Category, Presence::Optional},
                          Field{"isPublished", &T::IsPublished, Presence::NotNullIfPresent}};
    }

protected:
    // With these members protected, code outside the derived structs cannot make an object of this
    // type, nor slice a create or synchronise request into a copy that has lost its own members.
    UpsertSchemaDto() = default;
    UpsertSchemaDto(const UpsertSchemaDto&) = default;
    UpsertSchemaDto(UpsertSchemaDto&&) = default;
    UpsertSchemaDto& operator=(const UpsertSchemaDto&) = default;
    UpsertSchemaDto& operator=(UpsertSchemaDto&&) = default;
    // The destructor is not virtual. Being protected, it turns `delete` through an UpsertSchemaDto
    // pointer into a compile error instead of undefined behaviour.
    ~UpsertSchemaDto() = default;
};

struct CreateSchemaDto : UpsertSchemaDto {
    std::optional<std::string> Name;
    SchemaType Type = SchemaType::Default;
    // Nothing links this flag to `Type`: setting `Type` to Singleton leaves it false, and each of
    // the two has a row of its own.
    [[deprecated("Use 'type' field now.")]] bool IsSingleton = false;

    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    CreateSchemaDto() = default;
    CreateSchemaDto(const CreateSchemaDto&) = default;
    CreateSchemaDto(CreateSchemaDto&&) = default;
    CreateSchemaDto& operator=(const CreateSchemaDto&) = default;
    CreateSchemaDto& operator=(CreateSchemaDto&&) = default;
    ~CreateSchemaDto() = default;

    static constexpr auto FieldRows() {
        using T = CreateSchemaDto;
        // Nine rows come from the base and three are added, twelve in all. The base rows keep
        // their pointers to members of UpsertSchemaDto, which C++ allows to be applied to a
        // CreateSchemaDto object.
        return std::tuple_cat(
            UpsertSchemaDto::FieldRows(),
            std::tuple{Field{"name", &T::Name, Presence::Always}, Field{"type", &T::Type, Presence::NotNullIfPresent},
                       Field{"isSingleton", &T::IsSingleton, Presence::NotNullIfPresent}});
    }
    ZAVUZOD_ALLOW_DEPRECATED_END
};

struct SynchronizeSchemaDto : UpsertSchemaDto {
    bool NoFieldDeletion = false;
    bool NoFieldRecreation = false;

    // From C++20 on, declaring this constructor keeps the struct from being an aggregate. If it
    // were one, `SynchronizeSchemaDto{}` would initialise the base from the caller's code, where
    // the protected base constructor is out of reach.
    SynchronizeSchemaDto() = default;

    static constexpr auto FieldRows() {
        using T = SynchronizeSchemaDto;
        // Eleven rows: the nine of the base and the two flags, which stay false unless the caller
        // sets them.
        return std::tuple_cat(
            UpsertSchemaDto::FieldRows(),
            std::tuple{Field{"noFieldDeletion", &T::NoFieldDeletion, Presence::NotNullIfPresent},
                       Field{"noFieldRecreation", &T::NoFieldRecreation, Presence::NotNullIfPresent}});
    }
};

// The seven schema properties again, standing on their own; only `validateOnPublish` is looser here.
struct UpdateSchemaDto {
    // These members mirror SchemaPropertiesDto with no link between the two types, so a property
    // added there does not turn up here by itself.
    std::optional<std::string> Label;
    std::optional<std::string> Hints;
    std::optional<std::string> ContentsSidebarUrl;
    std::optional<std::string> ContentSidebarUrl;
    std::optional<std::string> ContentEditorUrl;
    bool ValidateOnPublish = false;
    std::optional<std::vector<std::string>> Tags;

    static constexpr auto Fields() {
        using T = UpdateSchemaDto;
        return std::tuple{Field{"label", &T::Label, Presence::Optional},
                          Field{"hints", &T::Hints, Presence::Optional},
                          Field{"contentsSidebarUrl", &T::ContentsSidebarUrl, Presence::Optional},
                          Field{"contentSidebarUrl", &T::ContentSidebarUrl, Presence::Optional},
                          Field{"contentEditorUrl", &T::ContentEditorUrl, Presence::Optional},
                          Field{"validateOnPublish", &T::ValidateOnPublish, Presence::NotNullIfPresent},
                          Field{"tags", &T::Tags, Presence::Optional}};
    }
};

struct ChangeCategoryDto {
    // May stay unset: the row is Optional and no Required mark exists for it, unlike the names of
    // fields and schemas.
    std::optional<std::string> Name;

    static constexpr auto Fields() { return std::tuple{Field{"name", &ChangeCategoryDto::Name, Presence::Optional}}; }
};

struct ConfigureFieldRulesDto {
    std::optional<std::vector<FieldRuleDto>> FieldRules;

    static constexpr auto Fields() {
        return std::tuple{Field{"fieldRules", &ConfigureFieldRulesDto::FieldRules, Presence::Optional}};
    }
};

// ---- Validation marks, declared for callers and checked nowhere in the client

template <>
struct ValidationMarks<AddFieldDto> {
    // The element count is deduced, so a mark can be added or dropped without touching a number,
    // as long as the elements share one type. A member may carry several marks, as `name` does
    // here.
    static constexpr std::array values{ValidationMark::Required("name"),
                                       ValidationMark::Pattern("name", FieldRequestNamePattern),
                                       ValidationMark::Required("properties")};
};
template <>
struct ValidationMarks<UpdateFieldDto> {
    static constexpr std::array values{ValidationMark::Required("properties")};
};
template <>
struct ValidationMarks<ReorderFieldsDto> {
    static constexpr std::array values{ValidationMark::Required("fieldIds")};
};
template <>
struct ValidationMarks<UpsertSchemaFieldDto> {
    static constexpr std::array values{ValidationMark::Required("name"),
                                       ValidationMark::Pattern("name", FieldRequestNamePattern),
                                       ValidationMark::Required("properties")};
};
template <>
struct ValidationMarks<UpsertSchemaNestedFieldDto> {
    static constexpr std::array values{ValidationMark::Required("name"),
                                       ValidationMark::Pattern("name", FieldRequestNamePattern),
                                       ValidationMark::Required("properties")};
};
template <>
struct ValidationMarks<SchemaPropertiesDto> {
    // The same two limits are repeated for UpdateSchemaDto below. Change them together, or the two
    // ways of sending a label will state different lengths.
    static constexpr std::array values{ValidationMark::MaxLength("label", 100),
                                       ValidationMark::MaxLength("hints", 1000)};
};
template <>
struct ValidationMarks<FieldRuleDto> {
    static constexpr std::array values{ValidationMark::RequiredAllowEmpty("action"), ValidationMark::Required("field")};
};
template <>
struct ValidationMarks<SchemaDto> {
    // The strings repeat JSON names from `SchemaDto::FieldRows`, and nothing here makes the
    // compiler compare the two, so a renamed row needs its mark renamed by hand. `category`,
    // `version` and the two bools carry no mark.
    static constexpr std::array values{ValidationMark::RequiredAllowEmpty("id"),
                                       ValidationMark::Required("createdBy"),
                                       ValidationMark::Required("lastModifiedBy"),
                                       ValidationMark::Required("name"),
                                       ValidationMark::Pattern("name", SchemaNamePattern),
                                       ValidationMark::RequiredAllowEmpty("type"),
                                       ValidationMark::Required("properties"),
                                       ValidationMark::RequiredAllowEmpty("created"),
                                       ValidationMark::RequiredAllowEmpty("lastModified"),
                                       ValidationMark::Required("scripts"),
                                       ValidationMark::Required("previewUrls"),
                                       ValidationMark::Required("fieldsInLists"),
                                       ValidationMark::Required("fieldsInReferences"),
                                       ValidationMark::Required("fieldRules"),
                                       ValidationMark::Required("fields")};
};
template <>
struct ValidationMarks<SchemasDto> {
    static constexpr std::array values{ValidationMark::Required("items")};
};
template <>
struct ValidationMarks<CreateSchemaDto> {
    // Specialisations match the exact type, so marks are not inherited along with a base struct.
    // The limits for the nested properties are found under SchemaPropertiesDto.
    static constexpr std::array values{ValidationMark::Required("name"),
                                       ValidationMark::Pattern("name", SchemaNamePattern)};
};
template <>
struct ValidationMarks<UpdateSchemaDto> {
    static constexpr std::array values{ValidationMark::MaxLength("label", 100),
                                       ValidationMark::MaxLength("hints", 1000)};
};

}  // namespace Zavuzod::Morlo

// Placed after the end of Zavuzod::Morlo because a template of Platform::Contracts cannot be
// specialised from inside an unrelated namespace. It also has to precede any instantiation that
// would use it, and so stands above the codec lists.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::SchemaType> {
    static constexpr std::array<std::pair<Zavuzod::Morlo::SchemaType, std::string_view>, 3> values{
        {{Zavuzod::Morlo::SchemaType::Default, "Default"},
         {Zavuzod::Morlo::SchemaType::Singleton, "Singleton"},
         {Zavuzod::Morlo::SchemaType::Component, "Component"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::FieldRuleAction> {
    // The count is written out, unlike in the marks. A fourth pair with the 3 left alone does not
    // compile, but a 4 with three pairs does, and leaves a last entry that pairs Disable with an
    // empty name.
    static constexpr std::array<std::pair<Zavuzod::Morlo::FieldRuleAction, std::string_view>, 3> values{
        {{Zavuzod::Morlo::FieldRuleAction::Disable, "Disable"},
         {Zavuzod::Morlo::FieldRuleAction::Hide, "Hide"},
         {Zavuzod::Morlo::FieldRuleAction::Require, "Require"}}};
};

// The schema replies and requests are read and written in SchemaContracts.cpp only.
#define ZAVUZOD_SCHEMA_READ_CONTRACTS(X) \
    X(Zavuzod::Morlo::SchemaDto)         \
    X(Zavuzod::Morlo::SchemasDto)
// The entries follow each other without separators, so the macro passed as X has to end its own
// declaration. A type with a comma among its template arguments would be split in two by the
// preprocessor.
#define ZAVUZOD_SCHEMA_WRITE_CONTRACTS(X)      \
    X(Zavuzod::Morlo::CreateSchemaDto)         \
    X(Zavuzod::Morlo::UpdateSchemaDto)         \
    X(Zavuzod::Morlo::SynchronizeSchemaDto)    \
    X(Zavuzod::Morlo::ChangeCategoryDto)       \
    X(Zavuzod::Morlo::SchemaScriptsDto)        \
    X(Zavuzod::Morlo::ConfigureFieldRulesDto)  \
    X(Zavuzod::Morlo::OrderedMap<std::string>) \
    X(Zavuzod::Morlo::AddFieldDto)             \
    X(Zavuzod::Morlo::UpdateFieldDto)          \
    X(Zavuzod::Morlo::ReorderFieldsDto)        \
    X(Zavuzod::Morlo::ConfigureUIFieldsDto)

// Expanded in each source that includes this header, after the rows and enum names have been
// declared. SchemaContracts.cpp hands the same two lists to the instantiating macros, so a new
// entry in a list reaches both sides together.
ZAVUZOD_SCHEMA_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_SCHEMA_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
