// The asset folder operation group: list, create, rename, delete and move the asset folders of an app.
#pragma once

#include <array>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "cms/management/contracts/AssetContracts.h"
#include "cms/management/core/ClientCore.h"

namespace Zavuzod::Morlo {

// The numbers are written out, so reordering the enumerators does not change their values. An
// optional scope left empty is a fourth case for callers, distinct from PathAndItems, which is 0.
enum class AssetFolderScope { PathAndItems = 0, Path = 1, Items = 2 };

}  // namespace Zavuzod::Morlo

// The specialization stands at global scope because a template of Platform::Contracts cannot be
// specialized from inside Zavuzod::Morlo. It has to come before any code that would instantiate
// EnumNames for this enum.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::AssetFolderScope> {
    using E = Zavuzod::Morlo::AssetFolderScope;
    // The size is fixed at 3. A fourth pair without a larger size fails to compile, but a new
    // enumerator without a pair compiles and simply has no name here.
    static constexpr std::array<std::pair<E, std::string_view>, 3> values{
        {{E::PathAndItems, "PathAndItems"}, {E::Path, "Path"}, {E::Items, "Items"}}};
};

namespace Zavuzod::Morlo {

// Virtual inheritance lets one client class derive from several operation groups and still hold a
// single ManagementClientCore, so the groups share its state.
class AssetFoldersOperations : public virtual ManagementClientCore {
public:
    Task<AssetFoldersDto> AssetFolders_GetAssetFoldersAsync(std::optional<std::string> app,
                                                            std::optional<std::string> parentId,
                                                            std::optional<AssetFolderScope> scope) {
        // The explicit stop_token selects the virtual overload; without it this function would
        // call itself forever. A default-made token has no stop state, so such a call cannot be
        // cancelled through it.
        return AssetFolders_GetAssetFoldersAsync(std::move(app), std::move(parentId), std::move(scope),
                                                 std::stop_token{});
    }
    // The token has no default value on purpose of overload resolution: with one, a call with
    // three arguments would fit both overloads and be ambiguous.
    virtual Task<AssetFoldersDto> AssetFolders_GetAssetFoldersAsync(std::optional<std::string> app,
                                                                    std::optional<std::string> parentId,
                                                                    std::optional<AssetFolderScope> scope,
                                                                    std::stop_token cancellationToken);
    Task<AssetFolderDto> AssetFolders_PostAssetFolderAsync(std::optional<std::string> app,
                                                           std::optional<CreateAssetFolderDto> request) {
        return AssetFolders_PostAssetFolderAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<AssetFolderDto> AssetFolders_PostAssetFolderAsync(std::optional<std::string> app,
                                                                   std::optional<CreateAssetFolderDto> request,
                                                                   std::stop_token cancellationToken);
    Task<AssetFolderDto> AssetFolders_PutAssetFolderAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                          std::optional<RenameAssetFolderDto> request) {
        return AssetFolders_PutAssetFolderAsync(std::move(app), std::move(id), std::move(request), std::stop_token{});
    }
    // An override of this overload also serves the short form, which forwards to it. In the
    // derived class, though, the override hides the short form's name unless a using-declaration
    // brings it back.
    virtual Task<AssetFolderDto> AssetFolders_PutAssetFolderAsync(std::optional<std::string> app,
                                                                  std::optional<std::string> id,
                                                                  std::optional<RenameAssetFolderDto> request,
                                                                  std::stop_token cancellationToken);
    Task<> AssetFolders_DeleteAssetFolderAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return AssetFolders_DeleteAssetFolderAsync(std::move(app), std::move(id), std::stop_token{});
    }
    // The empty Task<> leaves completion or failure of the task as the only outcome to observe.
    virtual Task<> AssetFolders_DeleteAssetFolderAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                       std::stop_token cancellationToken);
    Task<AssetFolderDto> AssetFolders_PutAssetFolderParentAsync(std::optional<std::string> app,
                                                                std::optional<std::string> id,
                                                                std::optional<MoveAssetFolderDto> request) {
        return AssetFolders_PutAssetFolderParentAsync(std::move(app), std::move(id), std::move(request),
                                                      std::stop_token{});
    }
    virtual Task<AssetFolderDto> AssetFolders_PutAssetFolderParentAsync(std::optional<std::string> app,
                                                                        std::optional<std::string> id,
                                                                        std::optional<MoveAssetFolderDto> request,
                                                                        std::stop_token cancellationToken);

protected:
    // Protected, so the group is created only as a base of another class. The most derived class
    // initializes the virtual core, and the initialization implied here is skipped in that case.
    AssetFoldersOperations() = default;
};

}  // namespace Zavuzod::Morlo
