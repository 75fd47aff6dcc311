// The event consumers group against the loopback management peer.
#include <gtest/gtest.h>

#include <string>

#include "tests/cms/management/OperationCases.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using EventConsumersTest = OperationCasesTest;

// A complete consumer with every member the contract insists on. The list test below splices it in
// as the first item, so its stopped state and its lack of an "error" member are what the
// assertions there expect.
const std::string Consumer = R"({"_links":{},"isStopped":true,"isResetting":false,"count":7,"name":"c1"})";

TEST_F(EventConsumersTest, UrlsBodiesStatusesAndMessages) {
    // The task is taken by value and moved on, because Outcome accepts only an rvalue task. Being
    // generic, the lambda serves both the list call and the single-consumer calls, whose results
    // differ in type.
    auto run = [](auto task) { return Outcome(std::move(task)); };
    const std::string base = "/api/event-consumers";
    // The same status can end differently per operation: 404 has a message of its own for start
    // but is unexpected for list. A name has to stay one path segment, so "a/b c" travels as
    // "a%2Fb%20c", while an empty name is let through and leaves the double slash in "//reset". A
    // 200 still fails when its body is "null" or lacks a required member.
    Run({
        {"list", [&](auto& c) { return run(c.EventConsumers_GetEventConsumersAsync()); }, "GET", base,
         Answer(200, R"({"_links":{},"items":[]})"), "", false, JsonAccept},
        {"list 404 is unexpected", [&](auto& c) { return run(c.EventConsumers_GetEventConsumersAsync()); }, "GET", base,
         Answer(404), Unexpected + "404)."},
        {"list 400 is unexpected", [&](auto& c) { return run(c.EventConsumers_GetEventConsumersAsync()); }, "GET", base,
         Answer(400, ErrorBody), Unexpected + "400)."},
        {"list 204 is unexpected", [&](auto& c) { return run(c.EventConsumers_GetEventConsumersAsync()); }, "GET", base,
         Answer(204), Unexpected + "204)."},
        {"start sends the empty body", [&](auto& c) { return run(c.EventConsumers_StartEventConsumerAsync("c1")); },
         "PUT", base + "/c1/start", Answer(200, Consumer), "", false, EmptyJsonJsonAccept},
        {"stop, name escaped", [&](auto& c) { return run(c.EventConsumers_StopEventConsumerAsync("a/b c")); }, "PUT",
         base + "/a%2Fb%20c/stop", Answer(200, Consumer), "", false, EmptyJsonJsonAccept},
        {"reset, empty name", [&](auto& c) { return run(c.EventConsumers_ResetEventConsumerAsync("")); }, "PUT",
         base + "//reset", Answer(200, Consumer), "", false, EmptyJsonJsonAccept},
        {"start 404 without content", [&](auto& c) { return run(c.EventConsumers_StartEventConsumerAsync("c")); },
         "PUT", base + "/c/start", Answer(404), "Event consumer not found."},
        {"stop 400", [&](auto& c) { return run(c.EventConsumers_StopEventConsumerAsync("c")); }, "PUT",
         base + "/c/stop", Answer(400, ErrorBody), "Validation error.", true},
        {"reset 500", [&](auto& c) { return run(c.EventConsumers_ResetEventConsumerAsync("c")); }, "PUT",
         base + "/c/reset", Answer(500, ErrorBody), "Operation failed.", true},
        {"reset 204 is unexpected", [&](auto& c) { return run(c.EventConsumers_ResetEventConsumerAsync("c")); }, "PUT",
         base + "/c/reset", Answer(204), Unexpected + "204)."},
        {"start null", [&](auto& c) { return run(c.EventConsumers_StartEventConsumerAsync("c")); }, "PUT",
         base + "/c/start", Answer(200, "null"), NullResponse},
        {"stop without a name member", [&](auto& c) { return run(c.EventConsumers_StopEventConsumerAsync("c")); },
         "PUT", base + "/c/stop", Answer(200, R"({"_links":{},"isStopped":true,"isResetting":false,"count":7})"),
         NotDeserialized},
    });
}

TEST_F(EventConsumersTest, BaseUrlAndArguments) {
    auto run = [](auto task) { return Outcome(std::move(task)); };
    // A null name is an error that carries the parameter's name, unlike the empty name accepted in
    // the table above. Nothing may reach the peer here, since OnlyRequest further down expects
    // exactly one request in total.
    ExpectArgumentNull({{run(client.EventConsumers_StopEventConsumerAsync(std::nullopt)), "consumerName"}});

    // Scripted once, yet both list calls below depend on this reply. The second item adds "error"
    // and "position", so the optional members are seen both absent and present.
    peer.Script("GET", "/api/event-consumers",
                Answer(200, R"({"_links":{},"items":[)" + Consumer +
                                R"(,{"_links":{},"isStopped":false,"isResetting":true,"count":0,"name":"c2",)"
                                R"("error":"boom","position":"p9"}]})"));
    // All three trailing slashes have to go before the path is joined; otherwise the target would
    // start with more than one slash.
    client.BaseUrl = peer.Root() + "///";
    const EventConsumersDto list = Platform::SyncWait(client.EventConsumers_GetEventConsumersAsync());
    EXPECT_EQ(OnlyRequest().target, "/api/event-consumers");
    ASSERT_EQ(list.Items.size(), 2u);
    EXPECT_TRUE(list.Items[0].IsStopped);
    EXPECT_FALSE(list.Items[0].Error);
    EXPECT_EQ(list.Items[1].Error, "boom");
    EXPECT_EQ(list.Items[1].Position, "p9");

    // Without a base the request URI is the bare path, resolved by the HTTP client against its own base.
    client.BaseUrl = std::nullopt;
    // The fixture built the client on this same HTTP client object, so a base address set here
    // takes effect for the next call.
    http->BaseAddress = peer.Root();
    (void)Platform::SyncWait(client.EventConsumers_GetEventConsumersAsync());
    // The peer keeps its record for the whole test, so the second call brings the count to two and
    // OnlyRequest would no longer fit.
    ASSERT_EQ(peer.Requests().size(), 2u);
    EXPECT_EQ(peer.Requests().back().target, "/api/event-consumers");
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
