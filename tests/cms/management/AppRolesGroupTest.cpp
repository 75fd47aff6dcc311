// The app roles group against the loopback management peer: targets, the role requests as sent, the declared
// statuses with their messages, and the role lists as read.
#include <gtest/gtest.h>

#include <string>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using AppRolesTest = ManagementTest;

// Runs the role and permission calls through one RunCases table. A row pairs a call with its
// method, target and scripted answer, then says how the call must end: empty text for success, a
// message, NullResponse or Unexpected. RefusedCall rows have no answer, because those calls must
// stop at their arguments or at writing the request. Rows that look into the parsed result hand
// Finish a second lambda. Peer and client come from the fixture.
const std::string RolesBody =
    R"({"_links":{},"items":[{"_links":{},"name":"Editor","numClients":1,"numContributors":2,)"
    R"("isDefaultRole":true,"permissions":["contents.*"],"properties":{"ui.api.hide":true}}]})";
// The numClients key is absent, while permissions and properties are empty but present, so the
// count alone causes the read error. A missing count is not read as 0.
const std::string RoleWithoutClients =
    R"({"_links":{},"items":[{"_links":{},"name":"Editor","numContributors":2,"isDefaultRole":true,)"
    R"("permissions":[],"properties":{}}]})";

// Sets just the name, so Add("Writer") goes out as {"name":"Writer"}. The row for an unset name
// uses AddRoleDto{} and expects a refusal.
AddRoleDto Add(std::optional<std::string> name) {
    AddRoleDto request;
    request.Name = std::move(name);
    return request;
}

// Pins which statuses each call declares: adding succeeds on 201 and treats 200 as unexpected,
// while update and delete succeed on 200. A 404 keeps its fixed message with no body or with "x",
// which is not JSON. A declared 400 does read the body, so null there ends as NullResponse.
TEST_F(AppRolesTest, TargetsStatusesAndMessages) {
    // The rows that reach the peer call with app "a", so that name and this path must change
    // together.
    const std::string roles = "/api/apps/a/roles";
    // emplace() makes the properties an empty map instead of null. The body then has
    // "properties":{}, while UpdateRoleDto{} leaves the key out and sends {"permissions":[]}.
    UpdateRoleDto emptyProperties;
    emptyProperties.Permissions = std::vector<std::string>{"a.*", "b"};
    emptyProperties.Properties.emplace();
    // A new request holds an empty permission list, written as [], so null has to be set by hand.
    // It must stop the call before anything is sent.
    UpdateRoleDto nullPermissions;
    nullPermissions.Permissions.reset();
    // Argument rows pass {} for null, unlike UpdateRoleDto{}, which is a present request with
    // defaults. They fix the order of the checks: with all three null the error names app, with
    // app given it names roleName, and with both given it names request. Lambdas that capture by
    // reference use the requests built above, so those must outlive this call.
    RunCases(
        peer, client,
        {
            {"list",
             [](auto& c) {
                 return Finish(c.AppRoles_GetRolesAsync("a"), [](const RolesDto& read) {
                     // A failed ASSERT leaves this lambda, not the table, and keeps Items[0] from
                     // being read out of range.
                     ASSERT_EQ(read.Items.size(), 1u);
                     // The body has 1 client and 2 contributors, so mixing up the two counts would
                     // show here.
                     EXPECT_EQ(read.Items[0].NumContributors, 2);
                     // The dots belong to one key and are no path into nested objects.
                     EXPECT_EQ(read.Items[0].Properties.at("ui.api.hide"), Json(true));
                 });
             },
             "GET", roles, Answer(200, RolesBody), ""},
            {"a role without numClients", [](auto& c) { return Finish(c.AppRoles_GetRolesAsync("a")); }, "GET", roles,
             Answer(200, RoleWithoutClients),
             "Could not deserialize the response body stream as Zavuzod.Morlo.RolesDto."},
            {"list 400 is unexpected", [](auto& c) { return Finish(c.AppRoles_GetRolesAsync("a")); }, "GET", roles,
             Answer(400, ErrorBody), Unexpected},
            {"list 404 without content", [](auto& c) { return Finish(c.AppRoles_GetRolesAsync("a")); }, "GET", roles,
             Answer(404), "App not found."},
            {"add answered 201", [](auto& c) { return Finish(c.AppRoles_PostRoleAsync("a", Add("Writer"))); }, "POST",
             roles, Answer(201, RolesBody), "", false, Sent{JsonType, JsonType, R"({"name":"Writer"})"}},
            {"add answered 200 is unexpected",
             [](auto& c) { return Finish(c.AppRoles_PostRoleAsync("a", Add("Writer"))); }, "POST", roles,
             Answer(200, RolesBody), Unexpected},
            {"add 400", [](auto& c) { return Finish(c.AppRoles_PostRoleAsync("a", Add("Writer"))); }, "POST", roles,
             Answer(400, ErrorBody), "Role request not valid.", true},
            {"add 404", [](auto& c) { return Finish(c.AppRoles_PostRoleAsync("a", Add("Writer"))); }, "POST", roles,
             Answer(404, "x"), "App not found."},
            RefusedCall(
                "a new add request is unwritable",
                [](auto& c) { return Finish(c.AppRoles_PostRoleAsync("a", AddRoleDto{})); }, Refused::Unwritable),
            {"permissions empty",
             [](auto& c) {
                 // An answer of [] is valid and reads as an empty list; the next row answers null
                 // and must fail instead.
                 return Finish(c.AppRoles_GetPermissionsAsync("a"),
                               [](const std::vector<std::string>& read) { EXPECT_TRUE(read.empty()); });
             },
             "GET", roles + "/permissions", Answer(200, "[]"), ""},
            {"permissions null", [](auto& c) { return Finish(c.AppRoles_GetPermissionsAsync("a")); }, "GET",
             roles + "/permissions", Answer(200, "null"), NullResponse},
            {"permissions 400 is unexpected", [](auto& c) { return Finish(c.AppRoles_GetPermissionsAsync("a")); },
             "GET", roles + "/permissions", Answer(400, ErrorBody), Unexpected},
            {"a new update request", [](auto& c) { return Finish(c.AppRoles_PutRoleAsync("a", "R", UpdateRoleDto{})); },
             "PUT", roles + "/R", Answer(200, RolesBody), "", false, Sent{JsonType, JsonType, R"({"permissions":[]})"}},
            {"empty properties are written",
             [&](auto& c) { return Finish(c.AppRoles_PutRoleAsync("a", "R", emptyProperties)); }, "PUT", roles + "/R",
             Answer(200, RolesBody), "", false,
             Sent{JsonType, JsonType, R"({"permissions":["a.*","b"],"properties":{}})"}},
            {"a role name with a blank stays one segment",
             [](auto& c) { return Finish(c.AppRoles_PutRoleAsync("a", "My Role", UpdateRoleDto{})); }, "PUT",
             roles + "/My%20Role", Answer(200, RolesBody), ""},
            {"update 404", [](auto& c) { return Finish(c.AppRoles_PutRoleAsync("a", "R", UpdateRoleDto{})); }, "PUT",
             roles + "/R", Answer(404), "Role or app not found."},
            {"update 400", [](auto& c) { return Finish(c.AppRoles_PutRoleAsync("a", "R", UpdateRoleDto{})); }, "PUT",
             roles + "/R", Answer(400, ErrorBody), "Role request not valid.", true},
            RefusedCall(
                "null permissions are unwritable",
                [&](auto& c) { return Finish(c.AppRoles_PutRoleAsync("a", "R", nullPermissions)); },
                Refused::Unwritable),
            RefusedCall(
                "update: role name before request",
                [](auto& c) { return Finish(c.AppRoles_PutRoleAsync("a", {}, {})); }, Refused::MissingArgument,
                "roleName"),
            RefusedCall(
                "update: app first", [](auto& c) { return Finish(c.AppRoles_PutRoleAsync({}, {}, {})); },
                Refused::MissingArgument, "app"),
            RefusedCall(
                "update: request", [](auto& c) { return Finish(c.AppRoles_PutRoleAsync("a", "R", {})); },
                Refused::MissingArgument, "request"),
            {"delete", [](auto& c) { return Finish(c.AppRoles_DeleteRoleAsync("a", "R")); }, "DELETE", roles + "/R",
             Answer(200, RolesBody), ""},
            {"delete 400", [](auto& c) { return Finish(c.AppRoles_DeleteRoleAsync("a", "R")); }, "DELETE", roles + "/R",
             Answer(400, ErrorBody), "Role is in use by contributor or client or a default role.", true},
            {"delete 400 with a null body", [](auto& c) { return Finish(c.AppRoles_DeleteRoleAsync("a", "R")); },
             "DELETE", roles + "/R", Answer(400, "null"), NullResponse},
            {"delete 404", [](auto& c) { return Finish(c.AppRoles_DeleteRoleAsync("a", "R")); }, "DELETE", roles + "/R",
             Answer(404), "Role or app not found."},
            {"delete 204 is unexpected", [](auto& c) { return Finish(c.AppRoles_DeleteRoleAsync("a", "R")); }, "DELETE",
             roles + "/R", Answer(204), Unexpected},
            RefusedCall(
                "delete null role name", [](auto& c) { return Finish(c.AppRoles_DeleteRoleAsync("a", {})); },
                Refused::MissingArgument, "roleName"),
        },
        AcceptsJson);
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
