// The rule contracts on the wire: the trigger and action families by their discriminators, through both
// readers the client uses, and the rule, event and simulation contracts with their enums.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "cms/management/GeneralAPIClient.h"
#include "platform/json/FastRead.h"

namespace Zavuzod::Morlo {
namespace {

using Platform::Contracts::FastFromJsonText;
using Platform::Contracts::FromJsonText;
using Platform::Contracts::JsonError;
using Platform::Contracts::ToJsonText;

// Both readers read every contract by the same table; a fault in either shows here.
const std::vector<std::pair<const char*, std::function<std::optional<UpdateRuleDto>(std::string_view)>>> Readers{
    {"tree", [](std::string_view text) { return FromJsonText<UpdateRuleDto>(text); }},
    {"fast", [](std::string_view text) { return FastFromJsonText<UpdateRuleDto>(text); }},
};

// The text serves as input and as expected output, so it must match the writer to the character:
// no spaces, and each default that is written spelled out. The reference stays valid because
// type_info objects live as long as the program.
struct FamilyCase {
    std::string object;  // the whole wire form, discriminator first and members in table order
    const std::type_info& type;
};

// Wraps each object as {"trigger":...}, reads it as an update request, checks the type that was
// made and writes it back. Six triggers through two readers make twelve passes.
TEST(RuleFamiliesTest, EveryTriggerKeyReadsToItsSubtypeAndWritesBackItsKeyFirst) {
    // The values are picked for what could get lost on the way: an empty schemaId is kept as "",
    // and the single quotes in the first condition come back unescaped.
    const FamilyCase cases[] = {
        {R"({"triggerType":"AssetChanged","condition":"event.type == 'Created'"})", typeid(AssetChangedRuleTriggerDto)},
        {R"({"triggerType":"Comment"})", typeid(CommentRuleTriggerDto)},
        {R"({"triggerType":"ContentChanged","schemas":[{"schemaId":"s1","condition":"c"}],)"
         R"("referencedSchemas":[{"schemaId":""}],"handleAll":true})",
         typeid(ContentChangedRuleTriggerDto)},
        {R"({"triggerType":"Manual"})", typeid(ManualRuleTriggerDto)},
        {R"({"triggerType":"SchemaChanged","condition":"c"})", typeid(SchemaChangedRuleTriggerDto)},
        {R"({"triggerType":"Usage","limit":5,"numDays":31})", typeid(UsageRuleTriggerDto)},
    };
    for (const auto& [readerName, read] : Readers) {
        for (const FamilyCase& c : cases) {
            SCOPED_TRACE(std::string(readerName) + ": " + c.object);
            const auto rule = read(R"({"trigger":)" + c.object + "}");
            // An assertion and not an expectation, as the next line dereferences both.
            ASSERT_TRUE(rule && rule->Trigger);
            const RuleTriggerDto& made = *rule->Trigger;  // typeid of a reference: no call in its operand
            // Compares the exact dynamic type, so a class derived from the expected one would fail
            // as well.
            EXPECT_EQ(typeid(made), c.type);
            // Written through the pointer to the base, so the key in the text has to come from the
            // object's real type.
            EXPECT_EQ(ToJsonText(rule->Trigger), c.object);
        }
    }
}

// The same round trip for the actions. "Comment" is a key in both families and must give a
// different type in each, so a key means something only within its own family.
TEST(RuleFamiliesTest, EveryActionKeyReadsToItsSubtypeAndWritesBackItsKeyFirst) {
    // Texts that look like other types stay texts: Algolia's "delete" is the string "true" and
    // CreateContent's "data" the string "{}", while "publish" is a real boolean. Empty strings and
    // false are written back, not dropped, and a url such as "relative" is taken as it stands.
    const FamilyCase cases[] = {
        {R"({"actionType":"Algolia","appId":"a","apiKey":"k","indexName":"i","document":"d","delete":"true"})",
         typeid(AlgoliaRuleActionDto)},
        {R"({"actionType":"AzureQueue","connectionString":"cs","queue":"q"})", typeid(AzureQueueRuleActionDto)},
        {R"({"actionType":"Comment","text":"t"})", typeid(CommentRuleActionDto)},
        {R"({"actionType":"CreateContent","data":"{}","schema":"s","client":"","publish":false})",
         typeid(CreateContentRuleActionDto)},
        {R"({"actionType":"Discourse","url":"https://f.example/","apiKey":"k","apiUsername":"u","text":"t",)"
         R"("topic":7})",
         typeid(DiscourseRuleActionDto)},
        {R"({"actionType":"ElasticSearch","host":"http://h:9200","indexName":"i","username":"u","password":"p"})",
         typeid(ElasticSearchRuleActionDto)},
        {R"({"actionType":"Email","serverHost":"h","serverPort":25,"serverUsername":"u","serverPassword":"p",)"
         R"("messageFrom":"f","messageTo":"t","messageSubject":"s","messageBody":"b"})",
         typeid(EmailRuleActionDto)},
        {R"({"actionType":"Fastly","apiKey":"k","serviceId":"s"})", typeid(FastlyRuleActionDto)},
        {R"({"actionType":"Medium","accessToken":"a","title":"t","content":"c","tags":"x,y","isHtml":true})",
         typeid(MediumRuleActionDto)},
        {R"({"actionType":"Notification","user":"u","text":"t","url":"relative"})", typeid(NotificationRuleActionDto)},
        {R"({"actionType":"OpenSearch","host":"h","indexName":"i"})", typeid(OpenSearchRuleActionDto)},
        {R"({"actionType":"Prerender","token":"t","url":"u"})", typeid(PrerenderRuleActionDto)},
        {R"({"actionType":"Script","script":""})", typeid(ScriptRuleActionDto)},
        {R"({"actionType":"SignalR","connectionString":"cs","hubName":"h","action":"Group","target":"g"})",
         typeid(SignalRRuleActionDto)},
        {R"({"actionType":"Slack","webhookUrl":"https://hooks.example/x","text":"t"})", typeid(SlackRuleActionDto)},
        {R"({"actionType":"ZavuzodEmail","messageTo":"t","messageSubject":"s","messageBody":"b"})",
         typeid(ZavuzodEmailRuleActionDto)},
        {R"({"actionType":"Tweet","accessToken":"a","accessSecret":"s","text":"t"})", typeid(TweetRuleActionDto)},
        {R"({"actionType":"Typesense","host":"h","indexName":"i","apiKey":"k"})", typeid(TypesenseRuleActionDto)},
        {R"({"actionType":"Webhook","url":"https://w.example/","method":"PATCH","headers":"A: 1"})",
         typeid(WebhookRuleActionDto)},
    };
    for (const auto& [readerName, read] : Readers) {
        for (const FamilyCase& c : cases) {
            SCOPED_TRACE(std::string(readerName) + ": " + c.object);
            const auto rule = read(R"({"action":)" + c.object + "}");
            ASSERT_TRUE(rule && rule->Action);
            const RuleActionDto& made = *rule->Action;
            EXPECT_EQ(typeid(made), c.type);
            EXPECT_EQ(ToJsonText(rule->Action), c.object);
        }
    }
}

// An unknown key is no error: the reader makes the base type, which has no place for the settings.
// {"triggerType":"usage","limit":5,"numDays":3} comes back as {"triggerType":"RuleTriggerDto"}, so
// reading such a rule and writing it again does not preserve it.
TEST(RuleFamiliesTest, UnknownKeysReadAsTheBareBaseAndLoseTheirSettings) {
    // Five ways to have no known key: wrong case, no key, null, a number, and the base's own name.
    // Each must give the base without throwing.
    const char* triggers[] = {
        R"({"triggerType":"usage","limit":5,"numDays":3})",  // keys are case-sensitive
        R"({"limit":5})",
        R"({"triggerType":null,"limit":5})",
        R"({"triggerType":4})",
        R"({"triggerType":"RuleTriggerDto"})",
    };
    // The second row has its unknown key after the url, so the fallback may not depend on the key
    // coming first.
    const char* actions[] = {
        R"({"actionType":"webhook","url":"https://w.example/"})",
        R"({"url":"https://w.example/","actionType":"Hook"})",
        R"({"actionType":"RuleActionDto"})",
    };
    for (const auto& [readerName, read] : Readers) {
        SCOPED_TRACE(readerName);
        for (const char* trigger : triggers) {
            const auto rule = read(std::string(R"({"trigger":)") + trigger + "}");
            ASSERT_TRUE(rule && rule->Trigger) << trigger;
            const RuleTriggerDto& made = *rule->Trigger;
            EXPECT_EQ(typeid(made), typeid(RuleTriggerDto)) << trigger;
            // The base writes its own type name as the key, and "limit" is gone.
            EXPECT_EQ(ToJsonText(rule->Trigger), R"({"triggerType":"RuleTriggerDto"})");
        }
        for (const char* action : actions) {
            const auto rule = read(std::string(R"({"action":)") + action + "}");
            ASSERT_TRUE(rule && rule->Action) << action;
            const RuleActionDto& made = *rule->Action;
            EXPECT_EQ(typeid(made), typeid(RuleActionDto)) << action;
            EXPECT_EQ(ToJsonText(rule->Action), R"({"actionType":"RuleActionDto"})");
        }
        // The discriminator's place in the object does not matter, and a null family member is no member.
        const auto late = read(R"({"trigger":{"limit":2,"triggerType":"Usage"},"action":null})");
        ASSERT_TRUE(late);
        // Here limit stands before the key that decides the type, and its value must still arrive.
        // The cast to a reference throws if the type is wrong, which fails the test.
        EXPECT_EQ(dynamic_cast<UsageRuleTriggerDto&>(*late->Trigger).Limit, 2);
        EXPECT_FALSE(late->Action);
    }
}

// Starts from default-constructed objects to show the three outcomes for a member nobody set: left
// out, written with its default, or refused with JsonError.
TEST(RuleFamiliesTest, WrittenMembersFollowTheirPresence) {
    auto webhook = std::make_shared<WebhookRuleActionDto>();
    webhook->Url = "https://w.example/x";
    // The conversion to a base pointer makes ToJsonText see the family, as it does inside a rule;
    // passing webhook itself would deduce a pointer to the subtype. The method was never set, yet
    // its default POST is written, while the other unset members are left out.
    EXPECT_EQ(ToJsonText(std::shared_ptr<RuleActionDto>(webhook)),
              R"({"actionType":"Webhook","url":"https://w.example/x","method":"POST"})");

    auto email = std::make_shared<EmailRuleActionDto>();
    // The unset texts have no default to fall back on, so the write fails instead of leaving them
    // out. Once the seven are set it succeeds, and the port, a plain number, is written as 0.
    EXPECT_THROW(ToJsonText(std::shared_ptr<RuleActionDto>(email)), JsonError);
    email->ServerHost = email->ServerUsername = email->ServerPassword = email->MessageFrom = email->MessageTo =
        email->MessageSubject = email->MessageBody = "x";
    EXPECT_EQ(ToJsonText(std::shared_ptr<RuleActionDto>(email)),
              R"({"actionType":"Email","serverHost":"x","serverPort":0,"serverUsername":"x","serverPassword":"x",)"
              R"("messageFrom":"x","messageTo":"x","messageSubject":"x","messageBody":"x"})");

    auto signal = std::make_shared<SignalRRuleActionDto>();
    signal->ConnectionString = "cs";
    signal->HubName = "h";
    // The action is written with its default, Broadcast; the target is optional and left out.
    EXPECT_EQ(ToJsonText(std::shared_ptr<RuleActionDto>(signal)),
              R"({"actionType":"SignalR","connectionString":"cs","hubName":"h","action":"Broadcast"})");

    // The empty lists vanish, while handleAll is a plain bool and is written even when false.
    EXPECT_EQ(ToJsonText(std::shared_ptr<RuleTriggerDto>(std::make_shared<ContentChangedRuleTriggerDto>())),
              R"({"triggerType":"ContentChanged","handleAll":false})");
    auto usage = std::make_shared<UsageRuleTriggerDto>();
    // Limit is always written. NumDays depends on being set and not on its value: unset it is left
    // out, set to 0 just below it appears.
    EXPECT_EQ(ToJsonText(std::shared_ptr<RuleTriggerDto>(usage)), R"({"triggerType":"Usage","limit":0})");
    usage->NumDays = 0;  // the range mark is for callers only
    EXPECT_EQ(ToJsonText(std::shared_ptr<RuleTriggerDto>(usage)), R"({"triggerType":"Usage","limit":0,"numDays":0})");

    auto content = std::make_shared<ContentChangedRuleTriggerDto>();
    // A default SchemaCondition has no schemaId, and that refusal inside a list must fail the
    // whole write. An empty text would pass, as the first test shows.
    content->Schemas = std::vector<SchemaCondition>{SchemaCondition{}};
    EXPECT_THROW(ToJsonText(std::shared_ptr<RuleTriggerDto>(content)), JsonError);

    // A null optional setting that came in is not written again.
    const auto discourse = FromJsonText<UpdateRuleDto>(
        R"({"action":{"actionType":"Discourse","url":"u","apiKey":"k","apiUsername":"n","text":"t","topic":null}})");
    // The null arrives as an empty optional, which looks just like a key that was never sent, so
    // the write drops it.
    ASSERT_TRUE(discourse);
    EXPECT_FALSE(dynamic_cast<DiscourseRuleActionDto&>(*discourse->Action).Topic);
    EXPECT_EQ(ToJsonText(discourse->Action).find("topic"), std::string::npos);
}

// Reading is stricter than writing: a member that is written with a default must still be present
// when read. Webhook writes "POST" unasked, but a body without "method" is refused.
TEST(RuleFamiliesTest, SubtypeReadsFailOnMissingRequiredSettingsAndUnknownEnumTexts) {
    // Each body has a single fault. In order: no method, no url, an enum text in the wrong case,
    // an enum text that does not exist, no serverPort, no handleAll, no limit, and a null schemaId
    // within a list.
    const char* bodies[] = {
        R"({"action":{"actionType":"Webhook","url":"u"}})",
        R"({"action":{"actionType":"Webhook","method":"POST"}})",
        R"({"action":{"actionType":"Webhook","url":"u","method":"post"}})",
        R"({"action":{"actionType":"SignalR","connectionString":"c","hubName":"h","action":"Everyone"}})",
        (R"({"action":{"actionType":"Email","serverHost":"h","serverUsername":"u","serverPassword":"p",)"
         R"("messageFrom":"f","messageTo":"t","messageSubject":"s","messageBody":"b"}})"),  // one element
        R"({"trigger":{"triggerType":"ContentChanged"}})",
        R"({"trigger":{"triggerType":"Usage","numDays":3}})",
        R"({"trigger":{"triggerType":"ContentChanged","handleAll":false,"schemas":[{"schemaId":null}]}})",
    };
    // Both readers have to refuse every body, so neither is more lenient than the other.
    for (const auto& [readerName, read] : Readers) {
        for (const char* body : bodies) {
            SCOPED_TRACE(std::string(readerName) + ": " + body);
            EXPECT_THROW(read(body), JsonError);
        }
    }
}

// Only the message body is left null. It comes after the password in the order of writing, so the
// password has already been passed when the error is raised, and its text must still not appear
// there.
TEST(RuleFamiliesTest, WriteErrorsNameThePropertyButNoCredential) {
    auto email = std::make_shared<EmailRuleActionDto>();
    email->ServerHost = email->ServerUsername = email->MessageFrom = email->MessageTo = email->MessageSubject = "x";
    email->ServerPassword = "hunter2-secret";
    CreateRuleDto request;
    // The trigger keeps its default, which can be written, so the action is the only source of an
    // error.
    request.Action = email;
    try {
        (void)ToJsonText(request);
        // Reached only if nothing was thrown; without it the test would pass with no check made.
        ADD_FAILURE() << "a null message body was written";
    } catch (const JsonError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("messageBody"), std::string::npos) << text;
        // Looks for just the start of the password, so that a shortened copy is caught too.
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    }
}

// The two requests start differently. A create request holds a bare base trigger and action from
// the start and refuses to be written without its action; an update request starts empty and
// writes only what was set.
TEST(RuleContractsTest, RequestsAsWritten) {
    EXPECT_EQ(ToJsonText(CreateRuleDto{}),
              R"({"trigger":{"triggerType":"RuleTriggerDto"},"action":{"actionType":"RuleActionDto"}})");
    CreateRuleDto noAction;
    noAction.Action.reset();
    EXPECT_THROW(ToJsonText(noAction), JsonError);

    UpdateRuleDto update;
    EXPECT_EQ(ToJsonText(update), "{}");
    // False is a value that was set, so it is written; only an unset member means no change in the
    // text.
    update.IsEnabled = false;
    EXPECT_EQ(ToJsonText(update), R"({"isEnabled":false})");

    RuleElementPropertyDto property;
    // Name and display have no default and are refused when null, while the editor and the two
    // flags have one and are written unasked.
    EXPECT_THROW(ToJsonText(property), JsonError);
    property.Name = "url";
    property.Display = "URL";
    EXPECT_EQ(ToJsonText(property),
              R"({"editor":"Checkbox","name":"url","display":"URL","isFormattable":false,"isRequired":false})");
}

// A complete rule that the next test damages by search and replace. The searches need this exact
// text: if one finds nothing, replace gets npos and throws std::out_of_range. Name and last
// execution are left out on purpose, to show that they may be missing.
const std::string RuleBody =
    R"({"_links":{},"id":"r1","createdBy":"me","lastModifiedBy":"","created":"2024-01-02T03:04:05Z",)"
    R"("lastModified":"2024-01-02T03:04:05+02:00","version":3,"isEnabled":true,)"
    R"("trigger":{"triggerType":"Manual"},"action":{"actionType":"Comment","text":"t"},)"
    R"("numSucceeded":4,"numFailed":5})";

// Reads a whole result first, then repeats the read with one thing broken at a time, so each
// failure has one cause.
TEST(RuleContractsTest, ResultsAsRead) {
    const auto rule = FastFromJsonText<RuleDto>(RuleBody);
    ASSERT_TRUE(rule);
    EXPECT_FALSE(rule->Name);
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    EXPECT_FALSE(rule->LastExecuted);
    ZAVUZOD_ALLOW_DEPRECATED_END
    const RuleTriggerDto& trigger = *rule->Trigger;
    EXPECT_EQ(typeid(trigger), typeid(ManualRuleTriggerDto));
    std::string noVersion = RuleBody;
    // 12 is the length of the text searched for, comma included, so the JSON stays well formed and
    // only the member is missing. The lengths below are counted the same way and must change with
    // their texts.
    noVersion.replace(noVersion.find(R"("version":3,)"), 12, "");
    EXPECT_THROW(FastFromJsonText<RuleDto>(noVersion), JsonError);
    std::string nullTrigger = RuleBody;
    // A result must have a trigger, so null is refused here, although an update request reads a
    // null member as absent.
    nullTrigger.replace(nullTrigger.find(R"({"triggerType":"Manual"})"), 24, "null");
    EXPECT_THROW(FastFromJsonText<RuleDto>(nullTrigger), JsonError);

    const std::string event =
        R"({"_links":{},"id":"e","created":"2024-01-02T03:04:05Z","description":"d","eventName":"n",)"
        R"("numCalls":1,"nextAttempt":null,"result":"Timeout","jobResult":"Cancelled"})";
    // The total is 2 to the power of 33, so a reader that went through 32 bits would not return
    // it.
    const auto events = FastFromJsonText<RuleEventsDto>(R"({"_links":{},"total":8589934592,"items":[)" + event + "]}");
    ASSERT_TRUE(events);
    EXPECT_EQ(events->Total, 8589934592LL);
    ASSERT_EQ(events->Items.size(), 1u);
    // The event carries nextAttempt as null, which is allowed; the result removed further down is
    // not optional.
    EXPECT_FALSE(events->Items[0].NextAttempt);
    EXPECT_EQ(events->Items[0].Result, RuleResult::Timeout);
    EXPECT_EQ(events->Items[0].JobResult, RuleJobResult::Cancelled);
    std::string badResult = event;
    // Well-formed JSON with an unknown enum text must throw and not fall back to some default
    // value.
    badResult.replace(badResult.find("Timeout"), 7, "Late");
    EXPECT_THROW(FastFromJsonText<RuleEventDto>(badResult), JsonError);
    std::string noResult = event;
    // The leading comma is part of the search, which leaves valid JSON and keeps "jobResult" from
    // matching.
    noResult.replace(noResult.find(R"(,"result":"Timeout")"), 19, "");
    EXPECT_THROW(FastFromJsonText<RuleEventDto>(noResult), JsonError);
}

// The GUID comes in upper case and goes out in lower case, so reading and writing back does not
// return the same text here.
TEST(RuleContractsTest, SimulatedEventsCarryGuidsAnyJsonAndSkipReasonsByName) {
    const std::string item = R"({"eventId":"0F8FAD5B-D9CB-469F-A165-70867728950E","uniqueId":"u","eventName":"n",)"
                             R"("event":{"a":[1,{"b":null}]},"skipReasons":["Disabled","TooOld"]})";
    const auto simulated =
        FastFromJsonText<SimulatedRuleEventsDto>(R"({"_links":{},"total":1,"items":[)" + item + "]}");
    ASSERT_TRUE(simulated);
    ASSERT_EQ(simulated->Items.size(), 1u);
    const SimulatedRuleEventDto& event = simulated->Items[0];
    EXPECT_EQ(event.EventId.ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    // The free-form event must keep its nesting, including the null inside, which is not dropped
    // as an unset member would be.
    EXPECT_EQ(event.Event.dump(), R"({"a":[1,{"b":null}]})");
    EXPECT_FALSE(event.EnrichedEvent);
    EXPECT_EQ(event.SkipReasons, (std::vector<SkipReason>{SkipReason::Disabled, SkipReason::TooOld}));
    // The reasons travel as a list of names, but their numbers are flags: the two together must
    // make 8 | 256 = 264.
    EXPECT_EQ(static_cast<int>(event.SkipReasons[0]) | static_cast<int>(event.SkipReasons[1]), 8 | 256);
    // The enriched event was absent when read and stays absent when written.
    EXPECT_EQ(ToJsonText(event), R"({"eventId":"0f8fad5b-d9cb-469f-a165-70867728950e","uniqueId":"u","eventName":"n",)"
                                 R"("event":{"a":[1,{"b":null}]},"skipReasons":["Disabled","TooOld"]})");

    // The lenient side: a GUID in braces is accepted, a bare number counts as any JSON, and a list
    // of reasons may be empty.
    const auto empty = FastFromJsonText<SimulatedRuleEventDto>(
        R"({"eventId":"{0f8fad5b-d9cb-469f-a165-70867728950e}","uniqueId":"u","eventName":"n","event":1,)"
        R"("skipReasons":[]})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->SkipReasons.empty());

    // Four ways to be no GUID: one digit short; the right length of 36 with the first hyphen gone
    // and a digit added; a last character that is not hexadecimal; and nothing at all.
    for (const char* guid : {"0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bd9cb-469f-a165-70867728950e0",
                             "0f8fad5b-d9cb-469f-a165-70867728950g", ""}) {
        SCOPED_TRACE(guid);
        std::string bad = item;
        // The search is for the upper-case form used in the item; 36 is the length of a GUID with
        // its hyphens.
        bad.replace(bad.find("0F8FAD5B-D9CB-469F-A165-70867728950E"), 36, guid);
        EXPECT_THROW(FastFromJsonText<SimulatedRuleEventDto>(bad), JsonError);
    }
    std::string noSkips = item;
    // An empty list was accepted above, but a missing one is refused: the key itself is required.
    noSkips.replace(noSkips.find(R"(,"skipReasons":["Disabled","TooOld"])"), 36, "");
    EXPECT_THROW(FastFromJsonText<SimulatedRuleEventDto>(noSkips), JsonError);
}

}  // namespace
}  // namespace Zavuzod::Morlo
