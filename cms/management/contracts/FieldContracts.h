// The field-definition contracts: a schema's fields and nested fields, the field-properties family by "fieldType"
// with its thirteen subtypes (their own members after the base's), their editor and option enums, and the
// per-language default-value maps.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cms/management/contracts/ContractTypes.h"
#include "cms/management/core/JsonConversion.h"
#include "cms/management/core/SharedContracts.h"
#include "platform/json/DateTimeOffset.h"

namespace Zavuzod::Morlo {

// Models schema fields and their kind-specific settings as structs that describe themselves to a
// JSON codec through compile-time tables. A FieldDto or NestedFieldDto owns its settings through a
// shared pointer to FieldPropertiesDto, and the Family table at the end links a "fieldType" text
// to the concrete subtype behind that pointer. Each subtype's Fields() starts with the base's
// tuple and appends its own entries. Validation marks and enum names sit in separate template
// specialisations, so a new subtype, enumerator or renamed field has to be carried into the
// matching tables as well.
enum class AssetPreviewMode { ImageAndFileName = 0, Image = 1, FileName = 2 };
// Unknown is a real value, distinct from the empty optional that
// AssetsFieldPropertiesDto::ExpectedType starts with.
enum class AssetType { Unknown = 0, Image = 1, Audio = 2, Video = 3 };
enum class BooleanFieldEditor { Checkbox = 0, Toggle = 1 };
enum class DateTimeFieldEditor { Date = 0, DateTime = 1 };
// Used through an optional, so "no calculated default" is the empty state and needs no enumerator
// here.
enum class DateTimeCalculatedDefaultValue { Now = 0, Today = 1 };
enum class GeolocationFieldEditor { Map = 0 };
// The numbers belong to this enum alone: Dropdown is 2 here, 1 in ReferencesFieldEditor and 3 in
// StringFieldEditor. Casting between editor enums through int therefore changes the meaning.
enum class NumberFieldEditor { Input = 0, Radio = 1, Dropdown = 2, Stars = 3 };
enum class ReferencesFieldEditor { List = 0, Dropdown = 1, Tags = 2, Checkboxes = 3, Input = 4 };
enum class StringContentType { Unspecified = 0, Html = 1, Markdown = 2 };
// Input is 0 and is what a new StringFieldPropertiesDto starts with. Html and Markdown also occur
// in StringContentType, where Html is 1 rather than 4, so the two enums must be converted by name
// and not by number.
enum class StringFieldEditor {
    Input = 0,
    Color = 1,
    Markdown = 2,
    Dropdown = 3,
    Html = 4,
    Radio = 5,
    RichText = 6,
    Slug = 7,
    StockPhoto = 8,
    TextArea = 9
};
// Shares its three names with ReferencesFieldEditor but not their numbers: Tags is 0 here and 2
// there, Checkboxes is 1 here and 3 there.
enum class TagsFieldEditor { Tags = 0, Checkboxes = 1, Dropdown = 2 };
enum class UIFieldEditor { Separator = 0 };

// Per-language values, keyed by language code.
struct LocalizedValueOfString : OrderedMap<std::string> {
    using OrderedMap<std::string>::OrderedMap;
};
// The optional inside the map separates two cases: a language whose key is missing, and a language
// that is listed with no value. Both differ from a language set to false.
struct LocalizedValueOfNullableBoolean : OrderedMap<std::optional<bool>> {
    using OrderedMap<std::optional<bool>>::OrderedMap;
};
// As with the boolean map, a language can be listed without a number, which is not the same as
// listing it with 0.
struct LocalizedValueOfNullableDouble : OrderedMap<std::optional<double>> {
    using OrderedMap<std::optional<double>>::OrderedMap;
};
// The value is a DateTimeOffset or empty, so a language can be listed without a point in time.
struct LocalizedValueOfNullableInstant : OrderedMap<std::optional<DateTimeOffset>> {
    using OrderedMap<std::optional<DateTimeOffset>>::OrderedMap;
};
// The list itself is not optional, so a listed language holds at least an empty list. Being a
// separate struct rather than an alias, it is a distinct type for overloads and template
// specialisations, and the inherited constructors keep it as easy to build as the map it extends.
struct LocalizedValueOfReadonlyListOfString : OrderedMap<std::vector<std::string>> {
    using OrderedMap<std::vector<std::string>>::OrderedMap;
};

// The properties every field kind has; a plain instance is a valid value of its own.
struct FieldPropertiesDto {
    // Limited to 100 by the validation marks further down, which refer to it by its wire name
    // "label".
    std::optional<std::string> Label;
    std::optional<std::string> Hints;
    std::optional<std::string> Placeholder;
    // The three flags are plain bools that start as false, so code that reads them cannot tell a
    // value that was set to false from one that was left alone.
    bool IsRequired = false;
    bool IsRequiredOnPublish = false;
    bool IsHalfWidth = false;
    std::optional<std::string> EditorUrl;
    // An optional list has three states: not set, set but empty, and filled. Code that copies or
    // edits it should keep the first two apart, since they are different values of the member.
    std::optional<std::vector<std::string>> Tags;

    // Makes the family polymorphic: dynamic_cast and typeid can find the subtype behind a
    // FieldPropertiesDto pointer, and deleting through such a pointer runs the subtype's
    // destructor. Declaring it also suppresses the implicit move operations of this struct, so a
    // move of the base part copies its strings and its list.
    virtual ~FieldPropertiesDto() = default;

    // Static and not virtual, so the result depends on the type named in the call and not on the
    // object: FieldPropertiesDto::Fields() gives these eight entries even when the object is a
    // subtype. Code that holds a base pointer has to find the concrete type first.
    static constexpr auto Fields() {
        using T = FieldPropertiesDto;
        // The marks follow the member types: what can be empty is Optional, and the bools, which
        // have no null state, are NotNullIfPresent. The subtypes below keep the same pairing, so
        // changing a member to or from std::optional calls for a change of its mark.
        return std::tuple{Field{"label", &T::Label, Presence::Optional},
                          Field{"hints", &T::Hints, Presence::Optional},
                          Field{"placeholder", &T::Placeholder, Presence::Optional},
                          Field{"isRequired", &T::IsRequired, Presence::NotNullIfPresent},
                          Field{"isRequiredOnPublish", &T::IsRequiredOnPublish, Presence::NotNullIfPresent},
                          Field{"isHalfWidth", &T::IsHalfWidth, Presence::NotNullIfPresent},
                          Field{"editorUrl", &T::EditorUrl, Presence::Optional},
                          Field{"tags", &T::Tags, Presence::Optional}};
    }
};

// Holds the settings of the array kind. The limits are optional ints, so an unset limit is
// different from a limit of 0.
struct ArrayFieldPropertiesDto : FieldPropertiesDto {
    std::optional<int> MinItems;
    std::optional<int> MaxItems;
    std::optional<std::vector<std::string>> UniqueFields;

    // Hides the base's Fields() of the same name. Without it the struct would still compile, but
    // the inherited version would answer with the eight base entries and these three would be
    // missing from the table; with it the tuple has eleven entries, the base's first.
    static constexpr auto Fields() {
        using T = ArrayFieldPropertiesDto;
        // The base entries hold pointers to members of FieldPropertiesDto and these hold pointers
        // to members of the subtype. Both can be applied to a subtype object, which is why one
        // tuple can mix them.
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"minItems", &T::MinItems, Presence::Optional},
                                         Field{"maxItems", &T::MaxItems, Presence::Optional},
                                         Field{"uniqueFields", &T::UniqueFields, Presence::Optional}});
    }
};

struct AssetsFieldPropertiesDto : FieldPropertiesDto {
    // Starts as the zero enumerator, as the other enum members in this family that are not
    // optional do, so a new object has a defined choice before anything is decoded into it.
    AssetPreviewMode PreviewMode = AssetPreviewMode::ImageAndFileName;
    // Kept beside DefaultValue as a separate member: this one holds a list per language, the other
    // a single list. The struct does not merge them or give one precedence.
    std::optional<LocalizedValueOfReadonlyListOfString> DefaultValues;
    std::optional<std::vector<std::string>> DefaultValue;
    std::optional<std::string> FolderId;
    std::optional<std::string> PreviewFormat;
    std::optional<int> MinItems;
    std::optional<int> MaxItems;
    // Each limit from here to MaxHeight is independent and may be unset on its own, for example a
    // minimum with no maximum.
    std::optional<int> MinSize;
    std::optional<int> MaxSize;
    std::optional<int> MinWidth;
    std::optional<int> MaxWidth;
    std::optional<int> MinHeight;
    std::optional<int> MaxHeight;
    std::optional<int> AspectWidth;
    std::optional<int> AspectHeight;
    // Optional on top of an enum that has Unknown, so "not set" and "set to Unknown" are two
    // states. A test against AssetType::Unknown does not cover the empty optional.
    std::optional<AssetType> ExpectedType;
    bool ResolveFirst = false;
    // Still listed in Fields() together with ResolveImage, so both keep their place in the JSON.
    // Nothing here copies them to or from ExpectedType and ResolveFirst: setting the old member
    // leaves the new one unchanged, and the reverse.
    [[deprecated("Use 'expectedType' field now")]] bool MustBeImage = false;
    [[deprecated("Use 'resolveFirst' field now")]] bool ResolveImage = false;
    std::optional<std::vector<std::string>> AllowedExtensions;
    bool AllowDuplicates = false;

    // Opens a region in which the two deprecated members may be used. The special member functions
    // are written out so that their definitions fall inside it; generated implicitly, they would
    // touch those members from wherever the struct is first created, copied or moved.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    AssetsFieldPropertiesDto() = default;
    AssetsFieldPropertiesDto(const AssetsFieldPropertiesDto&) = default;
    // Moves this struct's own strings and lists. The base part is copied instead, because
    // FieldPropertiesDto has no move operations, so the base members of the source keep their
    // values.
    AssetsFieldPropertiesDto(AssetsFieldPropertiesDto&&) = default;
    AssetsFieldPropertiesDto& operator=(const AssetsFieldPropertiesDto&) = default;
    AssetsFieldPropertiesDto& operator=(AssetsFieldPropertiesDto&&) = default;
    // Has to be declared with the others for the same reason as the region around it. Since a
    // declared destructor would suppress the implicit moves, the two move operations above must
    // stay declared too.
    ~AssetsFieldPropertiesDto() override = default;

    // Adds 21 entries to the base's eight, 29 in total. It takes the addresses of MustBeImage and
    // ResolveImage, which counts as a use of deprecated members, so it has to stay before the end
    // of the region.
    static constexpr auto Fields() {
        using T = AssetsFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"previewMode", &T::PreviewMode, Presence::NotNullIfPresent},
                                         Field{"defaultValues", &T::DefaultValues, Presence::Optional},
                                         Field{"defaultValue", &T::DefaultValue, Presence::Optional},
                                         Field{"folderId", &T::FolderId, Presence::Optional},
                                         Field{"previewFormat", &T::PreviewFormat, Presence::Optional},
                                         Field{"minItems", &T::MinItems, Presence::Optional},
                                         Field{"maxItems", &T::MaxItems, Presence::Optional},
                                         Field{"minSize", &T::MinSize, Presence::Optional},
                                         Field{"maxSize", &T::MaxSize, Presence::Optional},
                                         Field{"minWidth", &T::MinWidth, Presence::Optional},
                                         Field{"maxWidth", &T::MaxWidth, Presence::Optional},
                                         Field{"minHeight", &T::MinHeight, Presence::Optional},
                                         Field{"maxHeight", &T::MaxHeight, Presence::Optional},
                                         Field{"aspectWidth", &T::AspectWidth, Presence::Optional},
                                         Field{"aspectHeight", &T::AspectHeight, Presence::Optional},
                                         Field{"expectedType", &T::ExpectedType, Presence::Optional},
                                         Field{"resolveFirst", &T::ResolveFirst, Presence::NotNullIfPresent},
                                         Field{"mustBeImage", &T::MustBeImage, Presence::NotNullIfPresent},
                                         Field{"resolveImage", &T::ResolveImage, Presence::NotNullIfPresent},
                                         Field{"allowedExtensions", &T::AllowedExtensions, Presence::Optional},
                                         Field{"allowDuplicates", &T::AllowDuplicates, Presence::NotNullIfPresent}});
    }
    // Closes the region after the last use of the deprecated members inside the struct; code
    // elsewhere that names them still gets the usual diagnostic.
    ZAVUZOD_ALLOW_DEPRECATED_END
};

struct BooleanFieldPropertiesDto : FieldPropertiesDto {
    std::optional<LocalizedValueOfNullableBoolean> DefaultValues;
    // Three states: empty for no default, or an explicit true or false. Testing the optional
    // itself asks whether a default exists, not whether it is true; the value needs a dereference.
    std::optional<bool> DefaultValue;
    bool InlineEditable = false;
    BooleanFieldEditor Editor = BooleanFieldEditor::Checkbox;

    static constexpr auto Fields() {
        using T = BooleanFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"defaultValues", &T::DefaultValues, Presence::Optional},
                                         Field{"defaultValue", &T::DefaultValue, Presence::Optional},
                                         Field{"inlineEditable", &T::InlineEditable, Presence::NotNullIfPresent},
                                         Field{"editor", &T::Editor, Presence::NotNullIfPresent}});
    }
};

// Refers to schemas by id strings and not by objects, so the struct does not own or load the
// schemas it names. The plural ComponentsFieldPropertiesDto below is a separate kind with item
// limits, and neither derives from the other.
struct ComponentFieldPropertiesDto : FieldPropertiesDto {
    std::optional<std::vector<std::string>> SchemaIds;

    static constexpr auto Fields() {
        using T = ComponentFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"schemaIds", &T::SchemaIds, Presence::Optional}});
    }
};

struct ComponentsFieldPropertiesDto : FieldPropertiesDto {
    std::optional<int> MinItems;
    std::optional<int> MaxItems;
    // Same name and type as in the singular component kind, but declared separately, so a change
    // to one does not carry over to the other.
    std::optional<std::vector<std::string>> SchemaIds;
    std::optional<std::vector<std::string>> UniqueFields;

    static constexpr auto Fields() {
        using T = ComponentsFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"minItems", &T::MinItems, Presence::Optional},
                                         Field{"maxItems", &T::MaxItems, Presence::Optional},
                                         Field{"schemaIds", &T::SchemaIds, Presence::Optional},
                                         Field{"uniqueFields", &T::UniqueFields, Presence::Optional}});
    }
};

// Dates are held as DateTimeOffset values, not as text; Format is a separate string that the
// struct does not apply to them.
struct DateTimeFieldPropertiesDto : FieldPropertiesDto {
    std::optional<LocalizedValueOfNullableInstant> DefaultValues;
    std::optional<DateTimeOffset> DefaultValue;
    std::optional<DateTimeOffset> MaxValue;
    std::optional<DateTimeOffset> MinValue;
    std::optional<std::string> Format;
    DateTimeFieldEditor Editor = DateTimeFieldEditor::Date;
    // Separate from DefaultValue and DefaultValues, so all three can be filled at once. The struct
    // stores them as given and does not choose between them.
    std::optional<DateTimeCalculatedDefaultValue> CalculatedDefaultValue;

    static constexpr auto Fields() {
        using T = DateTimeFieldPropertiesDto;
        return std::tuple_cat(
            FieldPropertiesDto::Fields(),
            std::tuple{Field{"defaultValues", &T::DefaultValues, Presence::Optional},
                       Field{"defaultValue", &T::DefaultValue, Presence::Optional},
                       Field{"maxValue", &T::MaxValue, Presence::Optional},
                       Field{"minValue", &T::MinValue, Presence::Optional},
                       Field{"format", &T::Format, Presence::Optional},
                       Field{"editor", &T::Editor, Presence::NotNullIfPresent},
                       Field{"calculatedDefaultValue", &T::CalculatedDefaultValue, Presence::Optional}});
    }
};

// Has an editor enum with one value, so Editor is Map in a new object. The member still gets an
// entry of its own in the field table, which a second enumerator could use without a change of
// shape.
struct GeolocationFieldPropertiesDto : FieldPropertiesDto {
    GeolocationFieldEditor Editor = GeolocationFieldEditor::Map;

    static constexpr auto Fields() {
        using T = GeolocationFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"editor", &T::Editor, Presence::NotNullIfPresent}});
    }
};

// Keeps the schema as one plain string, with no parsing at this level. The wire name is
// "graphQLSchema", with a small first letter and the rest of the capitals kept.
struct JsonFieldPropertiesDto : FieldPropertiesDto {
    std::optional<std::string> GraphQLSchema;

    static constexpr auto Fields() {
        using T = JsonFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"graphQLSchema", &T::GraphQLSchema, Presence::Optional}});
    }
};

struct NumberFieldPropertiesDto : FieldPropertiesDto {
    std::optional<LocalizedValueOfNullableDouble> DefaultValues;
    // Optional, so a default of 0 is different from no default. The same holds for the two bounds
    // below it.
    std::optional<double> DefaultValue;
    std::optional<double> MaxValue;
    std::optional<double> MinValue;
    // Elements are doubles. Looking a value up by equality works for numbers with the same binary
    // form, while a computed one such as 0.1 + 0.2 does not equal a listed 0.3.
    std::optional<std::vector<double>> AllowedValues;
    bool IsUnique = false;
    bool InlineEditable = false;
    NumberFieldEditor Editor = NumberFieldEditor::Input;

    static constexpr auto Fields() {
        using T = NumberFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"defaultValues", &T::DefaultValues, Presence::Optional},
                                         Field{"defaultValue", &T::DefaultValue, Presence::Optional},
                                         Field{"maxValue", &T::MaxValue, Presence::Optional},
                                         Field{"minValue", &T::MinValue, Presence::Optional},
                                         Field{"allowedValues", &T::AllowedValues, Presence::Optional},
                                         Field{"isUnique", &T::IsUnique, Presence::NotNullIfPresent},
                                         Field{"inlineEditable", &T::InlineEditable, Presence::NotNullIfPresent},
                                         Field{"editor", &T::Editor, Presence::NotNullIfPresent}});
    }
};

// Holds references as id strings. Its default members have the same types as those of the assets
// and tags kinds, but the base does not declare them, so code that works on defaults must know the
// concrete subtype.
struct ReferencesFieldPropertiesDto : FieldPropertiesDto {
    std::optional<LocalizedValueOfReadonlyListOfString> DefaultValues;
    std::optional<std::vector<std::string>> DefaultValue;
    std::optional<int> MinItems;
    std::optional<int> MaxItems;
    bool AllowDuplicates = false;
    bool ResolveReference = false;
    bool MustBePublished = false;
    ReferencesFieldEditor Editor = ReferencesFieldEditor::List;
    std::optional<std::vector<std::string>> SchemaIds;

    static constexpr auto Fields() {
        using T = ReferencesFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"defaultValues", &T::DefaultValues, Presence::Optional},
                                         Field{"defaultValue", &T::DefaultValue, Presence::Optional},
                                         Field{"minItems", &T::MinItems, Presence::Optional},
                                         Field{"maxItems", &T::MaxItems, Presence::Optional},
                                         Field{"allowDuplicates", &T::AllowDuplicates, Presence::NotNullIfPresent},
                                         Field{"resolveReference", &T::ResolveReference, Presence::NotNullIfPresent},
                                         Field{"mustBePublished", &T::MustBePublished, Presence::NotNullIfPresent},
                                         Field{"editor", &T::Editor, Presence::NotNullIfPresent},
                                         Field{"schemaIds", &T::SchemaIds, Presence::Optional}});
    }
};

// Has three separate pairs of limits, for length, characters and words. They are stored side by
// side with no conversion between them, and any of the six may be empty while the others are set.
struct StringFieldPropertiesDto : FieldPropertiesDto {
    std::optional<LocalizedValueOfString> DefaultValues;
    std::optional<std::string> DefaultValue;
    // Held as text; this struct does not compile or test it. PatternMessage is independent and may
    // be set without a pattern.
    std::optional<std::string> Pattern;
    std::optional<std::string> PatternMessage;
    std::optional<std::string> FolderId;
    std::optional<int> MinLength;
    std::optional<int> MaxLength;
    std::optional<int> MinCharacters;
    std::optional<int> MaxCharacters;
    std::optional<int> MinWords;
    std::optional<int> MaxWords;
    std::optional<std::vector<std::string>> AllowedValues;
    std::optional<std::vector<std::string>> SchemaIds;
    bool IsUnique = false;
    bool IsEmbeddable = false;
    bool InlineEditable = false;
    bool CreateEnum = false;
    // Independent of Editor: choosing the Html or Markdown editor does not change the content
    // type, which stays Unspecified until it is set.
    StringContentType ContentType = StringContentType::Unspecified;
    StringFieldEditor Editor = StringFieldEditor::Input;

    // Adds 19 entries to the base's eight, 27 in total. The tuple is matched to members by pointer
    // and not by position in the struct, so a new member stays out of the table until it has a
    // line here.
    static constexpr auto Fields() {
        using T = StringFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"defaultValues", &T::DefaultValues, Presence::Optional},
                                         Field{"defaultValue", &T::DefaultValue, Presence::Optional},
                                         Field{"pattern", &T::Pattern, Presence::Optional},
                                         Field{"patternMessage", &T::PatternMessage, Presence::Optional},
                                         Field{"folderId", &T::FolderId, Presence::Optional},
                                         Field{"minLength", &T::MinLength, Presence::Optional},
                                         Field{"maxLength", &T::MaxLength, Presence::Optional},
                                         Field{"minCharacters", &T::MinCharacters, Presence::Optional},
                                         Field{"maxCharacters", &T::MaxCharacters, Presence::Optional},
                                         Field{"minWords", &T::MinWords, Presence::Optional},
                                         Field{"maxWords", &T::MaxWords, Presence::Optional},
                                         Field{"allowedValues", &T::AllowedValues, Presence::Optional},
                                         Field{"schemaIds", &T::SchemaIds, Presence::Optional},
                                         Field{"isUnique", &T::IsUnique, Presence::NotNullIfPresent},
                                         Field{"isEmbeddable", &T::IsEmbeddable, Presence::NotNullIfPresent},
                                         Field{"inlineEditable", &T::InlineEditable, Presence::NotNullIfPresent},
                                         Field{"createEnum", &T::CreateEnum, Presence::NotNullIfPresent},
                                         Field{"contentType", &T::ContentType, Presence::NotNullIfPresent},
                                         Field{"editor", &T::Editor, Presence::NotNullIfPresent}});
    }
};

struct TagsFieldPropertiesDto : FieldPropertiesDto {
    std::optional<LocalizedValueOfReadonlyListOfString> DefaultValues;
    std::optional<std::vector<std::string>> DefaultValue;
    std::optional<int> MinItems;
    std::optional<int> MaxItems;
    // A string list as in StringFieldPropertiesDto, but declared separately there and here, as is
    // CreateEnum. Shared code has to handle both types.
    std::optional<std::vector<std::string>> AllowedValues;
    bool CreateEnum = false;
    TagsFieldEditor Editor = TagsFieldEditor::Tags;

    static constexpr auto Fields() {
        using T = TagsFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"defaultValues", &T::DefaultValues, Presence::Optional},
                                         Field{"defaultValue", &T::DefaultValue, Presence::Optional},
                                         Field{"minItems", &T::MinItems, Presence::Optional},
                                         Field{"maxItems", &T::MaxItems, Presence::Optional},
                                         Field{"allowedValues", &T::AllowedValues, Presence::Optional},
                                         Field{"createEnum", &T::CreateEnum, Presence::NotNullIfPresent},
                                         Field{"editor", &T::Editor, Presence::NotNullIfPresent}});
    }
};

// Adds one editor choice to the base settings and declares no default value members, unlike most
// of the other kinds.
struct UIFieldPropertiesDto : FieldPropertiesDto {
    UIFieldEditor Editor = UIFieldEditor::Separator;

    static constexpr auto Fields() {
        using T = UIFieldPropertiesDto;
        return std::tuple_cat(FieldPropertiesDto::Fields(),
                              std::tuple{Field{"editor", &T::Editor, Presence::NotNullIfPresent}});
    }
};

// A field inside an array field: no partitioning and no nested fields of its own.
struct NestedFieldDto : Resource {
    std::int64_t FieldId = 0;
    std::optional<std::string> Name;
    bool IsHidden = false;
    bool IsLocked = false;
    bool IsDisabled = false;
    // Held by pointer because a member of type FieldPropertiesDto would slice a subtype down to
    // its base part. A new object gets a fresh plain instance, so the pointer starts non-null, but
    // it can be reset, and it is null after a move. Copying the field copies the pointer: both
    // copies then share one settings object, and an edit through one shows in the other. Assign a
    // new object to change one copy alone or to change the kind.
    std::shared_ptr<FieldPropertiesDto> Properties = std::make_shared<FieldPropertiesDto>();

    // Repeats entries of FieldDto rather than sharing them, since both structs extend Resource and
    // not each other. A change to a common entry has to be made in both tables.
    static constexpr auto Fields() {
        using T = NestedFieldDto;
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"fieldId", &T::FieldId, Presence::Always},
                                                             Field{"name", &T::Name, Presence::Always},
                                                             Field{"isHidden", &T::IsHidden, Presence::Always},
                                                             Field{"isLocked", &T::IsLocked, Presence::Always},
                                                             Field{"isDisabled", &T::IsDisabled, Presence::Always},
                                                             Field{"properties", &T::Properties, Presence::Always}});
    }
};

// One field of a schema.
struct FieldDto : Resource {
    std::int64_t FieldId = 0;
    std::optional<std::string> Name;
    bool IsHidden = false;
    bool IsLocked = false;
    bool IsDisabled = false;
    // Marked Presence::Always even though the member can be empty, unlike Nested, which is marked
    // Optional.
    std::optional<std::string> Partitioning;
    // Has the same sharing rule as in NestedFieldDto: copies of a field point to one settings
    // object until one of them is given a new pointer.
    std::shared_ptr<FieldPropertiesDto> Properties = std::make_shared<FieldPropertiesDto>();
    // Elements are NestedFieldDto, which has no such list, so nesting stops at one level and code
    // that walks the fields needs no recursion. An unset list and an empty one are different
    // states.
    std::optional<std::vector<NestedFieldDto>> Nested;

    static constexpr auto Fields() {
        using T = FieldDto;
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"fieldId", &T::FieldId, Presence::Always},
                                                             Field{"name", &T::Name, Presence::Always},
                                                             Field{"isHidden", &T::IsHidden, Presence::Always},
                                                             Field{"isLocked", &T::IsLocked, Presence::Always},
                                                             Field{"isDisabled", &T::IsDisabled, Presence::Always},
                                                             Field{"partitioning", &T::Partitioning, Presence::Always},
                                                             Field{"properties", &T::Properties, Presence::Always},
                                                             Field{"nested", &T::Nested, Presence::Optional}});
    }
};

// Allows groups of small letters and digits joined by single hyphens. "title" and "my-field-2"
// match; "Title", "my--field", "-a", "a-" and the empty string do not. The raw string keeps the
// backslash as written, and the constant must come before the marks that use it.
inline constexpr std::string_view FieldNamePattern = R"(^[a-z0-9]+(\-[a-z0-9]+)*$)";

// The subtypes inherit this table through the constrained specialisation below, so a changed limit
// applies to them too. That specialisation excludes FieldPropertiesDto itself because derived_from
// also holds for a class and itself.
template <>
struct ValidationMarks<FieldPropertiesDto> {
    // Marks are tied to fields by wire name, not by member pointer, so the compiler does not
    // notice when a name in Fields() changes and the one here does not. The array takes its length
    // from the number of marks.
    static constexpr std::array values{ValidationMark::MaxLength("label", 100),
                                       ValidationMark::MaxLength("hints", 1000),
                                       ValidationMark::MaxLength("placeholder", 100)};
};
// The subtypes declare no marks of their own beyond the base's.
template <class T>
requires(std::derived_from<T, FieldPropertiesDto> && !std::same_as<T, FieldPropertiesDto>) struct ValidationMarks<T>
    : ValidationMarks<FieldPropertiesDto> {
};
// Covers the field's own name. The limits on label, hints and placeholder belong to the object
// behind Properties and are declared with that type.
template <>
struct ValidationMarks<FieldDto> {
    static constexpr std::array values{ValidationMark::Pattern("name", FieldNamePattern)};
};
// Needs its own specialisation because NestedFieldDto is not derived from FieldDto; using the
// shared constant keeps the two name rules the same.
template <>
struct ValidationMarks<NestedFieldDto> {
    static constexpr std::array values{ValidationMark::Pattern("name", FieldNamePattern)};
};

}  // namespace Zavuzod::Morlo

// These specialisations stand at global scope because a specialisation must be declared in a
// namespace that encloses its template, and Zavuzod::Morlo does not enclose Platform::Contracts.
// They must also be visible before anything instantiates the tables for these enums.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::AssetPreviewMode> {
    // The size is written out and has to follow the enum. With 4 and three entries the last pair
    // would be zero-filled, giving ImageAndFileName a second entry with an empty name; with 2 the
    // code would not compile.
    static constexpr std::array<std::pair<Zavuzod::Morlo::AssetPreviewMode, std::string_view>, 3> values{
        {{Zavuzod::Morlo::AssetPreviewMode::ImageAndFileName, "ImageAndFileName"},
         {Zavuzod::Morlo::AssetPreviewMode::Image, "Image"},
         {Zavuzod::Morlo::AssetPreviewMode::FileName, "FileName"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::AssetType> {
    // Includes Unknown, so that value has a text of its own like the other three.
    static constexpr std::array<std::pair<Zavuzod::Morlo::AssetType, std::string_view>, 4> values{
        {{Zavuzod::Morlo::AssetType::Unknown, "Unknown"},
         {Zavuzod::Morlo::AssetType::Image, "Image"},
         {Zavuzod::Morlo::AssetType::Audio, "Audio"},
         {Zavuzod::Morlo::AssetType::Video, "Video"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::BooleanFieldEditor> {
    static constexpr std::array<std::pair<Zavuzod::Morlo::BooleanFieldEditor, std::string_view>, 2> values{
        {{Zavuzod::Morlo::BooleanFieldEditor::Checkbox, "Checkbox"},
         {Zavuzod::Morlo::BooleanFieldEditor::Toggle, "Toggle"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::DateTimeFieldEditor> {
    static constexpr std::array<std::pair<Zavuzod::Morlo::DateTimeFieldEditor, std::string_view>, 2> values{
        {{Zavuzod::Morlo::DateTimeFieldEditor::Date, "Date"},
         {Zavuzod::Morlo::DateTimeFieldEditor::DateTime, "DateTime"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::DateTimeCalculatedDefaultValue> {
    // The table covers the enumerators alone; the empty state of the optional that holds this enum
    // has no entry.
    static constexpr std::array<std::pair<Zavuzod::Morlo::DateTimeCalculatedDefaultValue, std::string_view>, 2> values{
        {{Zavuzod::Morlo::DateTimeCalculatedDefaultValue::Now, "Now"},
         {Zavuzod::Morlo::DateTimeCalculatedDefaultValue::Today, "Today"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::GeolocationFieldEditor> {
    // Even one entry needs the three brace levels: the std::array, the built-in array inside it,
    // and the pair.
    static constexpr std::array<std::pair<Zavuzod::Morlo::GeolocationFieldEditor, std::string_view>, 1> values{
        {{Zavuzod::Morlo::GeolocationFieldEditor::Map, "Map"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::NumberFieldEditor> {
    static constexpr std::array<std::pair<Zavuzod::Morlo::NumberFieldEditor, std::string_view>, 4> values{
        {{Zavuzod::Morlo::NumberFieldEditor::Input, "Input"},
         {Zavuzod::Morlo::NumberFieldEditor::Radio, "Radio"},
         {Zavuzod::Morlo::NumberFieldEditor::Dropdown, "Dropdown"},
         {Zavuzod::Morlo::NumberFieldEditor::Stars, "Stars"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::ReferencesFieldEditor> {
    // Pairs value and text explicitly, so the order of the lines does not decide which name a
    // value gets. It follows the enum to make a missing entry easy to spot.
    static constexpr std::array<std::pair<Zavuzod::Morlo::ReferencesFieldEditor, std::string_view>, 5> values{
        {{Zavuzod::Morlo::ReferencesFieldEditor::List, "List"},
         {Zavuzod::Morlo::ReferencesFieldEditor::Dropdown, "Dropdown"},
         {Zavuzod::Morlo::ReferencesFieldEditor::Tags, "Tags"},
         {Zavuzod::Morlo::ReferencesFieldEditor::Checkboxes, "Checkboxes"},
         {Zavuzod::Morlo::ReferencesFieldEditor::Input, "Input"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::StringContentType> {
    // Shares the texts "Html" and "Markdown" with the string editor table. Lookups stay apart
    // because the enum type selects the specialisation.
    static constexpr std::array<std::pair<Zavuzod::Morlo::StringContentType, std::string_view>, 3> values{
        {{Zavuzod::Morlo::StringContentType::Unspecified, "Unspecified"},
         {Zavuzod::Morlo::StringContentType::Html, "Html"},
         {Zavuzod::Morlo::StringContentType::Markdown, "Markdown"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::StringFieldEditor> {
    // Holds ten entries for the values 0 to 9. A new editor needs an enumerator, a line here and a
    // larger size.
    static constexpr std::array<std::pair<Zavuzod::Morlo::StringFieldEditor, std::string_view>, 10> values{
        {{Zavuzod::Morlo::StringFieldEditor::Input, "Input"},
         {Zavuzod::Morlo::StringFieldEditor::Color, "Color"},
         {Zavuzod::Morlo::StringFieldEditor::Markdown, "Markdown"},
         {Zavuzod::Morlo::StringFieldEditor::Dropdown, "Dropdown"},
         {Zavuzod::Morlo::StringFieldEditor::Html, "Html"},
         {Zavuzod::Morlo::StringFieldEditor::Radio, "Radio"},
         {Zavuzod::Morlo::StringFieldEditor::RichText, "RichText"},
         {Zavuzod::Morlo::StringFieldEditor::Slug, "Slug"},
         {Zavuzod::Morlo::StringFieldEditor::StockPhoto, "StockPhoto"},
         {Zavuzod::Morlo::StringFieldEditor::TextArea, "TextArea"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::TagsFieldEditor> {
    // "Tags" here names an editor; the same text in the Family table below names a field kind, and
    // the two are unrelated.
    static constexpr std::array<std::pair<Zavuzod::Morlo::TagsFieldEditor, std::string_view>, 3> values{
        {{Zavuzod::Morlo::TagsFieldEditor::Tags, "Tags"},
         {Zavuzod::Morlo::TagsFieldEditor::Checkboxes, "Checkboxes"},
         {Zavuzod::Morlo::TagsFieldEditor::Dropdown, "Dropdown"}}};
};
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::UIFieldEditor> {
    static constexpr std::array<std::pair<Zavuzod::Morlo::UIFieldEditor, std::string_view>, 1> values{
        {{Zavuzod::Morlo::UIFieldEditor::Separator, "Separator"}}};
};

// Connects the base type with its thirteen subtypes. A new kind needs a struct derived from
// FieldPropertiesDto with its own Fields(), and an entry here; its validation marks come from the
// base without further work.
template <>
struct Platform::Contracts::Family<Zavuzod::Morlo::FieldPropertiesDto> {
    // The discriminator is not a member of FieldPropertiesDto and does not appear in any Fields()
    // tuple, so the kind is known from the C++ type and cannot disagree with a stored copy.
    static constexpr std::string_view discriminator = "fieldType";
    // Stands for a plain base instance, which is what Properties starts with. It is the full type
    // name, while the subtypes below use short names such as "Array".
    static constexpr std::string_view baseName = "FieldPropertiesDto";
    // A tuple and not an array, because each entry has a different type: the template argument
    // carries the subtype at compile time and the string carries its text. The names must stay
    // distinct, and some are close: "Component" and "Components" differ by one letter and select
    // different structs.
    static constexpr auto subtypes = std::tuple{
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ArrayFieldPropertiesDto>{"Array"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::AssetsFieldPropertiesDto>{"Assets"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::BooleanFieldPropertiesDto>{"Boolean"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ComponentFieldPropertiesDto>{"Component"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ComponentsFieldPropertiesDto>{"Components"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::DateTimeFieldPropertiesDto>{"DateTime"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::GeolocationFieldPropertiesDto>{"Geolocation"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::JsonFieldPropertiesDto>{"Json"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::NumberFieldPropertiesDto>{"Number"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::ReferencesFieldPropertiesDto>{"References"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::StringFieldPropertiesDto>{"String"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::TagsFieldPropertiesDto>{"Tags"},
        Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::UIFieldPropertiesDto>{"UI"}};
};
