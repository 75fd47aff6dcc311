// The translations and templates groups against the loopback management peer, and their contracts' wire form.
#include <gtest/gtest.h>

#include <string>

#include "platform/json/Contract.h"
#include "tests/cms/management/OperationCases.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using TranslationsTest = OperationCasesTest;

// The two fields hold different names, so a swap between them shows up in ResultsAsRead. Both are
// required: the table has a row without each, and both rows expect the body to be rejected.
const std::string Translation = R"({"status":"NotConfigured","result":"Failed","text":"Hallo"})";
// The empty title is deliberate input for ResultsAsRead: a required text that is present but empty
// must be read as "" and not treated as missing.
const std::string Templates =
    R"({"_links":{},"items":[{"_links":{},"name":"blog","title":"","description":"d","isStarter":true}]})";

// Every field is optional so that a test can build a request the client cannot write. Leaving out
// the source drops sourceLanguage from the body altogether, and no null is sent in its place.
TranslateDto Translate(std::optional<std::string> text, std::optional<std::string> target,
                       std::optional<std::string> source = std::nullopt) {
    TranslateDto request;
    request.Text = std::move(text);
    request.TargetLanguage = std::move(target);
    request.SourceLanguage = std::move(source);
    return request;
}

// Passing std::nullopt gives a request object that exists but has no prompt, which fails
// differently from passing no request at all.
AskDto Ask(std::optional<std::string> prompt) {
    AskDto request;
    request.Prompt = std::move(prompt);
    return request;
}

// The Sent value in a row holds the expected headers and the exact body text, so the order of the
// JSON members counts as well: text, targetLanguage, then sourceLanguage.
TEST_F(TranslationsTest, UrlsBodiesStatusesAndMessages) {
    auto run = [](auto task) { return Outcome(std::move(task)); };
    // Shared by the rows for app "a". The row for app "a b" spells out its own URL, because the
    // space has to appear as %20.
    const std::string translations = "/api/apps/a/translations";
    const std::string ask = "/api/apps/a/ask";
    // Rows that only care about the answer send Translate("", ""): empty texts can be written,
    // unlike absent ones, so these requests do reach the peer. Compare the two 404 rows of the
    // templates group: a single template has its own "Template not found." message even without a
    // body, while the list treats 404 as unexpected.
    Run({
        {"translate without source",
         [&](auto& c) { return run(c.Translations_PostTranslationAsync("a", Translate("Hi", "de"))); }, "POST",
         translations, Answer(200, Translation), "", false,
         Sent{JsonType, JsonType, R"({"text":"Hi","targetLanguage":"de"})"}},
        {"translate with source",
         [&](auto& c) { return run(c.Translations_PostTranslationAsync("a b", Translate("Hi", "de", "en"))); }, "POST",
         "/api/apps/a%20b/translations", Answer(200, Translation), "", false,
         Sent{JsonType, JsonType, R"({"text":"Hi","targetLanguage":"de","sourceLanguage":"en"})"}},
        {"translate 400", [&](auto& c) { return run(c.Translations_PostTranslationAsync("a", Translate("", ""))); },
         "POST", translations, Answer(400, ErrorBody), "Validation error.", true},
        {"translate 404 is unexpected",
         [&](auto& c) { return run(c.Translations_PostTranslationAsync("a", Translate("", ""))); }, "POST",
         translations, Answer(404), Unexpected + "404)."},
        {"translate 201 is unexpected",
         [&](auto& c) { return run(c.Translations_PostTranslationAsync("a", Translate("", ""))); }, "POST",
         translations, Answer(201, Translation), Unexpected + "201)."},
        {"translation without result",
         [&](auto& c) { return run(c.Translations_PostTranslationAsync("a", Translate("", ""))); }, "POST",
         translations, Answer(200, R"({"status":"Translated"})"), NotDeserialized},
        {"translation without status",
         [&](auto& c) { return run(c.Translations_PostTranslationAsync("a", Translate("", ""))); }, "POST",
         translations, Answer(200, R"({"result":"Translated"})"), NotDeserialized},
        {"ask", [&](auto& c) { return run(c.Translations_PostQuestionAsync("a", Ask("why?"))); }, "POST", ask,
         Answer(200, "[]"), "", false, Sent{JsonType, JsonType, R"({"prompt":"why?"})"}},
        {"ask null", [&](auto& c) { return run(c.Translations_PostQuestionAsync("a", Ask("p"))); }, "POST", ask,
         Answer(200, "null"), NullResponse},
        {"ask 400", [&](auto& c) { return run(c.Translations_PostQuestionAsync("a", Ask("p"))); }, "POST", ask,
         Answer(400, ErrorBody), "Validation error.", true},
        {"ask 204 is unexpected", [&](auto& c) { return run(c.Translations_PostQuestionAsync("a", Ask("p"))); }, "POST",
         ask, Answer(204), Unexpected + "204)."},
        {"templates", [&](auto& c) { return run(c.Templates_GetTemplatesAsync()); }, "GET", "/api/templates",
         Answer(200, Templates), "", false, JsonAccept},
        {"templates 404 is unexpected", [&](auto& c) { return run(c.Templates_GetTemplatesAsync()); }, "GET",
         "/api/templates", Answer(404), Unexpected + "404)."},
        {"template, name escaped", [&](auto& c) { return run(c.Templates_GetTemplateAsync("a/b c")); }, "GET",
         "/api/templates/a%2Fb%20c", Answer(200, R"({"_links":{},"details":""})"), "", false, JsonAccept},
        {"template 404 without content", [&](auto& c) { return run(c.Templates_GetTemplateAsync("t")); }, "GET",
         "/api/templates/t", Answer(404), "Template not found."},
        {"template 500", [&](auto& c) { return run(c.Templates_GetTemplateAsync("t")); }, "GET", "/api/templates/t",
         Answer(500, ErrorBody), "Operation failed.", true},
        {"template 204 is unexpected", [&](auto& c) { return run(c.Templates_GetTemplateAsync("t")); }, "GET",
         "/api/templates/t", Answer(204), Unexpected + "204)."},
    });
}

// Two kinds of failure are kept apart: an argument that is missing, and a request that is there
// but lacks a required field. Neither may lead to any traffic.
TEST_F(TranslationsTest, RequiredArgumentsAndUnwritableRequests) {
    auto run = [](auto task) { return Outcome(std::move(task)); };
    // Each pair holds the outcome and the parameter it must name. With app and request both
    // missing, the first pair expects "app", so the arguments have to be checked in the order of
    // the signature.
    ExpectArgumentNull({
        {run(client.Translations_PostTranslationAsync(std::nullopt, std::nullopt)), "app"},
        {run(client.Translations_PostTranslationAsync("a", std::nullopt)), "request"},
        {run(client.Translations_PostQuestionAsync(std::nullopt, Ask("p"))), "app"},
        {run(client.Translations_PostQuestionAsync("a", std::nullopt)), "request"},
        {run(client.Templates_GetTemplateAsync(std::nullopt)), "name"},
    });
    // These requests are not null, so they pass the argument check and fail while being turned
    // into JSON. The error must therefore be a JsonError; its text is not looked at.
    for (auto error : {run(client.Translations_PostTranslationAsync("a", Translate(std::nullopt, "de"))),
                       run(client.Translations_PostTranslationAsync("a", Translate("t", std::nullopt))),
                       run(client.Translations_PostQuestionAsync("a", Ask(std::nullopt)))}) {
        (void)As<Platform::Contracts::JsonError>(error);
    }
    // None of the eight calls above, five with a missing argument and three with an unwritable
    // request, may have reached the peer.
    EXPECT_TRUE(peer.Requests().empty());
}

// All answers are scripted before the first call, since SyncWait blocks until the client has its
// reply.
TEST_F(TranslationsTest, ResultsAsRead) {
    peer.Script("POST", "/api/apps/a/translations", Answer(200, Translation));
    peer.Script("POST", "/api/apps/a/ask", Answer(200, R"(["x","y"])"));
    peer.Script("GET", "/api/templates", Answer(200, Templates));
    const TranslationDto translation =
        Platform::SyncWait(client.Translations_PostTranslationAsync("a", Translate("", "")));
    EXPECT_EQ(translation.Status, TranslationStatus::NotConfigured);
    // In these tests Result is touched only between this pair of macros. Keep each BEGIN matched
    // by its END, and put any new use of Result inside such a pair.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    EXPECT_EQ(translation.Result, TranslationStatus::Failed);  // read on its own, not copied from status
    ZAVUZOD_ALLOW_DEPRECATED_END
    EXPECT_EQ(translation.Text, "Hallo");
    // Comparing the whole vector checks count and order together. The extra parentheses are needed
    // because the preprocessor would otherwise split the macro's arguments at the comma inside the
    // braces.
    EXPECT_EQ(Platform::SyncWait(client.Translations_PostQuestionAsync("a", Ask("p"))),
              (std::vector<std::string>{"x", "y"}));
    const TemplatesDto templates = Platform::SyncWait(client.Templates_GetTemplatesAsync());
    // Must stop the test on a wrong size, as the lines below index the first item.
    ASSERT_EQ(templates.Items.size(), 1u);
    EXPECT_TRUE(templates.Items[0].IsStarter);
    EXPECT_EQ(templates.Items[0].Title, "");
}

// Enum members travel as their wire names, never as numbers.
TEST_F(TranslationsTest, StatusesTravelAsNames) {
    // Text is left unset, and the expected JSON has no text member at all, so an absent optional
    // is skipped when writing. Status and result get different names to show that each is written
    // from its own field.
    TranslationDto translation;
    translation.Status = TranslationStatus::LanguageNotSupported;
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    translation.Result = TranslationStatus::Unauthorized;
    ZAVUZOD_ALLOW_DEPRECATED_END
    EXPECT_EQ(Platform::Contracts::ToJsonText(translation),
              R"({"status":"LanguageNotSupported","result":"Unauthorized"})");
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
