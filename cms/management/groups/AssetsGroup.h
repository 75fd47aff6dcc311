// The assets operation group: list, query, read, annotate, move and delete the assets of an app, run bulk jobs
// over them, list and rename their tags, and upload their files as multipart bodies.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/AssetContracts.h"
#include "cms/management/contracts/ContentContracts.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"

namespace Zavuzod::Morlo {

// Each operation comes as a pair: a short non-virtual overload and a virtual one with a stop_token
// that does the work. Derived classes override the virtual one, and both forms then reach the
// override. The core is a virtual base, so a client that also derives from the folder group has
// one core and not two.
class AssetsOperations : public virtual ManagementClientCore {
public:
    Task<OrderedMap<int>> Assets_GetTagsAsync(std::optional<std::string> app) {
        // Passing the token is what picks the other overload; with app alone the function would
        // call itself without end.
        return Assets_GetTagsAsync(std::move(app), std::stop_token{});
    }
    virtual Task<OrderedMap<int>> Assets_GetTagsAsync(std::optional<std::string> app,
                                                      std::stop_token cancellationToken);
    // The first two arguments have the same type, so swapping app and name compiles and addresses
    // another app and tag.
    Task<OrderedMap<int>> Assets_PutTagAsync(std::optional<std::string> app, std::optional<std::string> name,
                                             std::optional<RenameTagDto> request) {
        return Assets_PutTagAsync(std::move(app), std::move(name), std::move(request), std::stop_token{});
    }
    virtual Task<OrderedMap<int>> Assets_PutTagAsync(std::optional<std::string> app, std::optional<std::string> name,
                                                     std::optional<RenameTagDto> request,
                                                     std::stop_token cancellationToken);
    // Arguments are positional and neighbours often share a type: ids with q, top with skip,
    // orderby with filter, and the two flags. The compiler does not notice a swap, such as passing
    // 40 and 20 where top 20 and skip 40 were meant.
    Task<AssetsDto> Assets_GetAssetsAsync(std::optional<std::string> app, std::optional<std::string> parentId,
                                          std::optional<std::string> ids, std::optional<std::string> q,
                                          std::optional<double> top, std::optional<double> skip,
                                          std::optional<std::string> orderby, std::optional<std::string> filter,
                                          std::optional<bool> x_NoTotal, std::optional<bool> x_NoSlowTotal) {
        // Moving saves a copy for the strings. For the optional doubles and bools std::move
        // amounts to a plain copy, and it is written for uniformity with no effect on the result.
        return Assets_GetAssetsAsync(std::move(app), std::move(parentId), std::move(ids), std::move(q), std::move(top),
                                     std::move(skip), std::move(orderby), std::move(filter), std::move(x_NoTotal),
                                     std::move(x_NoSlowTotal), std::stop_token{});
    }
    // A new query option has to be added in four places: this declaration, the short overload's
    // parameters, its forwarding call, and the definition with its Args chain. The same order in
    // all of them keeps the forwarding right.
    virtual Task<AssetsDto> Assets_GetAssetsAsync(std::optional<std::string> app, std::optional<std::string> parentId,
                                                  std::optional<std::string> ids, std::optional<std::string> q,
                                                  std::optional<double> top, std::optional<double> skip,
                                                  std::optional<std::string> orderby, std::optional<std::string> filter,
                                                  std::optional<bool> x_NoTotal, std::optional<bool> x_NoSlowTotal,
                                                  std::stop_token cancellationToken);
    // The file's stream belongs to the operation from the call on and is closed whatever the outcome.
    Task<AssetDto> Assets_PostAssetAsync(std::optional<std::string> app, std::optional<std::string> parentId,
                                         std::optional<std::string> id, std::optional<bool> duplicate,
                                         std::optional<FileParameter> file) {
        // The file passes through two moves, here into the virtual overload and there into the
        // request arguments, so the stream is handed on and not shared between the two overloads.
        return Assets_PostAssetAsync(std::move(app), std::move(parentId), std::move(id), std::move(duplicate),
                                     std::move(file), std::stop_token{});
    }
    // The order is parentId, then id. Assets_PostUpsertAssetAsync takes id first, and since both
    // are optional strings, a call copied from one to the other compiles with the two exchanged.
    virtual Task<AssetDto> Assets_PostAssetAsync(std::optional<std::string> app, std::optional<std::string> parentId,
                                                 std::optional<std::string> id, std::optional<bool> duplicate,
                                                 std::optional<FileParameter> file, std::stop_token cancellationToken);
    // The flags come before the query here, whereas they come last in Assets_GetAssetsAsync.
    Task<AssetsDto> Assets_GetAssetsPostAsync(std::optional<std::string> app, std::optional<bool> x_NoTotal,
                                              std::optional<bool> x_NoSlowTotal, std::optional<QueryDto> query) {
        return Assets_GetAssetsPostAsync(std::move(app), std::move(x_NoTotal), std::move(x_NoSlowTotal),
                                         std::move(query), std::stop_token{});
    }
    virtual Task<AssetsDto> Assets_GetAssetsPostAsync(std::optional<std::string> app, std::optional<bool> x_NoTotal,
                                                      std::optional<bool> x_NoSlowTotal, std::optional<QueryDto> query,
                                                      std::stop_token cancellationToken);
    // Both arguments are optional strings with app first, the order that the other methods for a
    // single asset follow as well.
    Task<AssetDto> Assets_GetAssetAsync(std::optional<std::string> app, std::optional<std::string> id) {
        return Assets_GetAssetAsync(std::move(app), std::move(id), std::stop_token{});
    }
    virtual Task<AssetDto> Assets_GetAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                std::stop_token cancellationToken);
    // Creates or replaces the asset under an id the caller chooses. The order is id, parentId, so
    // for id "42" in folder "7" the call passes "42" before "7", the reverse of
    // Assets_PostAssetAsync.
    Task<AssetDto> Assets_PostUpsertAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                               std::optional<std::string> parentId, std::optional<bool> duplicate,
                                               std::optional<FileParameter> file) {
        // The empty token means that an upload started here cannot be stopped by the caller; long
        // uploads that may need cancelling should use the overload with a token.
        return Assets_PostUpsertAssetAsync(std::move(app), std::move(id), std::move(parentId), std::move(duplicate),
                                           std::move(file), std::stop_token{});
    }
    // The FileParameter is taken by value and moved onward by the definition. An override that
    // replaces this method takes over that parameter and has to deal with the file itself.
    virtual Task<AssetDto> Assets_PostUpsertAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                       std::optional<std::string> parentId,
                                                       std::optional<bool> duplicate, std::optional<FileParameter> file,
                                                       std::stop_token cancellationToken);
    // Sends annotations only, with no file parameter, so the stored content is changed through
    // Assets_PutAssetContentAsync instead.
    Task<AssetDto> Assets_PutAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                        std::optional<AnnotateAssetDto> request) {
        return Assets_PutAssetAsync(std::move(app), std::move(id), std::move(request), std::stop_token{});
    }
    virtual Task<AssetDto> Assets_PutAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                std::optional<AnnotateAssetDto> request,
                                                std::stop_token cancellationToken);
    // Two neighbouring bools decide how the delete is done: the third argument is checkReferrers
    // and the fourth is permanent. Passing true and false in the wrong order still compiles but
    // asks for a different delete.
    Task<> Assets_DeleteAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                   std::optional<bool> checkReferrers, std::optional<bool> permanent) {
        return Assets_DeleteAssetAsync(std::move(app), std::move(id), std::move(checkReferrers), std::move(permanent),
                                       std::stop_token{});
    }
    virtual Task<> Assets_DeleteAssetAsync(std::optional<std::string> app, std::optional<std::string> id,
                                           std::optional<bool> checkReferrers, std::optional<bool> permanent,
                                           std::stop_token cancellationToken);
    // Returns one list for the whole job, so a task that completes normally still leaves entries
    // for the caller to examine.
    Task<std::vector<BulkResultDto>> Assets_BulkUpdateAssetsAsync(std::optional<std::string> app,
                                                                  std::optional<BulkUpdateAssetsDto> request) {
        return Assets_BulkUpdateAssetsAsync(std::move(app), std::move(request), std::stop_token{});
    }
    virtual Task<std::vector<BulkResultDto>> Assets_BulkUpdateAssetsAsync(std::optional<std::string> app,
                                                                          std::optional<BulkUpdateAssetsDto> request,
                                                                          std::stop_token cancellationToken);
    Task<AssetDto> Assets_PutAssetContentAsync(std::optional<std::string> app, std::optional<std::string> id,
                                               std::optional<FileParameter> file) {
        // As the file is moved from the parameter, it must not be touched after this call, and a
        // retry needs a fresh FileParameter.
        return Assets_PutAssetContentAsync(std::move(app), std::move(id), std::move(file), std::stop_token{});
    }
    // Keeps the asset's id and sends a new file for it. Unlike the upsert it takes no parentId or
    // duplicate flag, so it cannot place the asset elsewhere.
    virtual Task<AssetDto> Assets_PutAssetContentAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                       std::optional<FileParameter> file,
                                                       std::stop_token cancellationToken);
    Task<AssetDto> Assets_PutAssetParentAsync(std::optional<std::string> app, std::optional<std::string> id,
                                              std::optional<MoveAssetDto> request) {
        // MoveAssetDto is moved as a whole, including an empty optional, which reaches the virtual
        // overload still empty.
        return Assets_PutAssetParentAsync(std::move(app), std::move(id), std::move(request), std::stop_token{});
    }
    virtual Task<AssetDto> Assets_PutAssetParentAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                      std::optional<MoveAssetDto> request,
                                                      std::stop_token cancellationToken);

protected:
    // Being protected, this constructor can be used by derived classes but not by code that wants
    // a bare group. In a client built from several groups, the core's constructor arguments come
    // from the most derived class, not from here.
    AssetsOperations() = default;
};

}  // namespace Zavuzod::Morlo
