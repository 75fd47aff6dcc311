// The contents operation group: the content items of one schema of one app, read, queried, written, imported,
// run in bulk, and their status, drafts and stored versions.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cms/management/contracts/ContentContracts.h"
#include "cms/management/contracts/ContractCodecs.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"
#include "cms/management/core/JsonConversion.h"

namespace Zavuzod::Morlo {

// Declares the client calls for content items as pairs of overloads: a non-virtual one without a
// token, and a virtual one that ends in a std::stop_token and has its body elsewhere. The short
// form moves its arguments on and adds an empty token, so it has no behaviour of its own and also
// reaches an override in a derived class. In each pair app and schema come first. The class adds
// no data members; shared state can come only from ManagementClientCore, inherited virtually so
// that a client joining several groups holds one core instead of one per group.
class ContentsOperations : public virtual ManagementClientCore {
public:
    using OptionalText = std::optional<std::string>;

    // Fifteen arguments select this overload; a sixteenth, the token, selects the virtual one.
    // Parameters are taken by value, so a caller's lvalue string is copied once on entry and then
    // moved along, and later changes to the caller's own string can't reach the call.
    Task<ContentsDto> Contents_GetContentsAsync(OptionalText app, OptionalText schema, OptionalText ids, OptionalText q,
                                                OptionalText search, std::optional<double> top,
                                                std::optional<double> skip, OptionalText orderby, OptionalText filter,
                                                OptionalText x_Fields, std::optional<bool> x_Flatten,
                                                OptionalText x_Languages, std::optional<bool> x_NoSlowTotal,
                                                std::optional<bool> x_NoTotal, std::optional<bool> x_Unpublished) {
        // A default-constructed stop_token has no stop state: stop_possible() is false, so a call
        // made this way can't be cancelled through its token. The overload named here is declared
        // further down, which works because member function bodies are compiled as if the class
        // were already complete. Each parameter is moved from once, so the unspecified evaluation
        // order of the arguments does no harm.
        return Contents_GetContentsAsync(std::move(app), std::move(schema), std::move(ids), std::move(q),
                                         std::move(search), std::move(top), std::move(skip), std::move(orderby),
                                         std::move(filter), std::move(x_Fields), std::move(x_Flatten),
                                         std::move(x_Languages), std::move(x_NoSlowTotal), std::move(x_NoTotal),
                                         std::move(x_Unpublished), std::stop_token{});
    }
    // A derived class that overrides only this overload hides the short one by name, and needs a
    // using-declaration if its callers are to see both. Keep both parameter lists in the same
    // order: ids, q and search share one type, so a swap between them still compiles. top and skip
    // are doubles, so integer arguments convert and stay exact up to 2^53.
    virtual Task<ContentsDto> Contents_GetContentsAsync(
        OptionalText app, OptionalText schema, OptionalText ids, OptionalText q, OptionalText search,
        std::optional<double> top, std::optional<double> skip, OptionalText orderby, OptionalText filter,
        OptionalText x_Fields, std::optional<bool> x_Flatten, OptionalText x_Languages,
        std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal, std::optional<bool> x_Unpublished,
        std::stop_token cancellationToken);
    // Here status comes before id, while Contents_PostUpsertContentAsync takes id first. Both are
    // OptionalText, so a call copied from one to the other compiles with the two exchanged:
    // passing "42", "Draft" in this position makes "42" the status and "Draft" the id.
    Task<ContentDto> Contents_PostContentAsync(OptionalText app, OptionalText schema, OptionalText status,
                                               OptionalText id, std::optional<bool> publish,
                                               std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                               std::optional<ContentData> data) {
        // Without the move, data would be copied again here, on top of any copy made when the
        // caller passed an lvalue. For the optional flags the move is just a copy and is written
        // for uniformity with the rest.
        return Contents_PostContentAsync(std::move(app), std::move(schema), std::move(status), std::move(id),
                                         std::move(publish), std::move(x_Unpublished), std::move(x_Languages),
                                         std::move(data), std::stop_token{});
    }
    // std::nullopt and an engaged but default-constructed ContentData are different values of
    // data. An override has to test the optional before it dereferences it, since dereferencing an
    // empty one is undefined behaviour.
    virtual Task<ContentDto> Contents_PostContentAsync(OptionalText app, OptionalText schema, OptionalText status,
                                                       OptionalText id, std::optional<bool> publish,
                                                       std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                       std::optional<ContentData> data,
                                                       std::stop_token cancellationToken);
    // Returns the same ContentsDto as Contents_GetContentsAsync but takes its search terms in one
    // QueryDto, so ids, q, search, top, skip, orderby and filter have no parameters of their own.
    // A caller can move between the two without changing how it reads the result.
    Task<ContentsDto> Contents_GetContentsPostAsync(OptionalText app, OptionalText schema, OptionalText x_Fields,
                                                    std::optional<bool> x_Flatten, OptionalText x_Languages,
                                                    std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal,
                                                    std::optional<bool> x_Unpublished, std::optional<QueryDto> query) {
        // query goes last before the token, after the x_ options. Its distinct type means that a
        // misplaced query fails to compile, unlike the neighbouring flags.
        return Contents_GetContentsPostAsync(std::move(app), std::move(schema), std::move(x_Fields),
                                             std::move(x_Flatten), std::move(x_Languages), std::move(x_NoSlowTotal),
                                             std::move(x_NoTotal), std::move(x_Unpublished), std::move(query),
                                             std::stop_token{});
    }
    // x_NoSlowTotal, x_NoTotal and x_Unpublished stand side by side as optional bools. Passing
    // false, true, std::nullopt sets x_NoTotal alone to true; shifting the values by one place
    // would compile and set x_Unpublished instead.
    virtual Task<ContentsDto> Contents_GetContentsPostAsync(
        OptionalText app, OptionalText schema, OptionalText x_Fields, std::optional<bool> x_Flatten,
        OptionalText x_Languages, std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal,
        std::optional<bool> x_Unpublished, std::optional<QueryDto> query, std::stop_token cancellationToken);
    // version is optional, and std::nullopt is not the same as 0: the first names no version, the
    // second is an engaged value. Pass std::nullopt when no particular version is wanted.
    Task<ContentDto> Contents_GetContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                              std::optional<std::int64_t> version, OptionalText x_Fields,
                                              std::optional<bool> x_Flatten, OptionalText x_Languages,
                                              std::optional<bool> x_Unpublished) {
        return Contents_GetContentAsync(std::move(app), std::move(schema), std::move(id), std::move(version),
                                        std::move(x_Fields), std::move(x_Flatten), std::move(x_Languages),
                                        std::move(x_Unpublished), std::stop_token{});
    }
    // x_Languages stands before x_Unpublished here, but after it in the create, put and patch
    // calls. The compiler may miss the difference, because a string literal converts to
    // std::optional<bool> as a non-null pointer: "en" in the flag's position becomes true.
    virtual Task<ContentDto> Contents_GetContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                      std::optional<std::int64_t> version, OptionalText x_Fields,
                                                      std::optional<bool> x_Flatten, OptionalText x_Languages,
                                                      std::optional<bool> x_Unpublished,
                                                      std::stop_token cancellationToken);
    // patch, publish and x_Unpublished are three optional bools in a row. With true, false,
    // std::nullopt the call asks for patch, refuses publish and leaves x_Unpublished unset; the
    // order can't be checked by the compiler.
    Task<ContentDto> Contents_PostUpsertContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                     OptionalText status, std::optional<bool> patch,
                                                     std::optional<bool> publish, std::optional<bool> x_Unpublished,
                                                     OptionalText x_Languages, std::optional<ContentData> data) {
        // The named parameters go on in their declared order. When a parameter is added, it has to
        // be put in both declarations and in this call at the same position, or equal types can
        // let a mismatch through.
        return Contents_PostUpsertContentAsync(std::move(app), std::move(schema), std::move(id), std::move(status),
                                               std::move(patch), std::move(publish), std::move(x_Unpublished),
                                               std::move(x_Languages), std::move(data), std::stop_token{});
    }
    // id is optional in the type even though it comes straight after app and schema, so the
    // signature alone doesn't make a caller supply one. Code that overrides this has to allow for
    // std::nullopt in it.
    virtual Task<ContentDto> Contents_PostUpsertContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                             OptionalText status, std::optional<bool> patch,
                                                             std::optional<bool> publish,
                                                             std::optional<bool> x_Unpublished,
                                                             OptionalText x_Languages, std::optional<ContentData> data,
                                                             std::stop_token cancellationToken);
    // Has the same parameter types in the same order as Contents_PatchContentAsync. A call to the
    // wrong one of the two compiles, so the choice of name is the only thing that separates them
    // at the call site.
    Task<ContentDto> Contents_PutContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                              std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                              std::optional<ContentData> request) {
        return Contents_PutContentAsync(std::move(app), std::move(schema), std::move(id), std::move(x_Unpublished),
                                        std::move(x_Languages), std::move(request), std::stop_token{});
    }
    // The body parameter is called request here and data in the create and upsert calls, but the
    // type is std::optional<ContentData> in both cases, so the same object can be handed to
    // either.
    virtual Task<ContentDto> Contents_PutContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                      std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                      std::optional<ContentData> request,
                                                      std::stop_token cancellationToken);
    // Unlike the upsert, which chooses through its patch flag, this operation has no such flag;
    // the choice is made by calling it instead of Contents_PutContentAsync.
    Task<ContentDto> Contents_PatchContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                std::optional<ContentData> request) {
        return Contents_PatchContentAsync(std::move(app), std::move(schema), std::move(id), std::move(x_Unpublished),
                                          std::move(x_Languages), std::move(request), std::stop_token{});
    }
    // An override of the put operation doesn't affect this one. They are separate virtual
    // functions, so behaviour meant for both has to be added to both.
    virtual Task<ContentDto> Contents_PatchContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                        std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                        std::optional<ContentData> request,
                                                        std::stop_token cancellationToken);
    // checkReferrers and permanent have three states each: unset, false and true. They are
    // adjacent and of one type, so false, true asks for a permanent delete without the referrer
    // check, and true, false for the reverse.
    Task<> Contents_DeleteContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                       std::optional<bool> checkReferrers, std::optional<bool> permanent) {
        return Contents_DeleteContentAsync(std::move(app), std::move(schema), std::move(id), std::move(checkReferrers),
                                           std::move(permanent), std::stop_token{});
    }
    // The task yields no value, whereas the status, draft and version operations below return a
    // ContentDto. A caller that needs the item's last state has to read it before deleting.
    virtual Task<> Contents_DeleteContentAsync(OptionalText app, OptionalText schema, OptionalText id,
                                               std::optional<bool> checkReferrers, std::optional<bool> permanent,
                                               std::stop_token cancellationToken);
    // The shortest signature of the group: three texts and no options. Since app, schema and id
    // share one type, exchanging them compiles and addresses something else.
    Task<> Contents_GetContentValidityAsync(OptionalText app, OptionalText schema, OptionalText id) {
        return Contents_GetContentValidityAsync(std::move(app), std::move(schema), std::move(id), std::stop_token{});
    }
    // No value comes back, so a caller can't read validity from a returned object and has to go by
    // how the task ends.
    virtual Task<> Contents_GetContentValidityAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                    std::stop_token cancellationToken);
    // x_Unpublished comes before x_NoSlowTotal and x_NoTotal here, but after them in the two list
    // calls above. All three are optional bools, so flags copied over in the old order compile
    // with changed meanings: false, false, true sets x_Unpublished there and x_NoTotal here.
    Task<ContentsDto> Contents_GetReferencesAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                  OptionalText q, OptionalText x_Fields, std::optional<bool> x_Flatten,
                                                  OptionalText x_Languages, std::optional<bool> x_Unpublished,
                                                  std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal) {
        return Contents_GetReferencesAsync(std::move(app), std::move(schema), std::move(id), std::move(q),
                                           std::move(x_Fields), std::move(x_Flatten), std::move(x_Languages),
                                           std::move(x_Unpublished), std::move(x_NoSlowTotal), std::move(x_NoTotal),
                                           std::stop_token{});
    }
    // Shares its whole parameter list and its ContentsDto result with
    // Contents_GetReferencingAsync, so a change to the paging or option parameters of one probably
    // belongs in both.
    virtual Task<ContentsDto> Contents_GetReferencesAsync(
        OptionalText app, OptionalText schema, OptionalText id, OptionalText q, OptionalText x_Fields,
        std::optional<bool> x_Flatten, OptionalText x_Languages, std::optional<bool> x_Unpublished,
        std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal, std::stop_token cancellationToken);
    // The result type doesn't tell which direction was asked for, as both reference calls return
    // ContentsDto. Code that keeps both results has to label them itself.
    Task<ContentsDto> Contents_GetReferencingAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                   OptionalText q, OptionalText x_Fields, std::optional<bool> x_Flatten,
                                                   OptionalText x_Languages, std::optional<bool> x_Unpublished,
                                                   std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal) {
        return Contents_GetReferencingAsync(std::move(app), std::move(schema), std::move(id), std::move(q),
                                            std::move(x_Fields), std::move(x_Flatten), std::move(x_Languages),
                                            std::move(x_Unpublished), std::move(x_NoSlowTotal), std::move(x_NoTotal),
                                            std::stop_token{});
    }
    // id is the item that the lookup starts from, and the items found come back in the
    // ContentsDto. A filter in q is a separate text after id, so leaving id out moves q into its
    // place without an error if the argument count still fits.
    virtual Task<ContentsDto> Contents_GetReferencingAsync(
        OptionalText app, OptionalText schema, OptionalText id, OptionalText q, OptionalText x_Fields,
        std::optional<bool> x_Flatten, OptionalText x_Languages, std::optional<bool> x_Unpublished,
        std::optional<bool> x_NoSlowTotal, std::optional<bool> x_NoTotal, std::stop_token cancellationToken);
    // The short overload calls the token overload, which is itself deprecated, and a compiler may
    // warn about that call inside this header. The BEGIN and END markers have to stay paired
    // around it.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    [[deprecated]] Task<FileResponse> Contents_GetContentVersionAsync(OptionalText app, OptionalText schema,
                                                                      OptionalText id, int version,
                                                                      std::optional<bool> x_Unpublished,
                                                                      OptionalText x_Languages) {
        // version is a plain int here, not an optional std::int64_t as in
        // Contents_GetContentAsync. A 64-bit value narrows implicitly: with a 32-bit int,
        // 4294967297 arrives as 1.
        return Contents_GetContentVersionAsync(std::move(app), std::move(schema), std::move(id), std::move(version),
                                               std::move(x_Unpublished), std::move(x_Languages), std::stop_token{});
    }
    // The markers close before the virtual declaration, which calls nothing. [[deprecated]]
    // applies to one overload at a time, so it has to be repeated there for callers that pass a
    // token.
    ZAVUZOD_ALLOW_DEPRECATED_END
    [[deprecated]] virtual Task<FileResponse> Contents_GetContentVersionAsync(OptionalText app, OptionalText schema,
                                                                              OptionalText id, int version,
                                                                              std::optional<bool> x_Unpublished,
                                                                              OptionalText x_Languages,
                                                                              std::stop_token cancellationToken);
    // Same arrangement as the pair above: the markers enclose only the overload whose body uses
    // another deprecated function.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    [[deprecated]] Task<std::vector<BulkResultDto>> Contents_PostContentsAsync(
        OptionalText app, OptionalText schema, std::optional<ImportContentsDto> request) {
        return Contents_PostContentsAsync(std::move(app), std::move(schema), std::move(request), std::stop_token{});
    }
    // The result type matches that of Contents_BulkUpdateContentsAsync, but the request is an
    // ImportContentsDto. Moving a caller to that operation means building a different request,
    // while its handling of the BulkResultDto vector can stay.
    ZAVUZOD_ALLOW_DEPRECATED_END
    [[deprecated]] virtual Task<std::vector<BulkResultDto>> Contents_PostContentsAsync(
        OptionalText app, OptionalText schema, std::optional<ImportContentsDto> request,
        std::stop_token cancellationToken);
    // There is no id parameter, since the call works on several items; what to do with them has to
    // be carried in the BulkUpdateContentsDto.
    Task<std::vector<BulkResultDto>> Contents_BulkUpdateContentsAsync(OptionalText app, OptionalText schema,
                                                                      std::optional<BulkUpdateContentsDto> request) {
        return Contents_BulkUpdateContentsAsync(std::move(app), std::move(schema), std::move(request),
                                                std::stop_token{});
    }
    // The results come back as a vector, so a task that completes doesn't by itself show what
    // happened to the items. Callers have to look through the entries, and an empty vector has to
    // be expected too.
    virtual Task<std::vector<BulkResultDto>> Contents_BulkUpdateContentsAsync(
        OptionalText app, OptionalText schema, std::optional<BulkUpdateContentsDto> request,
        std::stop_token cancellationToken);
    // The new status travels in the ChangeStatusDto, not in a status text as in the create and
    // upsert calls.
    Task<ContentDto> Contents_PutContentStatusAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                    std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                    std::optional<ChangeStatusDto> request) {
        return Contents_PutContentStatusAsync(std::move(app), std::move(schema), std::move(id),
                                              std::move(x_Unpublished), std::move(x_Languages), std::move(request),
                                              std::stop_token{});
    }
    // request is optional by type, so a call without a status change to make still compiles. An
    // override has to check it before reading from it.
    virtual Task<ContentDto> Contents_PutContentStatusAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                            std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                            std::optional<ChangeStatusDto> request,
                                                            std::stop_token cancellationToken);
    // Takes no request body, unlike Contents_PutContentStatusAsync, and returns the ContentDto
    // although it is a delete.
    Task<ContentDto> Contents_DeleteContentStatusAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                       std::optional<bool> x_Unpublished, OptionalText x_Languages) {
        return Contents_DeleteContentStatusAsync(std::move(app), std::move(schema), std::move(id),
                                                 std::move(x_Unpublished), std::move(x_Languages), std::stop_token{});
    }
    virtual Task<ContentDto> Contents_DeleteContentStatusAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                               std::optional<bool> x_Unpublished,
                                                               OptionalText x_Languages,
                                                               std::stop_token cancellationToken);
    // No content data is passed, so the draft can't be filled by this call; new data needs a
    // separate write such as put or patch.
    Task<ContentDto> Contents_CreateDraftAsync(OptionalText app, OptionalText schema, OptionalText id,
                                               std::optional<bool> x_Unpublished, OptionalText x_Languages) {
        return Contents_CreateDraftAsync(std::move(app), std::move(schema), std::move(id), std::move(x_Unpublished),
                                         std::move(x_Languages), std::stop_token{});
    }
    virtual Task<ContentDto> Contents_CreateDraftAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                       std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                       std::stop_token cancellationToken);
    // No version number is accepted, so a caller can't choose which version goes. The signature
    // equals that of Contents_CreateDraftAsync, and mixing up the two compiles.
    Task<ContentDto> Contents_DeleteVersionAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                 std::optional<bool> x_Unpublished, OptionalText x_Languages) {
        return Contents_DeleteVersionAsync(std::move(app), std::move(schema), std::move(id), std::move(x_Unpublished),
                                           std::move(x_Languages), std::stop_token{});
    }
    // Returns the item as a ContentDto, so the caller can go on from the returned state without a
    // further read.
    virtual Task<ContentDto> Contents_DeleteVersionAsync(OptionalText app, OptionalText schema, OptionalText id,
                                                         std::optional<bool> x_Unpublished, OptionalText x_Languages,
                                                         std::stop_token cancellationToken);

protected:
    // Protected, so the group can be created only as a base of another class. The virtual
    // ManagementClientCore base is initialised by the most derived class, which has to choose its
    // constructor; an intermediate group has no say in that.
    ContentsOperations() = default;
};

}  // namespace Zavuzod::Morlo
