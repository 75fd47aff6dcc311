/*
 * Turns the event consumer calls into HTTP requests. Each method describes its route and expected
 * statuses in a static constexpr operation, built at compile time and shared by its calls, then
 * passes it with the arguments and the stop token to Send, whose template argument names the
 * result type. The list call reads; the other three are PUTs on one named consumer and return that
 * consumer's EventConsumerDto.
 */
#include "cms/management/groups/EventConsumersGroup.h"

namespace Zavuzod::Morlo {

namespace Api = Platform::Api;

Task<EventConsumersDto> EventConsumersOperations::EventConsumers_GetEventConsumersAsync(
    std::stop_token cancellationToken) {
    // With no consumer name to check or find, this operation lists neither 400 nor 404.
    static constexpr auto op = Api::Operation(Api::Method::Get, "/api/event-consumers", Api::Accept("application/json"),
                                              Api::Ok(200), Api::ErrorBody(500, "Operation failed."));
    return Send<EventConsumersDto>(op, Args(), cancellationToken);
}

Task<EventConsumerDto> EventConsumersOperations::EventConsumers_StartEventConsumerAsync(
    std::optional<std::string> consumerName, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/event-consumers/{consumerName}/start", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Event consumer not found."), Api::ErrorBody(500, "Operation failed."));
    // The text "consumerName" has to match the placeholder in the route exactly; for a consumer
    // named mail the path ends in mail/start.
    return Send<EventConsumerDto>(op, Args().Path("consumerName", consumerName), cancellationToken);
}

Task<EventConsumerDto> EventConsumersOperations::EventConsumers_StopEventConsumerAsync(
    std::optional<std::string> consumerName, std::stop_token cancellationToken) {
    // 404 is declared as Plain and 400 and 500 as ErrorBody, so the statuses are not all described
    // the same way.
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/event-consumers/{consumerName}/stop", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Event consumer not found."), Api::ErrorBody(500, "Operation failed."));
    return Send<EventConsumerDto>(op, Args().Path("consumerName", consumerName), cancellationToken);
}

Task<EventConsumerDto> EventConsumersOperations::EventConsumers_ResetEventConsumerAsync(
    std::optional<std::string> consumerName, std::stop_token cancellationToken) {
    static constexpr auto op =
        Api::Operation(Api::Method::Put, "/api/event-consumers/{consumerName}/reset", Api::Accept("application/json"),
                       Api::Ok(200), Api::ErrorBody(400, "Validation error."),
                       Api::Plain(404, "Event consumer not found."), Api::ErrorBody(500, "Operation failed."));
    // Only the route's last segment separates reset from start and stop, so check it when copying
    // one of these methods.
    return Send<EventConsumerDto>(op, Args().Path("consumerName", consumerName), cancellationToken);
}

}  // namespace Zavuzod::Morlo
