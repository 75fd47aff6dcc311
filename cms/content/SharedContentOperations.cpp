// The two operations across the content schemas.
#include "cms/content/ContentOperations.h"
#include "cms/content/FlickvaneZavuzodClient.h"

namespace FlickvaneZavuzod {

using namespace Operations;
using C = FlickvaneZavuzodClient;

// Binds the app but no schema, so the ids are not limited to one.
Task<ContentResultDto> C::SharedContentAsync(std::optional<std::string> ids, std::stop_token cancellationToken) {
    return Send<ContentResultDto>(SharedIdsOp, Args().Path("app", AppName()).Query("ids", ids),
                                  std::move(cancellationToken));
}

// An overload told apart from the one above by its argument type alone: passing std::nullopt would
// fit both and not compile, so a caller needs a typed optional.
Task<BulkResultDto> C::SharedContentAsync(std::optional<BulkUpdateContentsDto> request,
                                          std::stop_token cancellationToken) {
    return Send<BulkResultDto>(SharedBulkOp, Args().Json("request", request).Path("app", AppName()),
                               std::move(cancellationToken));
}

}  // namespace FlickvaneZavuzod
