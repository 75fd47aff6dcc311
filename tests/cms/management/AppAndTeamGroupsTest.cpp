// The contributor, language, workflow, plan and team groups against the loopback management peer: URLs as sent,
// bodies, content types and Accept, the declared statuses with their messages, the results as read, and the
// request contracts as written.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using Platform::Contracts::JsonError;
using Platform::Contracts::ToJsonText;

// Start of the message for an answer that does not fit its contract. The tests append the
// contract's name and a full stop, for example "ContributorsDto.".
const std::string CannotRead = "Could not deserialize the response body stream as Zavuzod.Morlo.";

// Leaves out `role` and `_meta`, so that reading it shows both may be absent.
const std::string Contributors =
    R"({"_links":{},"items":[{"_links":{},"contributorId":"c1","contributorName":"n","contributorEmail":"e"}],)"
    R"("maxContributors":5})";
const std::string Language =
    R"({"_links":{},"iso2Code":"en","englishName":"English","fallback":["de"],"isMaster":true,"isOptional":false})";
// Built from `Language`, so it must stay below it: constants in one file are initialised in the
// order in which they are written.
const std::string Languages = R"({"_links":{},"items":[)" + Language + "]}";
// The two steps complement each other: Draft has transitions but no flags, Published has flags but
// no transitions. One answer thus shows how an absent member of either kind is read.
const std::string Steps = R"({"Draft":{"transitions":{"Published":{"roles":["Editor"]}},"color":"#fff"},)"
                          R"("Published":{"validate":true,"noUpdate":true}})";
// Both parts can be replaced to make a faulty answer. `initial` brings its own leading comma, so
// passing an empty text drops the member and the rest is still valid JSON.
std::string Workflows(const std::string& steps = Steps, const std::string& initial = R"(,"initial":"Draft")") {
    return R"({"_links":{},"items":[{"_links":{},"id":"w1","steps":)" + steps + initial + R"(}],"errors":["x"]})";
}
const std::string Plan = R"({"id":"p","name":"Free","costs":"0","maxApiBytes":1,"maxApiCalls":2,"maxAssetSize":3,)"
                         R"("maxContributors":4})";
const std::string Plans = R"({"plans":[)" + Plan + R"(],"locked":"ManagedByTeam"})";
// Kept without braces and without `version`, so that one test can wrap it as a team lacking that
// member. The two times differ in their offset: one is UTC, the other two hours ahead.
const std::string TeamFields = R"("_links":{},"id":"t1","name":"Team","created":"2024-01-02T03:04:05Z",)"
                               R"("lastModified":"2024-01-02T03:04:05+02:00")";
const std::string Team = "{" + TeamFields + R"(,"version":7})";

// Every request of these groups accepts JSON; one without a body sends no Content-Type.
class AppAndTeamGroupsTest : public ManagementTest {
protected:
    void RunCases(std::initializer_list<Case> cases) {
        // The last argument is what a request is expected to send when its row says nothing:
        // Accept with the JSON type, no Content-Type and an empty body. Rows that send a contract
        // give a `JsonBody` of their own. The call names its namespace because this method hides
        // the free function of the same name.
        Testing::RunCases(peer, client, cases, Sent{JsonType, std::nullopt, ""});
    }
};

// The id contains a slash to show that an id in the body is written as it is, unlike one in the
// path, where the slash is escaped.
AssignContributorDto Assign() {
    AssignContributorDto request;
    request.ContributorId = "c/1";
    return request;
}

TEST_F(AppAndTeamGroupsTest, Contributors) {
    // `invite` is written although the request never set it, while the role, which was not set
    // either, is left out.
    const std::string assigned = R"({"contributorId":"c/1","invite":false})";
    const std::string app = "/api/apps/blog/contributors", team = "/api/teams/t1/contributors";
    // A row gives the name, the call, the method and path expected at the peer, the peer's answer
    // and the error message, where an empty message means success. The flag after it is true in
    // the rows where `ErrorBody` comes with a status that the operation declares. Assigning
    // succeeds with 201 alone: a 200 with the very same body counts as unexpected. A readable body
    // therefore does not make up for an undeclared status.
    RunCases({
        {"app list reads a list without meta or role",
         [](auto& c) {
             return Finish(c.AppContributors_GetContributorsAsync("blog"), [](const ContributorsDto& r) {
                 ASSERT_EQ(r.Items.size(), 1u);
                 EXPECT_EQ(r.Items[0].ContributorId, "c1");
                 // An absent role or `_meta` is read as no value, not as an empty one.
                 EXPECT_FALSE(r.Items[0].Role);
                 EXPECT_FALSE(r._meta);
                 EXPECT_EQ(r.MaxContributors, 5);
             });
         },
         "GET", app, Answer(200, Contributors), ""},
        {"team list reads the invitation flag as text",
         [](auto& c) {
             // The flag arrives as the text "true" and stays text, so it is compared with a string
             // and not with a bool.
             return Finish(c.TeamContributors_GetContributorsAsync("t1"),
                           [](const ContributorsDto& r) { EXPECT_EQ(r._meta->IsInvited, "true"); });
         },
         "GET", team, Answer(200, R"({"_links":{},"items":[],"maxContributors":0,"_meta":{"isInvited":"true"}})"), ""},
        {"app assign 201", [](auto& c) { return Finish(c.AppContributors_PostContributorAsync("blog", Assign())); },
         "POST", app, Answer(201, Contributors), "", false, JsonBody(assigned)},
        {"app assign 200 is unexpected",
         [](auto& c) { return Finish(c.AppContributors_PostContributorAsync("blog", Assign())); }, "POST", app,
         Answer(200, Contributors), Unexpected + "200).", false, JsonBody(assigned)},
        {"team assign 400", [](auto& c) { return Finish(c.TeamContributors_PostContributorAsync("t1", Assign())); },
         "POST", team, Answer(400, ErrorBody), "Contributor request not valid.", true, JsonBody(assigned)},
        {"team assign 404", [](auto& c) { return Finish(c.TeamContributors_PostContributorAsync("t1", Assign())); },
         "POST", team, Answer(404), "Team not found.", false, JsonBody(assigned)},
        {"remove myself from app blog", [](auto& c) { return Finish(c.AppContributors_DeleteMyselfAsync("blog")); },
         "DELETE", app + "/me", Answer(200, Contributors), ""},
        {"app remove myself 404", [](auto& c) { return Finish(c.AppContributors_DeleteMyselfAsync("blog")); }, "DELETE",
         app + "/me", Answer(404, "gone"), "Contributor or app not found."},
        {"team remove myself 400", [](auto& c) { return Finish(c.TeamContributors_DeleteMyselfAsync("t1")); }, "DELETE",
         team + "/me", Answer(400, ErrorBody), "Validation error.", true},
        {"an id with a slash stays one segment",
         [](auto& c) { return Finish(c.AppContributors_DeleteContributorAsync("blog", "a/b c")); }, "DELETE",
         app + "/a%2Fb%20c", Answer(200, Contributors), ""},
        {"team remove one 404", [](auto& c) { return Finish(c.TeamContributors_DeleteContributorAsync("t1", "c1")); },
         "DELETE", team + "/c1", Answer(404), "Contributor or team not found.", false},
        {"team remove one 500", [](auto& c) { return Finish(c.TeamContributors_DeleteContributorAsync("t1", "c1")); },
         "DELETE", team + "/c1", Answer(500, ErrorBody), "Operation failed.", true},
        {"list 400 is unexpected", [](auto& c) { return Finish(c.TeamContributors_GetContributorsAsync("t1")); }, "GET",
         team, Answer(400, ErrorBody), Unexpected + "400)."},
        {"403 without content is unexpected with no text",
         [](auto& c) { return Finish(c.AppContributors_DeleteContributorAsync("blog", "c1")); }, "DELETE", app + "/c1",
         Answer(403), Unexpected + "403).", false},
        {"a list without items can't be read",
         [](auto& c) { return Finish(c.AppContributors_GetContributorsAsync("blog")); }, "GET", app,
         Answer(200, R"({"_links":{},"maxContributors":1})"), CannotRead + "ContributorsDto."},
        {"a null list", [](auto& c) { return Finish(c.TeamContributors_DeleteMyselfAsync("t1")); }, "DELETE",
         team + "/me", Answer(200, "null"), NullResponse},
    });
}

// Adding succeeds with 201, while listing, updating and removing succeed with 200. Swapping them
// gives the unexpected-status error, as does a 204 for a removal, although it is a success status
// in HTTP.
TEST_F(AppAndTeamGroupsTest, Languages) {
    const std::string languages = "/api/apps/blog/languages";
    AddLanguageDto add;
    add.Language = "fr";
    UpdateLanguageDto master;
    // `IsMaster` has three states: unset is left out of the body, whereas an explicit false is
    // written. `IsOptional` is written either way, so a fresh update sends {"isOptional":false}
    // and this one sends both members.
    master.IsMaster = false;
    // Two rows concern bodies that cannot be used. A 400 whose body is the JSON text null gives
    // the null-response error instead of the message declared for 400. An entry in the list that
    // lacks `isOptional` fails the whole answer, and the error names the outer contract,
    // `AppLanguagesDto`, not the entry's.
    RunCases({
        {"list",
         [](auto& c) {
             return Finish(c.AppLanguages_GetLanguagesAsync("blog"), [](const AppLanguagesDto& r) {
                 ASSERT_EQ(r.Items.size(), 1u);
                 // The whole list is compared, so a second fallback or a different order would
                 // fail too.
                 EXPECT_EQ(r.Items[0].Fallback, std::vector<std::string>{"de"});
                 EXPECT_TRUE(r.Items[0].IsMaster);
             });
         },
         "GET", languages, Answer(200, Languages), ""},
        {"list 404 without content", [](auto& c) { return Finish(c.AppLanguages_GetLanguagesAsync("blog")); }, "GET",
         languages, Answer(404), "App not found.", false},
        {"add 201", [&](auto& c) { return Finish(c.AppLanguages_PostLanguageAsync("blog", add)); }, "POST", languages,
         Answer(201, Languages), "", false, JsonBody(R"({"language":"fr"})")},
        {"add 200 is unexpected", [&](auto& c) { return Finish(c.AppLanguages_PostLanguageAsync("blog", add)); },
         "POST", languages, Answer(200, Languages), Unexpected + "200).", false, JsonBody(R"({"language":"fr"})")},
        {"add 400", [&](auto& c) { return Finish(c.AppLanguages_PostLanguageAsync("blog", add)); }, "POST", languages,
         Answer(400, ErrorBody), "Language request not valid.", true, JsonBody(R"({"language":"fr"})")},
        {"a fresh update writes only isOptional",
         [](auto& c) { return Finish(c.AppLanguages_PutLanguageAsync("blog", "de", UpdateLanguageDto{})); }, "PUT",
         languages + "/de", Answer(200, Languages), "", false, JsonBody(R"({"isOptional":false})")},
        {"an update with isMaster false writes it",
         [&](auto& c) { return Finish(c.AppLanguages_PutLanguageAsync("blog", "de", master)); }, "PUT",
         languages + "/de", Answer(200, Languages), "", false, JsonBody(R"({"isMaster":false,"isOptional":false})")},
        {"update 404",
         [](auto& c) { return Finish(c.AppLanguages_PutLanguageAsync("blog", "de", UpdateLanguageDto{})); }, "PUT",
         languages + "/de", Answer(404, "x"), "Language or app not found.", false, JsonBody(R"({"isOptional":false})")},
        {"update 201 is unexpected",
         [](auto& c) { return Finish(c.AppLanguages_PutLanguageAsync("blog", "de", UpdateLanguageDto{})); }, "PUT",
         languages + "/de", Answer(201, Languages), Unexpected + "201).", false, JsonBody(R"({"isOptional":false})")},
        {"remove", [](auto& c) { return Finish(c.AppLanguages_DeleteLanguageAsync("blog", "de")); }, "DELETE",
         languages + "/de", Answer(200, Languages), ""},
        {"remove 204 is unexpected", [](auto& c) { return Finish(c.AppLanguages_DeleteLanguageAsync("blog", "de")); },
         "DELETE", languages + "/de", Answer(204), Unexpected + "204)."},
        {"remove the master language", [](auto& c) { return Finish(c.AppLanguages_DeleteLanguageAsync("blog", "en")); },
         "DELETE", languages + "/en", Answer(400, ErrorBody), "Language is master language.", true},
        {"remove 400 with a null body",
         [](auto& c) { return Finish(c.AppLanguages_DeleteLanguageAsync("blog", "en")); }, "DELETE", languages + "/en",
         Answer(400, "null"), NullResponse},
        {"a code with a slash stays one segment",
         [](auto& c) { return Finish(c.AppLanguages_DeleteLanguageAsync("blog", "x/y")); }, "DELETE",
         languages + "/x%2Fy", Answer(404), "Language or app not found."},
        {"409 is unexpected", [](auto& c) { return Finish(c.AppLanguages_DeleteLanguageAsync("blog", "de")); },
         "DELETE", languages + "/de", Answer(409, ErrorBody), Unexpected + "409)."},
        {"an entry without isOptional fails the answer",
         [](auto& c) { return Finish(c.AppLanguages_GetLanguagesAsync("blog")); }, "GET", languages,
         Answer(200, R"({"_links":{},"items":[{"_links":{},"iso2Code":"en","englishName":"","fallback":[],)"
                     R"("isMaster":true}]})"),
         CannotRead + "AppLanguagesDto."},
    });
}

// Covers reading nested steps, writing them, and the difference between a member that is absent
// and one that is null. Absent transitions and an absent `validate` are accepted, but the same
// members given as null make the answer unreadable.
TEST_F(AppAndTeamGroupsTest, Workflows) {
    const std::string workflows = "/api/apps/blog/workflows";
    AddWorkflowDto add;
    add.Name = "Review";
    UpdateWorkflowDto initialOnly;
    // The steps are left empty, and they are still written, as {"steps":{},"initial":"Draft"}.
    initialOnly.Initial = "Draft";
    // A copy, so the initial step "Draft" is already set and the lines below add just the steps.
    UpdateWorkflowDto full = initialOnly;
    // Indexing creates the step. Its transitions have no value at first, so `emplace` makes an
    // empty map and returns it, and the second index adds the transition to Published.
    full.Steps["Draft"].Transitions.emplace()["Published"].Expression = "ok";
    // This step gets no transitions, so the expected text has none for it, while `validate`
    // appears as false although it was never set.
    full.Steps["Published"].NoUpdate = true;
    // The expected text has the steps before the initial step, and Draft before Published. A
    // transition carries just the expression, as its roles were not set.
    const std::string fullText =
        R"({"steps":{"Draft":{"transitions":{"Published":{"expression":"ok"}},"validate":false,"noUpdate":false},)"
        R"("Published":{"validate":false,"noUpdate":true}},"initial":"Draft"})";
    // Adding a workflow succeeds with 200, and 201 is the unexpected one: the reverse of
    // contributors, languages and teams. Adding also reports a 404 as "Workflow or app not
    // found.", though no workflow is named in its path, while listing reports "App not found.".
    RunCases({
        {"list with steps and transitions",
         [](auto& c) {
             return Finish(c.AppWorkflows_GetWorkflowsAsync("blog"), [](const WorkflowsDto& r) {
                 ASSERT_EQ(r.Items.size(), 1u);
                 const WorkflowDto& w = r.Items[0];
                 // Neither the name nor the schema ids are in the answer, and their absence is no
                 // error; a workflow without `initial`, by contrast, is refused in the last row.
                 EXPECT_FALSE(w.Name);
                 EXPECT_FALSE(w.SchemaIds);
                 EXPECT_EQ(w.Steps.begin()->first, "Draft");
                 const WorkflowStepDto& draft = w.Steps.at("Draft");
                 EXPECT_EQ(draft.Transitions->at("Published").Roles, std::vector<std::string>{"Editor"});
                 // The answer has no `validate` for Draft, which reads as false.
                 EXPECT_FALSE(draft.Validate);
                 // Published has no transitions in the answer. That is read as no value, which
                 // differs from an empty map.
                 EXPECT_FALSE(w.Steps.at("Published").Transitions);
                 EXPECT_TRUE(w.Steps.at("Published").NoUpdate);
                 // The errors belong to the list as a whole and not to a single workflow.
                 EXPECT_EQ(r.Errors, std::vector<std::string>{"x"});
             });
         },
         "GET", workflows, Answer(200, Workflows()), ""},
        {"add succeeds on 200", [&](auto& c) { return Finish(c.AppWorkflows_PostWorkflowAsync("blog", add)); }, "POST",
         workflows, Answer(200, Workflows()), "", false, JsonBody(R"({"name":"Review"})")},
        {"add 201 is unexpected", [&](auto& c) { return Finish(c.AppWorkflows_PostWorkflowAsync("blog", add)); },
         "POST", workflows, Answer(201, Workflows()), Unexpected + "201).", false, JsonBody(R"({"name":"Review"})")},
        {"add 404 names a workflow", [&](auto& c) { return Finish(c.AppWorkflows_PostWorkflowAsync("blog", add)); },
         "POST", workflows, Answer(404), "Workflow or app not found.", false, JsonBody(R"({"name":"Review"})")},
        {"replace with only the initial step",
         [&](auto& c) { return Finish(c.AppWorkflows_PutWorkflowAsync("blog", "w1", initialOnly)); }, "PUT",
         workflows + "/w1", Answer(200, Workflows()), "", false, JsonBody(R"({"steps":{},"initial":"Draft"})")},
        {"replace with nested steps",
         [&](auto& c) { return Finish(c.AppWorkflows_PutWorkflowAsync("blog", "w1", full)); }, "PUT", workflows + "/w1",
         Answer(200, Workflows()), "", false, JsonBody(fullText)},
        {"replace 400", [&](auto& c) { return Finish(c.AppWorkflows_PutWorkflowAsync("blog", "w1", initialOnly)); },
         "PUT", workflows + "/w1", Answer(400, ErrorBody), "Workflow request not valid.", true,
         JsonBody(R"({"steps":{},"initial":"Draft"})")},
        {"remove 400", [](auto& c) { return Finish(c.AppWorkflows_DeleteWorkflowAsync("blog", "w1")); }, "DELETE",
         workflows + "/w1", Answer(400, ErrorBody), "Validation error.", true},
        {"an id with a slash stays one segment",
         [](auto& c) { return Finish(c.AppWorkflows_DeleteWorkflowAsync("blog", "a/b")); }, "DELETE",
         workflows + "/a%2Fb", Answer(200, Workflows()), ""},
        {"list 403 is unexpected", [](auto& c) { return Finish(c.AppWorkflows_GetWorkflowsAsync("blog")); }, "GET",
         workflows, Answer(403), Unexpected + "403).", false},
        {"list 404", [](auto& c) { return Finish(c.AppWorkflows_GetWorkflowsAsync("blog")); }, "GET", workflows,
         Answer(404), "App not found."},
        {"a null validate fails the answer", [](auto& c) { return Finish(c.AppWorkflows_GetWorkflowsAsync("blog")); },
         "GET", workflows, Answer(200, Workflows(R"({"Draft":{"validate":null}})")), CannotRead + "WorkflowsDto."},
        {"null transitions fail the answer", [](auto& c) { return Finish(c.AppWorkflows_GetWorkflowsAsync("blog")); },
         "GET", workflows, Answer(200, Workflows(R"({"Draft":{"transitions":null}})")), CannotRead + "WorkflowsDto."},
        {"a workflow without initial fails the answer",
         [](auto& c) { return Finish(c.AppWorkflows_GetWorkflowsAsync("blog")); }, "GET", workflows,
         Answer(200, Workflows(Steps, "")), CannotRead + "WorkflowsDto."},
    });
}

// The app and team groups share their contracts but not their messages: a 400 to a plan change is
// "Plan not owned by user." for an app and "Validation error." for a team. Neither declares 403,
// so that status is unexpected with a body as well as without one.
TEST_F(AppAndTeamGroupsTest, Plans) {
    ChangePlanDto change;
    change.PlanId = "business";
    // The same text is expected from the app and the team operation, as both send the one request
    // contract.
    const std::string changeText = R"({"planId":"business"})";
    // Both `plans` and `locked` must be present: leaving out either one makes the answer
    // unreadable. The last row shows that a body of null also takes the place of the declared
    // message for a 500.
    RunCases({
        {"app plans",
         [](auto& c) {
             return Finish(c.AppPlans_GetPlansAsync("blog"), [](const PlansDto& r) {
                 ASSERT_EQ(r.Plans.size(), 1u);
                 EXPECT_EQ(r.Plans[0].MaxContributors, 4);
                 // The reason is sent as a name, and it has to be read as the matching enumerator.
                 EXPECT_EQ(r.Locked, PlansLockedReason::ManagedByTeam);
                 // The current plan, the portal link and the referral are not in the answer, and
                 // each is read as no value.
                 EXPECT_FALSE(r.CurrentPlanId);
                 EXPECT_FALSE(r.PortalLink);
                 EXPECT_FALSE(r.Referral);
             });
         },
         "GET", "/api/apps/blog/plans", Answer(200, Plans), ""},
        {"team plans with referral",
         [](auto& c) {
             // `earned` is a text in the contract, so "10" is compared as a string.
             return Finish(c.TeamPlans_GetTeamPlansAsync("t1"),
                           [](const PlansDto& r) { EXPECT_EQ(r.Referral->Earned, "10"); });
         },
         "GET", "/api/teams/t1/plans",
         Answer(200, R"({"plans":[],"locked":"None","referral":{"code":"c","earned":"10","condition":""}})"), ""},
        {"plans without locked can't be read", [](auto& c) { return Finish(c.AppPlans_GetPlansAsync("blog")); }, "GET",
         "/api/apps/blog/plans", Answer(200, R"({"plans":[]})"), CannotRead + "PlansDto."},
        {"plans without plans can't be read", [](auto& c) { return Finish(c.TeamPlans_GetTeamPlansAsync("t1")); },
         "GET", "/api/teams/t1/plans", Answer(200, R"({"locked":"None"})"), CannotRead + "PlansDto."},
        {"read 400 is unexpected", [](auto& c) { return Finish(c.TeamPlans_GetTeamPlansAsync("t1")); }, "GET",
         "/api/teams/t1/plans", Answer(400, ErrorBody), Unexpected + "400)."},
        {"team plans 404", [](auto& c) { return Finish(c.TeamPlans_GetTeamPlansAsync("t1")); }, "GET",
         "/api/teams/t1/plans", Answer(404), "Team not found.", false},
        {"app change answered with an empty object",
         [&](auto& c) {
             // An empty object is a valid answer, because the one member checked here may be
             // absent. It is not the same as a null body, which is an error.
             return Finish(c.AppPlans_PutPlanAsync("blog", change),
                           [](const PlanChangedDto& r) { EXPECT_FALSE(r.RedirectUri); });
         },
         "PUT", "/api/apps/blog/plan", Answer(200, "{}"), "", false, JsonBody(changeText)},
        {"app change 400", [&](auto& c) { return Finish(c.AppPlans_PutPlanAsync("blog", change)); }, "PUT",
         "/api/apps/blog/plan", Answer(400, ErrorBody), "Plan not owned by user.", true, JsonBody(changeText)},
        {"team change 400", [&](auto& c) { return Finish(c.TeamPlans_PutTeamPlanAsync("t1", change)); }, "PUT",
         "/api/teams/t1/plan", Answer(400, ErrorBody), "Validation error.", true, JsonBody(changeText)},
        {"app change 403 is unexpected", [&](auto& c) { return Finish(c.AppPlans_PutPlanAsync("blog", change)); },
         "PUT", "/api/apps/blog/plan", Answer(403), Unexpected + "403).", false, JsonBody(changeText)},
        {"team change 403 is unexpected", [&](auto& c) { return Finish(c.TeamPlans_PutTeamPlanAsync("t1", change)); },
         "PUT", "/api/teams/t1/plan", Answer(403, ErrorBody), Unexpected + "403).", false, JsonBody(changeText)},
        {"team change 404", [&](auto& c) { return Finish(c.TeamPlans_PutTeamPlanAsync("t1", change)); }, "PUT",
         "/api/teams/t1/plan", Answer(404, "no"), "Team not found.", false, JsonBody(changeText)},
        {"app change 500 with a null body", [&](auto& c) { return Finish(c.AppPlans_PutPlanAsync("blog", change)); },
         "PUT", "/api/apps/blog/plan", Answer(500, "null"), NullResponse, false, JsonBody(changeText)},
    });
}

// Creating declares 400 and 409, while renaming treats 409 as unexpected, so the message about a
// name already in use can come from creating alone. The 404 is declared for reading and renaming
// one team, but not for the list.
TEST_F(AppAndTeamGroupsTest, Teams) {
    CreateTeamDto create;
    create.Name = "Team";
    UpdateTeamDto rename;
    rename.Name = "New";
    // An empty team id is accepted: only a missing one is refused, as the next test shows. The
    // path then ends in a slash, "/api/teams/". The reserved characters in "a b/c" become
    // "a%20b%2Fc", which keeps the id in one segment.
    RunCases({
        {"list",
         [](auto& c) {
             // This answer is a bare JSON array, not an object with `items` as for contributors,
             // languages and workflows.
             return Finish(c.Teams_GetTeamsAsync(), [](const std::vector<TeamDto>& r) {
                 ASSERT_EQ(r.size(), 1u);
                 EXPECT_EQ(r[0].Version, 7);
                 EXPECT_FALSE(r[0].RoleName);
                 // The offset of "+02:00" is kept as 120 minutes; the time is not turned into UTC
                 // on reading.
                 EXPECT_EQ(r[0].LastModified.offsetMinutes, 120);
             });
         },
         "GET", "/api/teams", Answer(200, "[" + Team + "]"), ""},
        {"list 404 is unexpected", [](auto& c) { return Finish(c.Teams_GetTeamsAsync()); }, "GET", "/api/teams",
         Answer(404, "nope"), Unexpected + "404)."},
        {"create 201", [&](auto& c) { return Finish(c.Teams_PostTeamAsync(create)); }, "POST", "/api/teams",
         Answer(201, Team), "", false, JsonBody(R"({"name":"Team"})")},
        {"create 200 is unexpected", [&](auto& c) { return Finish(c.Teams_PostTeamAsync(create)); }, "POST",
         "/api/teams", Answer(200, Team), Unexpected + "200).", false, JsonBody(R"({"name":"Team"})")},
        {"create 409", [&](auto& c) { return Finish(c.Teams_PostTeamAsync(create)); }, "POST", "/api/teams",
         Answer(409, ErrorBody), "Team name is already in use.", true, JsonBody(R"({"name":"Team"})")},
        {"create 400", [&](auto& c) { return Finish(c.Teams_PostTeamAsync(create)); }, "POST", "/api/teams",
         Answer(400, ErrorBody), "Team request not valid.", true, JsonBody(R"({"name":"Team"})")},
        {"read", [](auto& c) { return Finish(c.Teams_GetTeamAsync("t1")); }, "GET", "/api/teams/t1", Answer(200, Team),
         ""},
        {"read a team without version", [](auto& c) { return Finish(c.Teams_GetTeamAsync("t1")); }, "GET",
         "/api/teams/t1", Answer(200, "{" + TeamFields + "}"), CannotRead + "TeamDto."},
        {"read 404 without content", [](auto& c) { return Finish(c.Teams_GetTeamAsync("t1")); }, "GET", "/api/teams/t1",
         Answer(404), "Team not found.", false},
        {"a reserved team name is escaped", [](auto& c) { return Finish(c.Teams_GetTeamAsync("a b/c")); }, "GET",
         "/api/teams/a%20b%2Fc", Answer(200, Team), ""},
        {"an empty team passes", [](auto& c) { return Finish(c.Teams_GetTeamAsync("")); }, "GET", "/api/teams/",
         Answer(200, Team), ""},
        {"rename", [&](auto& c) { return Finish(c.Teams_PutTeamAsync("t1", rename)); }, "PUT", "/api/teams/t1",
         Answer(200, Team), "", false, JsonBody(R"({"name":"New"})")},
        {"rename 409 is unexpected", [&](auto& c) { return Finish(c.Teams_PutTeamAsync("t1", rename)); }, "PUT",
         "/api/teams/t1", Answer(409, ErrorBody), Unexpected + "409).", false, JsonBody(R"({"name":"New"})")},
        {"rename 403 without content", [&](auto& c) { return Finish(c.Teams_PutTeamAsync("t1", rename)); }, "PUT",
         "/api/teams/t1", Answer(403), Unexpected + "403).", false, JsonBody(R"({"name":"New"})")},
        {"rename 404", [&](auto& c) { return Finish(c.Teams_PutTeamAsync("t1", rename)); }, "PUT", "/api/teams/t1",
         Answer(404), "Team not found.", false, JsonBody(R"({"name":"New"})")},
    });
}

TEST_F(AppAndTeamGroupsTest, RequiredArgumentsAndUnwritableRequestsSendNothing) {
    // Several rows leave out more than one argument, to fix which one is reported. Arguments are
    // checked in the order of the parameters: with nothing given, changing a language reports
    // "app", and once the app is given it reports "language". The calls run while this array is
    // being built, before the loop looks at their errors.
    const std::pair<std::exception_ptr, const char*> missing[] = {
        {Finish(client.TeamContributors_PostContributorAsync(std::nullopt, std::nullopt)), "team"},
        {Finish(client.AppContributors_PostContributorAsync("a", std::nullopt)), "request"},
        {Finish(client.AppContributors_DeleteContributorAsync("a", std::nullopt)), "id"},
        {Finish(client.AppLanguages_PutLanguageAsync("a", std::nullopt, std::nullopt)), "language"},
        {Finish(client.AppLanguages_PutLanguageAsync(std::nullopt, std::nullopt, std::nullopt)), "app"},
        {Finish(client.AppWorkflows_PutWorkflowAsync("a", std::nullopt, std::nullopt)), "id"},
        {Finish(client.AppWorkflows_PutWorkflowAsync(std::nullopt, std::nullopt, std::nullopt)), "app"},
        {Finish(client.AppPlans_PutPlanAsync(std::nullopt, std::nullopt)), "app"},
        {Finish(client.TeamPlans_PutTeamPlanAsync(std::nullopt, std::nullopt)), "team"},
        {Finish(client.Teams_PutTeamAsync(std::nullopt, std::nullopt)), "team"},
        {Finish(client.Teams_PostTeamAsync(std::nullopt)), "request"},
    };
    for (const auto& [error, parameter] : missing) {
        SCOPED_TRACE(parameter);
        // The pointer is null when the error has another type, so the name is read only if the
        // cast succeeded.
        if (const auto* failure = As<Platform::ArgumentNullException>(error)) {
            EXPECT_EQ(failure->ParamName, parameter);
        }
    }
    // Contracts whose always members are null can't be written.
    (void)As<JsonError>(Finish(client.AppContributors_PostContributorAsync("a", AssignContributorDto{})));
    (void)As<JsonError>(Finish(client.AppLanguages_PostLanguageAsync("a", AddLanguageDto{})));
    (void)As<JsonError>(Finish(client.AppWorkflows_PutWorkflowAsync("a", "w", UpdateWorkflowDto{})));
    (void)As<JsonError>(Finish(client.TeamPlans_PutTeamPlanAsync("t", ChangePlanDto{})));
    // Checked once, after both groups of calls. It shows that the arguments are checked and the
    // body is written before anything goes out, so a contract that can't be written leaves no
    // half-sent request.
    EXPECT_TRUE(peer.Requests().empty());
}

// Fixes what contracts look like when nothing has been set: lists are written as [], counts as 0,
// flags as false and the lock reason as "None", while optional members are left out. A change to a
// default value would change what is sent, and it shows up here.
TEST_F(AppAndTeamGroupsTest, FreshContractsAsWritten) {
    TeamDto team;
    // The id and the name get values because a contract with a null in a member that is always
    // written can't be written at all.
    team.Id = "t";
    team.Name = "n";
    const std::pair<std::string, std::string> cases[] = {
        {ToJsonText(ContributorsDto{}), R"({"_links":{},"items":[],"maxContributors":0})"},
        {ToJsonText(WorkflowStepDto{}), R"({"validate":false,"noUpdate":false})"},
        {ToJsonText(WorkflowTransitionDto{}), "{}"},
        {ToJsonText(PlansDto{}), R"({"plans":[],"locked":"None"})"},
        {ToJsonText(PlanChangedDto{}), "{}"},
    };
    for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
    // The team is not compared as a whole; the check is just that an unset role name leaves no
    // member behind, not even a null one.
    EXPECT_EQ(ToJsonText(team).find("roleName"), std::string::npos);
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
