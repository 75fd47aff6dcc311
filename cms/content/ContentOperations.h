// The descriptions of the content client's operations, shared by the three schemas (the schema is a path value)
// and included only by the client's operation sources.
#pragma once

#include "platform/api/Operation.h"

namespace FlickvaneZavuzod::Operations {

using namespace Platform::Api;

// These constants are inline constexpr in a header, so several operation sources can include them
// without duplicate definitions.
inline constexpr std::string_view JsonType = "application/json";
// Every operation whose path holds {id} pairs this text with 404, so a change of wording here
// reaches them all.
inline constexpr std::string_view NotFound = "Content item not found.";
inline constexpr std::string_view DataNotValid = "Content data not valid.";
inline constexpr std::string_view QueryNotValid = "Content query not valid.";

// This path is the same as that of CreateOp, trailing slash included. The method and the success
// status tell the two apart: GET with 200 here, POST with 201 there.
inline constexpr auto QueryOp =
    Operation(Method::Get, "api/content/{app}/{schema}/", Accept(JsonType), Ok(200), Plain(400, QueryNotValid));
inline constexpr auto CreateOp =
    Operation(Method::Post, "api/content/{app}/{schema}/", Accept(JsonType), Ok(201), Plain(400, DataNotValid));
// It declares the same outcomes as QueryOp, but as a POST it can carry the query in the request
// body instead of the URL.
inline constexpr auto QueryPostOp =
    Operation(Method::Post, "api/content/{app}/{schema}/query", Accept(JsonType), Ok(200), Plain(400, QueryNotValid));
inline constexpr auto GetOp =
    Operation(Method::Get, "api/content/{app}/{schema}/{id}", Accept(JsonType), Ok(200), Plain(404, NotFound));
// An id of "query" or "bulk" would build the same POST path as QueryPostOp or BulkOp, so those two
// words cannot serve as ids here.
inline constexpr auto UpsertOp = Operation(Method::Post, "api/content/{app}/{schema}/{id}", Accept(JsonType), Ok(200),
                                           Plain(400, DataNotValid), Plain(404, NotFound));
inline constexpr auto UpdateOp = Operation(Method::Put, "api/content/{app}/{schema}/{id}", Accept(JsonType), Ok(200),
                                           Plain(400, DataNotValid), Plain(404, NotFound));
inline constexpr auto PatchOp = Operation(Method::Patch, "api/content/{app}/{schema}/{id}", Accept(JsonType), Ok(200),
                                          Plain(400, DataNotValid), Plain(404, NotFound));
// Success is 204 with no body, which is why no Accept type is declared.
inline constexpr auto DeleteOp =
    Operation(Method::Delete, "api/content/{app}/{schema}/{id}", NoContent(204), Plain(404, NotFound));
inline constexpr auto GetVersionedOp = Operation(Method::Get, "api/content/{app}/{schema}/{id}/{version}",
                                                 Accept(JsonType), Ok(200), Plain(404, NotFound));
// Success is 200 rather than the 204 of DeleteOp. The 400 carries the verdict on a stored item, so
// callers must tell it from the 404 of an unknown id.
inline constexpr auto ValidateOp = Operation(Method::Get, "api/content/{app}/{schema}/{id}/validity", NoContent(200),
                                             Plain(400, "Content item is not valid."), Plain(404, NotFound));
inline constexpr auto BulkOp = Operation(Method::Post, "api/content/{app}/{schema}/bulk", Accept(JsonType), Ok(200),
                                         Plain(400, "Contents request not valid."));
inline constexpr auto ChangeOp = Operation(Method::Put, "api/content/{app}/{schema}/{id}/status", Accept(JsonType),
                                           Ok(200), Plain(400, "Content status not valid."), Plain(404, NotFound));
// The path has no {schema} part, unlike QueryOp, so only the app value is filled in. SharedBulkOp
// follows the same pattern.
inline constexpr auto SharedIdsOp =
    Operation(Method::Get, "api/content/{app}/", Accept(JsonType), Ok(200), Plain(400, "Query not valid."));
inline constexpr auto SharedBulkOp = Operation(Method::Post, "api/content/{app}/bulk", Accept(JsonType), Ok(200),
                                               Plain(400, "Contents request not valid."));

}  // namespace FlickvaneZavuzod::Operations
