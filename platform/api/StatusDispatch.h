// The part of the operation procedure both CMS clients share after the headers have arrived: the status is looked
// up in the operation's table and its row decides the outcome kind. Each client supplies its own messages,
// exception types and body reading through StatusOutcomes.
#pragma once

#include <exception>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/api/Engine.h"
#include "platform/api/Operation.h"
#include "platform/tasks/Task.h"

namespace Platform::Api {

// A client's side of the dispatch.
class StatusOutcomes {
public:
    virtual ~StatusOutcomes() = default;
    // Typed success: read the body into the call's result; raise the client's null-response error when there
    // is none.
    virtual Task<> ReadResult(Response& response, std::stop_token cancellationToken) = 0;
    // A declared error whose body the client parses into its error contract: raise the client's error.
    virtual Task<> RaiseErrorBody(Response& response, const StatusRow& row, std::stop_token cancellationToken);
    // A declared error whose body travels as text ("" without content).
    [[noreturn]] virtual void RaisePlain(const Response& response, const StatusRow& row, std::string text) = 0;
    // A status the table does not declare; the text is null without content.
    [[noreturn]] virtual void RaiseUnexpected(const Response& response, std::optional<std::string> text) = 0;
};

// The row of the response's status and what follows from it: a typed success reads the result, a bodiless or
// file success reads nothing, every error reads the body as its row says and raises. Completes with the success
// row's outcome (Ok, NoContent or File); body text reads honour `cancellationToken`.
Task<Outcome> DispatchStatus(const OperationView& op, Response& response, StatusOutcomes& outcomes,
                             std::stop_token cancellationToken);

// The start both procedures share: the request of `op` and its bound values. A misfit of the two throws
// BindingError here, at the call; an argument error comes back in `error` for the client to fault its task with.
struct PreparedRequest {
    HttpRequest request;
    std::exception_ptr error;
};
PreparedRequest PrepareRequest(const OperationView& op, ArgsCore& args, std::string_view urlPrefix);

}  // namespace Platform::Api
