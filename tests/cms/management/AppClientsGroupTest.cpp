// The app clients group against the loopback management peer: targets, the client requests as sent, the
// declared statuses with their messages, and the client lists as read.
#include <gtest/gtest.h>

#include <string>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using AppClientsTest = ManagementTest;

// One client whose limits, 10 and 20, differ so that a mix-up between the two would show, and
// which has no role. Adjacent raw literals join with nothing between them, so each piece must end
// exactly where the next one picks up. The same body answers the create, update and delete rows,
// as those calls read back the whole client list.
const std::string ClientsBody =
    R"({"_links":{},"items":[{"_links":{},"id":"c1","secret":"s3cr3t","name":"Default","apiCallsLimit":10,)"
    R"("apiTrafficLimit":20,"allowAnonymous":true}]})";
// Differs from ClientsBody in shape only by the absence of allowAnonymous. Both limits are present
// as 0, so the read failure its row expects comes from the absent member and not from a zero
// value.
const std::string ClientWithoutAnonymous =
    R"({"_links":{},"items":[{"_links":{},"id":"c1","secret":"s","name":"n","apiCallsLimit":0,)"
    R"("apiTrafficLimit":0}]})";

// The id is optional so that Create({}) yields a request with no id at all, which the table
// expects to be refused as unwritable. Create("web") is expected to go out as {"id":"web"}.
CreateClientDto Create(std::optional<std::string> id) {
    CreateClientDto request;
    request.Id = std::move(id);
    return request;
}

// Sets the name and leaves the other members as they were constructed. Named("n") is expected on
// the wire as {"name":"n"}, so unset members are left out rather than written as null.
UpdateClientDto Named(std::string name) {
    UpdateClientDto request;
    request.Name = std::move(name);
    return request;
}

// Each row gives a label, the call, the HTTP method and target, the scripted answer and the
// expected error message, which is empty where the call should succeed. Some rows add a flag, set
// on the 400 answers that have a declared message, and the exact content sent. RefusedCall rows
// name no target or answer, because the call is refused on its arguments.
TEST_F(AppClientsTest, TargetsStatusesAndMessages) {
    // The list and create calls use this target as it is, while update and delete append the
    // client id. An id of x/y must arrive as /x%2Fy, since a bare slash would split it into two
    // path segments.
    const std::string clients = "/api/apps/a/clients";
    // The update row captures this object by reference, so it has to be filled in before RunCases
    // is called and must outlive that call.
    UpdateClientDto every = Named("n");
    every.Role = "Editor";
    // False and the zero below are set values, not absent ones. A writer that skipped
    // default-looking values would drop them, and the expected JSON would no longer match.
    every.AllowAnonymous = false;
    every.ApiCallsLimit = 0;
    // This is 2^53 + 1, the first positive whole number a double cannot hold. Passing through a
    // double would turn it into 9007199254740992, so the expected digits prove that the limit
    // stays an integer all the way.
    every.ApiTrafficLimit = 9007199254740993;
    // Success is tied to one status per call: create takes 201 and rejects 200, update takes 200
    // and rejects 201. Rows with several null arguments fix the order of the checks: with all
    // three null the update reports app, and with only app given it reports id before request.
    RunCases(
        peer, client,
        {
            {"list reads a client without role",
             [](auto& c) {
                 // The second argument to Finish inspects the value that was read. Rows that care
                 // only about the outcome leave it out.
                 return Finish(c.AppClients_GetClientsAsync("a"), [](const ClientsDto& read) {
                     // ASSERT_EQ returns from this lambda on a mismatch, so Items[0] below is not
                     // reached when the list is empty. It also requires the lambda to return void.
                     ASSERT_EQ(read.Items.size(), 1u);
                     // An absent role reads as unset and does not fail the list, unlike an absent
                     // allowAnonymous.
                     EXPECT_FALSE(read.Items[0].Role);
                     EXPECT_EQ(read.Items[0].Secret, "s3cr3t");
                     EXPECT_EQ(read.Items[0].ApiTrafficLimit, 20);
                     EXPECT_TRUE(read.Items[0].AllowAnonymous);
                 });
             },
             "GET", clients, Answer(200, ClientsBody), ""},
            {"a client without allowAnonymous", [](auto& c) { return Finish(c.AppClients_GetClientsAsync("a")); },
             "GET", clients, Answer(200, ClientWithoutAnonymous),
             "Could not deserialize the response body stream as Zavuzod.Morlo.ClientsDto."},
            {"list without items", [](auto& c) { return Finish(c.AppClients_GetClientsAsync("a")); }, "GET", clients,
             Answer(200, R"({"_links":{}})"),
             "Could not deserialize the response body stream as Zavuzod.Morlo.ClientsDto."},
            {"list 400 is unexpected", [](auto& c) { return Finish(c.AppClients_GetClientsAsync("a")); }, "GET",
             clients, Answer(400, ErrorBody), Unexpected},
            {"list 403 is unexpected", [](auto& c) { return Finish(c.AppClients_GetClientsAsync("a")); }, "GET",
             clients, Answer(403, ErrorBody), Unexpected},
            {"list 404 without content", [](auto& c) { return Finish(c.AppClients_GetClientsAsync("a")); }, "GET",
             clients, Answer(404), "App not found."},
            {"list undeclared status without content",
             [](auto& c) { return Finish(c.AppClients_GetClientsAsync("a")); }, "GET", clients, Answer(418),
             Unexpected},
            {"create answered 201", [](auto& c) { return Finish(c.AppClients_PostClientAsync("a", Create("web"))); },
             "POST", clients, Answer(201, ClientsBody), "", false, Sent{JsonType, JsonType, R"({"id":"web"})"}},
            {"create sends an upper-case id unchanged",
             [](auto& c) { return Finish(c.AppClients_PostClientAsync("a", Create("Web"))); }, "POST", clients,
             Answer(201, ClientsBody), "", false, Sent{JsonType, JsonType, R"({"id":"Web"})"}},
            {"create answered 200 is unexpected",
             [](auto& c) { return Finish(c.AppClients_PostClientAsync("a", Create("web"))); }, "POST", clients,
             Answer(200, ClientsBody), Unexpected},
            {"create 400", [](auto& c) { return Finish(c.AppClients_PostClientAsync("a", Create("web"))); }, "POST",
             clients, Answer(400, ErrorBody), "Client request not valid.", true},
            {"create 403 is unexpected",
             [](auto& c) { return Finish(c.AppClients_PostClientAsync("a", Create("web"))); }, "POST", clients,
             Answer(403, ErrorBody), Unexpected},
            RefusedCall(
                "create without an id is unwritable",
                [](auto& c) { return Finish(c.AppClients_PostClientAsync("a", Create({}))); }, Refused::Unwritable),
            RefusedCall(
                "create null request", [](auto& c) { return Finish(c.AppClients_PostClientAsync("a", {})); },
                Refused::MissingArgument, "request"),
            {"update with only a name",
             [](auto& c) { return Finish(c.AppClients_PutClientAsync("a", "c1", Named("n"))); }, "PUT", clients + "/c1",
             Answer(200, ClientsBody), "", false, Sent{JsonType, JsonType, R"({"name":"n"})"}},
            {"update with nothing set",
             [](auto& c) { return Finish(c.AppClients_PutClientAsync("a", "c1", UpdateClientDto{})); }, "PUT",
             clients + "/c1", Answer(200, ClientsBody), "", false, Sent{JsonType, JsonType, "{}"}},
            {"update with every member, zero and false written",
             [&](auto& c) { return Finish(c.AppClients_PutClientAsync("a", "c1", every)); }, "PUT", clients + "/c1",
             Answer(200, ClientsBody), "", false,
             Sent{JsonType, JsonType,
                  R"({"name":"n","role":"Editor","allowAnonymous":false,"apiCallsLimit":0,)"
                  R"("apiTrafficLimit":9007199254740993})"}},
            {"a 21-character name is sent unchanged",
             [](auto& c) { return Finish(c.AppClients_PutClientAsync("a", "c1", Named("abcdefghijklmnopqrstu"))); },
             "PUT", clients + "/c1", Answer(200, ClientsBody), "", false,
             Sent{JsonType, JsonType, R"({"name":"abcdefghijklmnopqrstu"})"}},
            {"a client id with a slash stays one segment",
             [](auto& c) { return Finish(c.AppClients_PutClientAsync("a", "x/y", UpdateClientDto{})); }, "PUT",
             clients + "/x%2Fy", Answer(200, ClientsBody), ""},
            {"update answered 201 is unexpected",
             [](auto& c) { return Finish(c.AppClients_PutClientAsync("a", "c1", UpdateClientDto{})); }, "PUT",
             clients + "/c1", Answer(201, ClientsBody), Unexpected},
            {"update 400", [](auto& c) { return Finish(c.AppClients_PutClientAsync("a", "c1", UpdateClientDto{})); },
             "PUT", clients + "/c1", Answer(400, ErrorBody), "Client request not valid.", true},
            {"update 404", [](auto& c) { return Finish(c.AppClients_PutClientAsync("a", "c1", UpdateClientDto{})); },
             "PUT", clients + "/c1", Answer(404, "none"), "Client or app not found."},
            RefusedCall(
                "update: id before request", [](auto& c) { return Finish(c.AppClients_PutClientAsync("a", {}, {})); },
                Refused::MissingArgument, "id"),
            RefusedCall(
                "update: app first", [](auto& c) { return Finish(c.AppClients_PutClientAsync({}, {}, {})); },
                Refused::MissingArgument, "app"),
            {"delete reads the list", [](auto& c) { return Finish(c.AppClients_DeleteClientAsync("a", "c1")); },
             "DELETE", clients + "/c1", Answer(200, ClientsBody), ""},
            {"delete 400", [](auto& c) { return Finish(c.AppClients_DeleteClientAsync("a", "c1")); }, "DELETE",
             clients + "/c1", Answer(400, ErrorBody), "Validation error.", true},
            {"delete 404", [](auto& c) { return Finish(c.AppClients_DeleteClientAsync("a", "c1")); }, "DELETE",
             clients + "/c1", Answer(404), "Client or app not found."},
            {"delete 403 is unexpected", [](auto& c) { return Finish(c.AppClients_DeleteClientAsync("a", "c1")); },
             "DELETE", clients + "/c1", Answer(403, ErrorBody), Unexpected},
            {"delete 500 with a null body", [](auto& c) { return Finish(c.AppClients_DeleteClientAsync("a", "c1")); },
             "DELETE", clients + "/c1", Answer(500, "null"), NullResponse},
            RefusedCall(
                "delete null id", [](auto& c) { return Finish(c.AppClients_DeleteClientAsync("a", {})); },
                Refused::MissingArgument, "id"),
        },
        AcceptsJson);
}

// The secret is a credential: a client list that fails to read never carries it in the error's message.
TEST_F(AppClientsTest, AnUnreadableClientListKeepsTheSecretOutOfTheMessage) {
    // The name is the number 7 where a string belongs, and the other members are well formed, so
    // the name alone makes the list unreadable. The marker secret stands before it in the text and
    // is distinctive enough to search for.
    const std::string body = R"({"_links":{},"items":[{"_links":{},"id":"c1","secret":"TOPSECRET","name":7,)"
                             R"("apiCallsLimit":0,"apiTrafficLimit":0,"allowAnonymous":true}]})";
    // The answer has to be scripted before the call that will ask for it.
    peer.Script("GET", "/api/apps/a/clients", Answer(200, body));
    const std::exception_ptr error = Finish(client.AppClients_GetClientsAsync("a"));
    if (const auto* failure = As<ApiException>(error)) {
        // The result npos means the marker occurs nowhere in the message. Copying what() into a
        // std::string provides find, and the message is printed if the check fails.
        EXPECT_EQ(std::string(failure->what()).find("TOPSECRET"), std::string::npos) << failure->what();
    }
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
