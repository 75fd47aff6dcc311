/*
 * Prepares the request of a bound operation and, once the response headers are in, turns the
 * status into an outcome. PrepareRequest separates errors thrown at the call from those kept for
 * the task. DispatchStatus looks up the status row and either completes with a success outcome or
 * leaves by an exception, normally one raised through the client's StatusOutcomes.
 */
#include "platform/api/StatusDispatch.h"

#include <stdexcept>
#include <utility>

namespace Platform::Api {

// Not a coroutine: it throws as soon as it is called. A client whose tables have no ErrorBody rows
// need not override it.
Task<> StatusOutcomes::RaiseErrorBody(Response&, const StatusRow& row, std::stop_token) {
    throw std::logic_error("The status " + std::to_string(row.status) + " is declared with an error body, which " +
                           "this client does not read.");
}

Task<Outcome> DispatchStatus(const OperationView& op, Response& response, StatusOutcomes& outcomes,
                             std::stop_token cancellationToken) {
    const StatusRow* row = op.Find(response.status);
    if (row == nullptr) {
        Task<std::string> reading = response.body.ReadToEndAsync(cancellationToken);
        std::string text = co_await reading;
        outcomes.RaiseUnexpected(response, text.empty() ? std::nullopt : std::optional<std::string>(std::move(text)));
        throw std::logic_error("The undeclared status dispatch completed without raising.");
    }
    switch (row->outcome) {
        case Outcome::Ok: {
            Task<> reading = outcomes.ReadResult(response, cancellationToken);
            co_await reading;
            co_return Outcome::Ok;
        }
        case Outcome::NoContent:
        case Outcome::File:
            co_return row->outcome;  // the body is not read here
        case Outcome::Plain: {
            Task<std::string> reading = response.body.ReadToEndAsync(cancellationToken);
            std::string text = co_await reading;
            outcomes.RaisePlain(response, *row, std::move(text));
            break;
        }
        case Outcome::ErrorBody: {
            Task<> reading = outcomes.RaiseErrorBody(response, *row, cancellationToken);
            co_await reading;
            break;
        }
    }
    // Reached only when RaisePlain or RaiseErrorBody came back without throwing, so that a faulty
    // override cannot pass for a success.
    throw std::logic_error("An error row of the status dispatch completed without raising.");
}

PreparedRequest PrepareRequest(const OperationView& op, ArgsCore& args, std::string_view urlPrefix) {
    CheckBindings(op, args);  // a programming error: thrown at the call, never carried by the task
    PreparedRequest prepared;
    try {
        prepared.request = BuildRequest(op, args, urlPrefix);
    } catch (const BindingError&) {
        // Must come before the catch-all, which would store a binding error as if it were an
        // argument error.
        throw;
    } catch (...) {
        prepared.error = std::current_exception();
    }
    return prepared;
}

}  // namespace Platform::Api
