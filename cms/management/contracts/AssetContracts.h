// The assets and asset-folder contracts: assets and pages of them, folders and folder listings, and the request
// contracts that annotate, move and bulk-change assets, create, rename and move folders and rename a tag.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cms/management/contracts/FieldContracts.h"
#include "cms/management/core/JsonConversion.h"
#include "cms/management/core/SharedContracts.h"
#include "platform/json/DateTimeOffset.h"

namespace Zavuzod::Morlo {

// The wire texts of these values are in the EnumNames table at the end of the header, so a new
// value needs a row there as well.
enum class BulkUpdateAssetType { Annotate = 0, Move = 1, Delete = 2 };

// The asset holds this as an optional, so there are two levels to test: the object itself, then
// the text in it.
struct AssetMeta {
    std::optional<std::string> IsDuplicate;  // a text, not a bool, on the wire

    static constexpr auto Fields() {
        return std::tuple{Field{"isDuplicate", &AssetMeta::IsDuplicate, Presence::Always}};
    }
};

// The returned form of an asset, also used as the element of AssetsDto. Many texts are optional in
// C++ even where their row says Always, so check before dereferencing.
struct AssetDto : Resource {
    std::optional<std::string> Id;
    std::optional<std::string> ParentId;
    std::optional<std::string> FileName;
    std::optional<std::string> FileHash;
    bool IsProtected = false;
    std::optional<std::string> Slug;
    std::optional<std::string> MimeType;
    std::optional<std::string> FileType;
    std::optional<std::string> MetadataText;
    std::optional<std::string> EditToken;
    // Starts as an empty map, while Tags below starts unset; on a fresh asset the first can be
    // filled at once and the second has to be created first.
    std::optional<OrderedMap<Json>> Metadata = OrderedMap<Json>{};
    std::optional<std::vector<std::string>> Tags;
    std::int64_t FileSize = 0;
    std::int64_t FileVersion = 0;
    // Starts as Unknown, so a default-built asset does not pass for a real kind.
    AssetType Type = AssetType::Unknown;
    std::optional<std::string> CreatedBy;
    std::optional<std::string> LastModifiedBy;
    DateTimeOffset Created;
    DateTimeOffset LastModified;
    std::int64_t Version = 0;
    // Spelled exactly like its wire name, unlike the other members.
    std::optional<AssetMeta> _meta;
    // Reading this or the two pixel sizes from other code draws a deprecation warning that names
    // the replacement field.
    [[deprecated("Use 'type' field now.")]] bool IsImage = false;
    [[deprecated("Use 'metadata' field now.")]] std::optional<int> PixelWidth;
    [[deprecated("Use 'metadata' field now.")]] std::optional<int> PixelHeight;

    // The defaulted members and Fields() touch the deprecated members, so they are kept inside
    // this macro pair; implicit versions would be generated outside it.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    AssetDto() = default;
    AssetDto(const AssetDto&) = default;
    // Stated because the declared copies and destructor suppress implicit moves; without them,
    // moving a vector of assets around would copy strings, tags and metadata.
    AssetDto(AssetDto&&) = default;
    AssetDto& operator=(const AssetDto&) = default;
    AssetDto& operator=(AssetDto&&) = default;
    ~AssetDto() override = default;

    // The return type is deduced from the body, so the table can be used only after the class is
    // complete.
    static constexpr auto Fields() {
        using T = AssetDto;
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"id", &T::Id, Presence::Always},
                                         Field{"parentId", &T::ParentId, Presence::Always},
                                         Field{"fileName", &T::FileName, Presence::Always},
                                         Field{"fileHash", &T::FileHash, Presence::Optional},
                                         Field{"isProtected", &T::IsProtected, Presence::Always},
                                         Field{"slug", &T::Slug, Presence::Always},
                                         Field{"mimeType", &T::MimeType, Presence::Always},
                                         Field{"fileType", &T::FileType, Presence::Always},
                                         Field{"metadataText", &T::MetadataText, Presence::Always},
                                         Field{"editToken", &T::EditToken, Presence::Optional},
                                         Field{"metadata", &T::Metadata, Presence::Always},
                                         Field{"tags", &T::Tags, Presence::Optional},
                                         Field{"fileSize", &T::FileSize, Presence::Always},
                                         Field{"fileVersion", &T::FileVersion, Presence::Always},
                                         Field{"type", &T::Type, Presence::Always},
                                         Field{"createdBy", &T::CreatedBy, Presence::Always},
                                         Field{"lastModifiedBy", &T::LastModifiedBy, Presence::Always},
                                         Field{"created", &T::Created, Presence::Always},
                                         Field{"lastModified", &T::LastModified, Presence::Always},
                                         Field{"version", &T::Version, Presence::Always},
                                         Field{"_meta", &T::_meta, Presence::Optional},
                                         Field{"isImage", &T::IsImage, Presence::Always},
                                         Field{"pixelWidth", &T::PixelWidth, Presence::Optional},
                                         Field{"pixelHeight", &T::PixelHeight, Presence::Optional}});
    }
    ZAVUZOD_ALLOW_DEPRECATED_END
};

struct AssetsDto : Resource {
    // A number of its own, not computed from Items; nothing here keeps the two equal.
    std::int64_t Total = 0;
    std::optional<std::vector<AssetDto>> Items = std::vector<AssetDto>{};

    static constexpr auto Fields() {
        using T = AssetsDto;
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"total", &T::Total, Presence::Always},
                                                             Field{"items", &T::Items, Presence::Always}});
    }
};

// Describes the folder itself and holds no children; listings put folders into AssetFoldersDto.
struct AssetFolderDto : Resource {
    std::optional<std::string> Id;
    std::optional<std::string> ParentId;
    std::optional<std::string> FolderName;
    std::int64_t Version = 0;

    static constexpr auto Fields() {
        using T = AssetFolderDto;
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"id", &T::Id, Presence::Always},
                                                             Field{"parentId", &T::ParentId, Presence::Always},
                                                             Field{"folderName", &T::FolderName, Presence::Always},
                                                             Field{"version", &T::Version, Presence::Always}});
    }
};

struct AssetFoldersDto : Resource {
    std::int64_t Total = 0;
    std::optional<std::vector<AssetFolderDto>> Items = std::vector<AssetFolderDto>{};
    // Uses the same element type as Items but is a separate list, also starting empty and not
    // null.
    std::optional<std::vector<AssetFolderDto>> Path = std::vector<AssetFolderDto>{};

    static constexpr auto Fields() {
        using T = AssetFoldersDto;
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"total", &T::Total, Presence::Always},
                                                             Field{"items", &T::Items, Presence::Always},
                                                             Field{"path", &T::Path, Presence::Always}});
    }
};

// Only what is set is written.
struct AnnotateAssetDto {
    std::optional<std::string> FileName;
    std::optional<std::string> Slug;
    // Has three states: unset, false and true. Testing the optional by itself asks whether a value
    // was set, so false still counts as set.
    std::optional<bool> IsProtected;
    std::optional<std::vector<std::string>> Tags;
    // Left without an initialiser on purpose of the rule above: an empty map, as AssetDto starts
    // with, would count as set and be written. The same holds for Tags, where an empty list is not
    // the same as no list.
    std::optional<OrderedMap<Json>> Metadata;

    static constexpr auto Fields() {
        using T = AnnotateAssetDto;
        return std::tuple{
            Field{"fileName", &T::FileName, Presence::Optional}, Field{"slug", &T::Slug, Presence::Optional},
            Field{"isProtected", &T::IsProtected, Presence::Optional}, Field{"tags", &T::Tags, Presence::Optional},
            Field{"metadata", &T::Metadata, Presence::Optional}};
    }
};

// One entry of a bulk change. Type selects the action, and the members for the different actions
// sit side by side, so nothing here stops a job from filling in ones that do not belong to its
// action.
struct BulkUpdateAssetsJobDto {
    std::optional<std::string> Id;
    // A job whose type is not set is an Annotate job, so a move or a deletion has to be chosen
    // explicitly.
    BulkUpdateAssetType Type = BulkUpdateAssetType::Annotate;
    std::optional<std::string> ParentId;
    std::optional<std::string> FileName;
    std::optional<std::string> Slug;
    std::optional<bool> IsProtected;
    std::optional<std::vector<std::string>> Tags;
    std::optional<OrderedMap<Json>> Metadata;
    bool Permanent = false;
    // A plain number starting at 0, so a version left alone cannot be told apart from one set to
    // 0.
    std::int64_t ExpectedVersion = 0;

    static constexpr auto Fields() {
        using T = BulkUpdateAssetsJobDto;
        // Id and ParentId are NotNullIfPresent although their members are optional, whereas the
        // annotation members are Optional; keep that difference when adding rows.
        return std::tuple{Field{"id", &T::Id, Presence::NotNullIfPresent},
                          Field{"type", &T::Type, Presence::NotNullIfPresent},
                          Field{"parentId", &T::ParentId, Presence::NotNullIfPresent},
                          Field{"fileName", &T::FileName, Presence::Optional},
                          Field{"slug", &T::Slug, Presence::Optional},
                          Field{"isProtected", &T::IsProtected, Presence::Optional},
                          Field{"tags", &T::Tags, Presence::Optional},
                          Field{"metadata", &T::Metadata, Presence::Optional},
                          Field{"permanent", &T::Permanent, Presence::NotNullIfPresent},
                          Field{"expectedVersion", &T::ExpectedVersion, Presence::NotNullIfPresent}};
    }
};

struct BulkUpdateAssetsDto {
    // Starts unset, so create the list before adding to it; dereferencing the empty optional to
    // push a job is undefined behaviour.
    std::optional<std::vector<BulkUpdateAssetsJobDto>> Jobs;
    bool CheckReferrers = false;
    bool OptimizeValidation = false;
    bool DoNotScript = false;

    static constexpr auto Fields() {
        using T = BulkUpdateAssetsDto;
        // The three switches are plain bools under NotNullIfPresent rows, so one left alone holds
        // false.
        return std::tuple{Field{"jobs", &T::Jobs, Presence::Optional},
                          Field{"checkReferrers", &T::CheckReferrers, Presence::NotNullIfPresent},
                          Field{"optimizeValidation", &T::OptimizeValidation, Presence::NotNullIfPresent},
                          Field{"doNotScript", &T::DoNotScript, Presence::NotNullIfPresent}};
    }
};

struct MoveAssetDto {
    std::optional<std::string> ParentId;

    static constexpr auto Fields() {
        return std::tuple{Field{"parentId", &MoveAssetDto::ParentId, Presence::NotNullIfPresent}};
    }
};

// TagName starts unset under an Always row, so it has to be filled in before sending.
struct RenameTagDto {
    std::optional<std::string> TagName;

    static constexpr auto Fields() { return std::tuple{Field{"tagName", &RenameTagDto::TagName, Presence::Always}}; }
};

// Only the name is Always; the parent is NotNullIfPresent, so the two rows treat a missing value
// differently.
struct CreateAssetFolderDto {
    std::optional<std::string> FolderName;
    std::optional<std::string> ParentId;

    static constexpr auto Fields() {
        return std::tuple{Field{"folderName", &CreateAssetFolderDto::FolderName, Presence::Always},
                          Field{"parentId", &CreateAssetFolderDto::ParentId, Presence::NotNullIfPresent}};
    }
};

// Carries the name alone; changing the parent goes through MoveAssetFolderDto.
struct RenameAssetFolderDto {
    std::optional<std::string> FolderName;

    static constexpr auto Fields() {
        return std::tuple{Field{"folderName", &RenameAssetFolderDto::FolderName, Presence::Always}};
    }
};

// Has the same shape as MoveAssetDto but is a distinct type, so a folder move cannot be passed
// where an asset move is expected.
struct MoveAssetFolderDto {
    std::optional<std::string> ParentId;

    static constexpr auto Fields() {
        return std::tuple{Field{"parentId", &MoveAssetFolderDto::ParentId, Presence::NotNullIfPresent}};
    }
};

}  // namespace Zavuzod::Morlo

// Stands outside Zavuzod::Morlo because the template belongs to Platform::Contracts, and has to be
// seen before any code that would use the general template for this enum.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::BulkUpdateAssetType> {
    // Pairs each value with its text, so Move, numerically 1, stands next to "Move". The size is
    // fixed at 3: a fourth row without raising it does not compile, and raising it without a row
    // leaves a spare entry pairing Annotate with an empty name. The outer braces belong to
    // std::array, the next to the array inside it.
    static constexpr std::array<std::pair<Zavuzod::Morlo::BulkUpdateAssetType, std::string_view>, 3> values{
        {{Zavuzod::Morlo::BulkUpdateAssetType::Annotate, "Annotate"},
         {Zavuzod::Morlo::BulkUpdateAssetType::Move, "Move"},
         {Zavuzod::Morlo::BulkUpdateAssetType::Delete, "Delete"}}};
};
