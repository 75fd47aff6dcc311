// The rules group against the loopback management peer: URLs and queries as sent, bodies, content types and
// Accept, the declared statuses with their messages, and the results as read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using RulesTest = ManagementTest;

// A stored rule as the peer returns it. Other tests depend on its details: ResultsAsRead looks for
// the Usage trigger's limit of 9, and the method GET differs from the POST that a new webhook
// action is sent with, so reading it back shows that the value came from the answer. Change these
// values together with those checks.
const std::string RuleBody =
    R"({"_links":{},"id":"r1","createdBy":"me","lastModifiedBy":"me","created":"2024-01-02T03:04:05Z",)"
    R"("lastModified":"2024-01-02T03:04:05Z","version":3,"isEnabled":true,)"
    R"("trigger":{"triggerType":"Usage","limit":9},"action":{"actionType":"Webhook","url":"u","method":"GET"},)"
    R"("numSucceeded":0,"numFailed":0})";
// An empty page of events, enough for the events and simulate calls to succeed.
const std::string EventsBody = R"({"_links":{},"total":0,"items":[]})";

// One row holds one call and the answer it gets. The expected text is the message of the resulting
// error, and an empty text means that the call succeeds. The same status can count either way,
// depending on the operation: 200 is a success for put but unexpected for post, which takes 201,
// and 404 has its own message for delete rule yet is unexpected for delete run.
TEST_F(RulesTest, UrlsStatusesAndMessages) {
    // Outcome takes over the task and hands back the error it ended with, or a null pointer on
    // success. The parameter is auto because the calls return tasks of different result types.
    auto run = [](auto task) { return Outcome(std::move(task)); };
    // Common start of the targets that belong to an app. The rows for actions, event types and
    // event schemas spell out /api/rules/ instead, because those operations take no app.
    const std::string rules = "/api/apps/a/rules";
    // Each call gets its client as a parameter, so RunCases chooses the client. The lambdas hold
    // run by reference and must not outlive this test body. The query rows pin down three states
    // of an argument: std::nullopt leaves the name out, skip 0 is sent as skip=0, and an empty
    // rule id is sent as ruleId=. Path and query values are escaped as one piece, so "x/y z"
    // becomes x%2Fy%20z and its slash can't start a new segment.
    const Case cases[] = {
        {"post answered 200 is unexpected", [&](auto& c) { return run(c.Rules_PostRuleAsync("a", CreateRuleDto{})); },
         "POST", rules, Answer(200, RuleBody), Unexpected + "200)."},
        {"put answered 200 succeeds", [&](auto& c) { return run(c.Rules_PutRuleAsync("a", "r1", UpdateRuleDto{})); },
         "PUT", rules + "/r1", Answer(200, RuleBody), ""},
        {"post 400", [&](auto& c) { return run(c.Rules_PostRuleAsync("a", CreateRuleDto{})); }, "POST", rules,
         Answer(400, ErrorBody), "Rule request not valid.", true},
        {"simulate post 400", [&](auto& c) { return run(c.Rules_SimulatePOSTAsync("a", CreateRuleDto{})); }, "POST",
         rules + "/simulate", Answer(400, ErrorBody), "Validation error.", true},
        {"post 404", [&](auto& c) { return run(c.Rules_PostRuleAsync("a", CreateRuleDto{})); }, "POST", rules,
         Answer(404, "gone"), "App not found."},
        {"list 400 is unexpected", [&](auto& c) { return run(c.Rules_GetRulesAsync("a")); }, "GET", rules,
         Answer(400, ErrorBody), Unexpected + "400)."},
        {"list 500 with a null body", [&](auto& c) { return run(c.Rules_GetRulesAsync("a")); }, "GET", rules,
         Answer(500, "null"), "Response was null which was not expected."},
        {"simulate get 400 is unexpected", [&](auto& c) { return run(c.Rules_SimulateGETAsync("a", "r1")); }, "GET",
         rules + "/r1/simulate", Answer(400, ErrorBody), Unexpected + "400)."},
        {"delete run 404 is unexpected", [&](auto& c) { return run(c.Rules_DeleteRuleRunAsync("a")); }, "DELETE",
         rules + "/run", Answer(404), Unexpected + "404)."},
        {"delete rule 404", [&](auto& c) { return run(c.Rules_DeleteRuleAsync("a", "r1")); }, "DELETE", rules + "/r1",
         Answer(404), "Rule or app not found."},
        {"an id stays one segment", [&](auto& c) { return run(c.Rules_DeleteRuleAsync("a", "x/y z")); }, "DELETE",
         rules + "/x%2Fy%20z", Answer(204), ""},
        {"enable 404", [&](auto& c) { return run(c.Rules_EnableRuleAsync("a", "r1")); }, "PUT", rules + "/r1/enable",
         Answer(404), "Rule or app not found."},
        {"disable 500", [&](auto& c) { return run(c.Rules_DisableRuleAsync("a", "r1")); }, "PUT", rules + "/r1/disable",
         Answer(500, ErrorBody), "Operation failed.", true},
        {"trigger 200 is unexpected", [&](auto& c) { return run(c.Rules_TriggerRuleAsync("a", "r1")); }, "PUT",
         rules + "/r1/trigger", Answer(200, RuleBody), Unexpected + "200)."},
        {"trigger 204 reads no body", [&](auto& c) { return run(c.Rules_TriggerRuleAsync("a", "r1")); }, "PUT",
         rules + "/r1/trigger", Answer(204), ""},
        {"run without snapshots flag", [&](auto& c) { return run(c.Rules_PutRuleRunAsync("a", "r1", std::nullopt)); },
         "PUT", rules + "/r1/run", Answer(204), ""},
        {"run from snapshots", [&](auto& c) { return run(c.Rules_PutRuleRunAsync("a", "r1", true)); }, "PUT",
         rules + "/r1/run?fromSnapshots=true", Answer(204), ""},
        {"run not from snapshots", [&](auto& c) { return run(c.Rules_PutRuleRunAsync("a", "r1", false)); }, "PUT",
         rules + "/r1/run?fromSnapshots=false", Answer(204), ""},
        {"run 404 is unexpected", [&](auto& c) { return run(c.Rules_PutRuleRunAsync("a", "r1", std::nullopt)); }, "PUT",
         rules + "/r1/run", Answer(404), Unexpected + "404)."},
        {"actions are app-independent", [&](auto& c) { return run(c.Rules_GetActionsAsync()); }, "GET",
         "/api/rules/actions", Answer(200, "{}"), ""},
        {"actions 404 is unexpected", [&](auto& c) { return run(c.Rules_GetActionsAsync()); }, "GET",
         "/api/rules/actions", Answer(404), Unexpected + "404)."},
        {"events without a query",
         [&](auto& c) { return run(c.Rules_GetEventsAsync("a", std::nullopt, std::nullopt, std::nullopt)); }, "GET",
         rules + "/events", Answer(200, EventsBody), ""},
        {"events with take only", [&](auto& c) { return run(c.Rules_GetEventsAsync("a", std::nullopt, {}, 20)); },
         "GET", rules + "/events?take=20", Answer(200, EventsBody), ""},
        {"events with skip 0", [&](auto& c) { return run(c.Rules_GetEventsAsync("a", std::nullopt, 0, 20)); }, "GET",
         rules + "/events?skip=0&take=20", Answer(200, EventsBody), ""},
        {"events with an empty rule id", [&](auto& c) { return run(c.Rules_GetEventsAsync("a", "", {}, {})); }, "GET",
         rules + "/events?ruleId=", Answer(200, EventsBody), ""},
        {"events rule id escaped", [&](auto& c) { return run(c.Rules_GetEventsAsync("a", "x/y z", {}, {})); }, "GET",
         rules + "/events?ruleId=x%2Fy%20z", Answer(200, EventsBody), ""},
        {"events 404", [&](auto& c) { return run(c.Rules_GetEventsAsync("a", {}, {}, {})); }, "GET", rules + "/events",
         Answer(404), "App not found."},
        {"events 400 is unexpected", [&](auto& c) { return run(c.Rules_GetEventsAsync("a", {}, {}, {})); }, "GET",
         rules + "/events", Answer(400, ErrorBody), Unexpected + "400)."},
        {"events 204 is unexpected", [&](auto& c) { return run(c.Rules_GetEventsAsync("a", {}, {}, {})); }, "GET",
         rules + "/events", Answer(204), Unexpected + "204)."},
        {"delete events 404 is unexpected", [&](auto& c) { return run(c.Rules_DeleteEventsAsync("a")); }, "DELETE",
         rules + "/events", Answer(404), Unexpected + "404)."},
        {"delete rule events 404 is unexpected", [&](auto& c) { return run(c.Rules_DeleteRuleEventsAsync("a", "r1")); },
         "DELETE", rules + "/r1/events", Answer(404), Unexpected + "404)."},
        {"delete rule events 400", [&](auto& c) { return run(c.Rules_DeleteRuleEventsAsync("a", "r1")); }, "DELETE",
         rules + "/r1/events", Answer(400, ErrorBody), "Validation error.", true},
        {"put event 404", [&](auto& c) { return run(c.Rules_PutEventAsync("a", "e/1")); }, "PUT",
         rules + "/events/e%2F1", Answer(404), "App or rule event not found."},
        {"delete event 200 is unexpected", [&](auto& c) { return run(c.Rules_DeleteEventAsync("a", "e1")); }, "DELETE",
         rules + "/events/e1", Answer(200, "{}"), Unexpected + "200)."},
        {"event types 404 is unexpected", [&](auto& c) { return run(c.Rules_GetEventTypesAsync()); }, "GET",
         "/api/rules/eventtypes", Answer(404), Unexpected + "404)."},
        {"event schema 404 whatever its body", [&](auto& c) { return run(c.Rules_GetEventSchemaAsync("a b")); }, "GET",
         "/api/rules/eventtypes/a%20b", Answer(404, ErrorBody), "Rule event not found."},
        {"event schema 400 is unexpected", [&](auto& c) { return run(c.Rules_GetEventSchemaAsync("t")); }, "GET",
         "/api/rules/eventtypes/t", Answer(400, ErrorBody), Unexpected + "400)."},
        {"event schema null", [&](auto& c) { return run(c.Rules_GetEventSchemaAsync("t")); }, "GET",
         "/api/rules/eventtypes/t", Answer(200, "null"), "Response was null which was not expected."},
    };
    // No row names the headers or the body it sends; the next test compares those.
    RunCases(peer, client, cases);
}

// Sends thirteen requests one after another, then compares what the peer recorded with a table in
// the same order. Adding or moving a call means changing the expected table at the same place.
TEST_F(RulesTest, BodiesContentTypesAndAccept) {
    // Method, status and body are picked from the path. The collection answers 201 because the
    // client treats 200 as unexpected there, and simulate gets a page of events instead of a rule.
    // So /api/apps/a/rules/simulate becomes POST, 200 and EventsBody, while /api/apps/a/rules/r
    // becomes PUT, 200 and RuleBody.
    for (const char* path : {"/api/apps/a/rules", "/api/apps/a/rules/r", "/api/apps/a/rules/simulate",
                             "/api/apps/a/rules/r/enable", "/api/apps/a/rules/r/disable"})
        peer.Script(std::string(path) == "/api/apps/a/rules/r" ? "PUT" : "POST", path,
                    Answer(std::string(path) == "/api/apps/a/rules" ? 201 : 200,
                           std::string(path).ends_with("simulate") ? EventsBody : RuleBody));
    // Enable and disable go out as PUT. The peer tells answers apart by method as well as path,
    // which the PUT and DELETE answers for /rules/r also need.
    peer.Script("PUT", "/api/apps/a/rules/r/enable", Answer(200, RuleBody));
    peer.Script("PUT", "/api/apps/a/rules/r/disable", Answer(200, RuleBody));
    // These PUT calls return no value, so a 204 without a body completes them.
    for (const char* path : {"/api/apps/a/rules/r/trigger", "/api/apps/a/rules/r/run", "/api/apps/a/rules/events/e"})
        peer.Script("PUT", path, Answer(204));
    for (const char* path : {"/api/apps/a/rules/run", "/api/apps/a/rules/r", "/api/apps/a/rules/r/events",
                             "/api/apps/a/rules/events", "/api/apps/a/rules/events/e"})
        peer.Script("DELETE", path, Answer(204));

    CreateRuleDto create;
    // Only Url is set on the webhook; the method in createText comes from the type's own starting
    // value.
    auto webhook = std::make_shared<WebhookRuleActionDto>();
    webhook->Url = "https://w.example/";
    create.Action = webhook;
    create.Trigger = std::make_shared<ManualRuleTriggerDto>();
    // Only the name is set and {"name":"n"} is expected, so update members that were never set are
    // left out rather than sent as null.
    UpdateRuleDto update;
    update.Name = "n";
    // The trigger comes first although the action was assigned first, so the order is the
    // writer's. The type name leads each object and follows from the C++ type behind the shared
    // pointer.
    const std::string createText =
        R"({"trigger":{"triggerType":"Manual"},"action":{"actionType":"Webhook","url":"https://w.example/","method":"POST"}})";

    // The request has a Manual trigger and a POST webhook, while RuleBody has a Usage trigger and
    // GET, so the checks below can't pass on values taken from the request.
    const RuleDto created = Platform::SyncWait(client.Rules_PostRuleAsync("a", create));
    const RuleTriggerDto& trigger = *created.Trigger;  // typeid of a reference: no call in its operand
    // This asks for exactly UsageRuleTriggerDto; a dynamic_cast would accept a type derived from
    // it as well.
    EXPECT_EQ(typeid(trigger), typeid(UsageRuleTriggerDto));
    // A cast to a reference throws std::bad_cast on a wrong type, so the test fails there instead
    // of reading through a null pointer.
    EXPECT_EQ(dynamic_cast<WebhookRuleActionDto&>(*created.Action).Method, WebhookMethod::GET);
    (void)Platform::SyncWait(client.Rules_PutRuleAsync("a", "r", update));
    (void)Platform::SyncWait(client.Rules_SimulatePOSTAsync("a", create));
    (void)Platform::SyncWait(client.Rules_EnableRuleAsync("a", "r"));
    (void)Platform::SyncWait(client.Rules_DisableRuleAsync("a", "r"));
    // The calls from here on return no value. Waiting for each before starting the next keeps the
    // recorded order fixed.
    Platform::SyncWait(client.Rules_TriggerRuleAsync("a", "r"));
    Platform::SyncWait(client.Rules_PutRuleRunAsync("a", "r", std::nullopt));
    Platform::SyncWait(client.Rules_PutEventAsync("a", "e"));
    Platform::SyncWait(client.Rules_DeleteRuleRunAsync("a"));
    Platform::SyncWait(client.Rules_DeleteRuleAsync("a", "r"));
    Platform::SyncWait(client.Rules_DeleteRuleEventsAsync("a", "r"));
    Platform::SyncWait(client.Rules_DeleteEventsAsync("a"));
    Platform::SyncWait(client.Rules_DeleteEventAsync("a", "e"));

    const auto requests = peer.Requests();
    // Has to stop the test on a mismatch: the loop below uses the request's index to read
    // expected, which has thirteen entries, and one request more would read past its end.
    ASSERT_EQ(requests.size(), 13u);
    // std::nullopt means that the header must be absent, which is not the same as a header with an
    // empty value.
    struct Expect {
        std::string body;
        std::optional<std::string> contentType;
        std::optional<std::string> accept;
    };
    const std::string json = "application/json";
    // Goes with a PUT that has no body. It differs from the value used for real bodies by its
    // charset, and the comparison is exact.
    const std::string empty = "application/json; charset=utf-8";
    // Four groups in call order: three requests with a JSON body, two empty PUTs that accept JSON
    // because a rule comes back, three empty PUTs without Accept because nothing comes back, and
    // five DELETEs with neither header.
    const Expect expected[] = {
        {createText, json, json},
        {R"({"name":"n"})", json, json},
        {createText, json, json},
        {"", empty, json},
        {"", empty, json},
        {"", empty, std::nullopt},
        {"", empty, std::nullopt},
        {"", empty, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // Names the request in a failure, for example PUT /api/apps/a/rules/r/run, since the
        // checks below are shared by the whole table.
        SCOPED_TRACE(requests[i].method + " " + requests[i].target);
        // Compared as text, so a different member order or added whitespace fails too.
        EXPECT_EQ(requests[i].body, expected[i].body);
        EXPECT_EQ(requests[i].Header("Content-Type"), expected[i].contentType);
        EXPECT_EQ(requests[i].Header("Accept"), expected[i].accept);
    }
}

// A null required argument and a request that can't be written both end in a failed task, and the
// last check shows that neither reached the peer.
TEST_F(RulesTest, RequiredArgumentsFailTheTaskBeforeAnythingIsSent) {
    auto run = [](auto task) { return Outcome(std::move(task)); };
    // The calls run while the array is built, so their errors are ready before the loop starts.
    // Where two arguments are missing, the earlier one is reported: PutEvent with neither gives
    // app, and with an app but no id gives id.
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {run(client.Rules_PutEventAsync(std::nullopt, std::nullopt)), "app"},
        {run(client.Rules_PutEventAsync("a", std::nullopt)), "id"},
        {run(client.Rules_PutRuleAsync("a", std::nullopt, UpdateRuleDto{})), "id"},
        {run(client.Rules_PutRuleAsync("a", "r", std::nullopt)), "request"},
        {run(client.Rules_SimulatePOSTAsync(std::nullopt, std::nullopt)), "app"},
        {run(client.Rules_GetEventsAsync(std::nullopt, "r", 1, 2)), "app"},
        {run(client.Rules_GetEventSchemaAsync(std::nullopt)), "type"},
    };
    for (const auto& [error, parameter] : cases) {
        SCOPED_TRACE(parameter);
        // The pointer is null when the error is of another type, hence the guard before ParamName
        // is read.
        if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
            EXPECT_EQ(missing->ParamName, parameter);
        }
    }
    Task<> deleting = client.Rules_DeleteRuleAsync(std::nullopt, std::nullopt);  // faults, never throws
    // Asked without waiting, so the missing argument must have been noticed before the call
    // returned.
    EXPECT_TRUE(deleting.IsFaulted());
    CreateRuleDto noTrigger;
    // A default CreateRuleDto can be written, as the URL table shows by posting one, so the
    // trigger has to be emptied by hand to make writing fail.
    noTrigger.Trigger.reset();
    (void)As<Platform::Contracts::JsonError>(run(client.Rules_PostRuleAsync("a", noTrigger)));
    // Covers the calls of the whole test, not just the last one.
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(RulesTest, ResultsAsRead) {
    // Webhook stands before Algolia, against alphabetical order, which gives the check on the
    // first entry its meaning.
    peer.Script("GET", "/api/rules/actions",
                Answer(200, R"({"Webhook":{"description":"d","display":"Webhook","properties":[)"
                            R"({"editor":"Url","name":"url","display":"Url","isFormattable":true,"isRequired":true}]},)"
                            R"("Algolia":{"description":"","display":"","properties":[]}})"));
    peer.Script("GET", "/api/rules/eventtypes", Answer(200, "[]"));
    peer.Script("GET", "/api/rules/eventtypes/t", Answer(200, "[]"));
    // The list wraps RuleBody unchanged and names no running rule.
    peer.Script("GET", "/api/apps/a/rules", Answer(200, R"({"_links":{},"items":[)" + RuleBody + "]}"));

    const auto actions = Platform::SyncWait(client.Rules_GetActionsAsync());
    // Must hold before begin() is read, which isn't allowed on an empty map.
    ASSERT_EQ(actions.size(), 2u);
    // A container sorted by key would start with Algolia; the result keeps the order of the
    // answer.
    EXPECT_EQ(actions.begin()->first, "Webhook");
    // The editor arrives as text and is read as an enumerator; at throws if the action or its
    // first property is missing.
    EXPECT_EQ(actions.at("Webhook").Properties.at(0).Editor, RuleFieldEditor::Url);
    EXPECT_TRUE(Platform::SyncWait(client.Rules_GetEventTypesAsync()).empty());
    // An event schema has no fixed type and comes back as plain Json, so an empty array is a valid
    // result, while a null body is an error, as the table above shows.
    EXPECT_EQ(Platform::SyncWait(client.Rules_GetEventSchemaAsync("t")), Json::array());
    const RulesDto list = Platform::SyncWait(client.Rules_GetRulesAsync("a"));
    ASSERT_EQ(list.Items.size(), 1u);
    // The answer leaves this member out, which gives an empty value and no error.
    EXPECT_FALSE(list.RunningRuleId);
    // The limit exists on the derived trigger type, so this also checks that the Usage trigger was
    // built; 9 comes from RuleBody.
    EXPECT_EQ(dynamic_cast<UsageRuleTriggerDto&>(*list.Items[0].Trigger).Limit, 9);
}

}  // namespace

// A caller's own action types, outside the family's registry.
namespace CallerActions {
// Inherits from a known action, so it is written with the webhook's members, url and method, but
// under its own type name.
struct AuditHook : WebhookRuleActionDto {
    int Level = 3;  // the caller's own member: not in any table, never sent
};
// Derives straight from the base and adds nothing, so the type name is the only member sent.
struct Beacon : RuleActionDto {};
}  // namespace CallerActions

namespace {

// The name sent is the C++ type name without its namespaces: CallerActions::AuditHook goes out as
// AuditHook.
TEST_F(RulesTest, ACallersOwnActionTypeIsSentUnderItsSimpleName) {
    // This one scripted answer serves both posts below.
    peer.Script("POST", "/api/apps/a/rules", Answer(201, RuleBody));
    CreateRuleDto create;
    create.Trigger = std::make_shared<ManualRuleTriggerDto>();
    auto hook = std::make_shared<CallerActions::AuditHook>();
    hook->Url = "u";
    create.Action = hook;
    // A null error means success: the answer is read although its action is of another type than
    // the one sent.
    EXPECT_FALSE(Outcome(client.Rules_PostRuleAsync("a", create)));
    // Only the action is replaced, so the two bodies share the same trigger.
    create.Action = std::make_shared<CallerActions::Beacon>();
    EXPECT_FALSE(Outcome(client.Rules_PostRuleAsync("a", create)));
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Level is absent although it holds 3, and method is POST although the test never set it.
    EXPECT_EQ(requests[0].body,
              R"({"trigger":{"triggerType":"Manual"},"action":{"actionType":"AuditHook","url":"u","method":"POST"}})");
    EXPECT_EQ(requests[1].body, R"({"trigger":{"triggerType":"Manual"},"action":{"actionType":"Beacon"}})");
}

// Json without a fixed type must keep the digits of numbers that no 64-bit integer can hold. The
// first value is 2 to the power of 128 and the second is 10 to the power of 20 minus one, while
// the largest unsigned 64-bit value is 18446744073709551615.
TEST_F(RulesTest, UntypedValuesKeepNumbersBeyondSixtyFourBits) {
    const std::string schema = R"({"type":"object","maximum":340282366920938463463374607431768211456})";
    peer.Script("GET", "/api/rules/eventtypes/t", Answer(200, schema));
    // Covers both ways of reading an answer. The setting stays on the client, so string mode is
    // still on for the simulate call further down.
    for (const bool stringMode : {false, true}) {
        SCOPED_TRACE(stringMode ? "string mode" : "stream mode");
        client.ReadResponseAsString = stringMode;
        const Json read = Platform::SyncWait(client.Rules_GetEventSchemaAsync("t"));
        EXPECT_EQ(Platform::Contracts::BigNumberText(read["maximum"]), "340282366920938463463374607431768211456");
        // Writing the value again must give the same text, member order included; an object sorted
        // by key would put maximum before type.
        EXPECT_EQ(Platform::Contracts::DumpJson(read), schema);
    }
    // Here the large number sits in an untyped member of a typed result, and its digits must
    // survive there too.
    const std::string events =
        R"({"_links":{},"total":1,"items":[{"eventId":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
        R"("uniqueId":"u","eventName":"n","event":{"id":99999999999999999999},"skipReasons":[]}]})";
    peer.Script("GET", "/api/apps/a/rules/r1/simulate", Answer(200, events));
    const SimulatedRuleEventsDto simulated = Platform::SyncWait(client.Rules_SimulateGETAsync("a", "r1"));
    ASSERT_EQ(simulated.Items.size(), 1u);
    EXPECT_EQ(Platform::Contracts::BigNumberText(simulated.Items[0].Event["id"]), "99999999999999999999");
}

// Posts an action that holds credentials, has the peer answer 400, and searches the texts of the
// resulting error for them.
TEST_F(RulesTest, ErrorTextsCarryNoRequestBody) {
    peer.Script("POST", "/api/apps/a/rules", Answer(400, ErrorBody));
    CreateRuleDto create;
    auto tweet = std::make_shared<TweetRuleActionDto>();
    // Both credentials contain hunter2, so one search finds either.
    tweet->AccessToken = "token-hunter2";
    tweet->AccessSecret = "secret-hunter2";
    tweet->Text = "t";
    create.Action = tweet;
    const std::exception_ptr error = Outcome(client.Rules_PostRuleAsync("a", create));
    if (const auto* failure = As<ApiException>(error)) {
        EXPECT_EQ(std::string(failure->what()).find("hunter2"), std::string::npos);
        EXPECT_EQ(failure->ToString().find("hunter2"), std::string::npos);
    }
    // Without this check the searches above would also pass if the credentials had never been
    // written to the request.
    EXPECT_NE(OnlyRequest().body.find("secret-hunter2"), std::string::npos);  // it did travel
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
