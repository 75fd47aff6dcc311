// The app settings and asset script groups against the loopback management peer: targets, the replacement
// documents as sent, the declared statuses with their messages, and the documents as read.
#include <gtest/gtest.h>

#include <string>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using AppSettingsTest = ManagementTest;

// Runs the settings calls and then the asset script calls through one RunCases table, in each
// group the reads before the replacements. The requests are built up front, one for each shape
// that matters: filled, partly filled, or with a null where a value is required. Expected bodies
// are given as full JSON text, so a left-out key shows as well as a written one. The groups treat
// null differently: a null pattern list stops the settings call, while a null script is simply
// left out.
const std::string SettingsBody =
    R"({"_links":{},"patterns":[{"name":"n","regex":"^a$"}],"editors":[],"hideScheduler":true,)"
    R"("hideDateTimeModeButton":false,"version":4})";
// The hideScheduler key is absent and the row expects a read error, so a missing flag is not taken
// as false.
const std::string SettingsWithoutFlag =
    R"({"_links":{},"patterns":[],"editors":[],"hideDateTimeModeButton":false,"version":4})";
// The scripts are absent and must read as null. The version is required: a later row gives a query
// without a version and expects a read error.
const std::string ScriptsBody = R"({"_links":{},"version":7})";

TEST_F(AppSettingsTest, TargetsStatusesAndMessages) {
    const std::string settings = "/api/apps/a/settings";
    const std::string scripts = "/api/apps/a/assets/scripts";
    // Starts with both lists present and empty and both flags false, as the row for new settings
    // spells out. The pushes below rely on that, because -> on an empty optional is undefined.
    UpdateAppSettingsDto pattern;
    // The null message leaves its key out, which gives {"name":"n","regex":"^a$"}.
    pattern.Patterns->push_back(PatternDto{"n", "^a$", std::nullopt});
    // The slashes and the question mark must arrive unescaped in the JSON text.
    pattern.Editors->push_back(EditorDto{"e", "https://e.example/x?y"});
    // One flag is on and the other off, so swapped flags would change the body.
    pattern.HideDateTimeModeButton = true;
    // Has a message but no regex, the reverse of the pattern above: the message may be null, the
    // regex may not.
    UpdateAppSettingsDto noRegex;
    noRegex.Patterns->push_back(PatternDto{"n", std::nullopt, "m"});
    // Null has to be set by hand, as the default is an empty list. Empty is written as [], null
    // must stop the call before anything is sent.
    UpdateAppSettingsDto nullPatterns;
    nullPatterns.Patterns.reset();
    // With one script set, the body holds that key alone; an untouched request is sent as {}.
    UpdateAssetScriptsDto createOnly;
    createOnly.Create = "ctx.x = 1;";
    // A 400 is unexpected for both reads but has a message for both replacements. Where a status
    // carries an error body, null in its place ends the call as NullResponse, as the row with 500
    // shows. An argument of {} means null and is refused, while UpdateAppSettingsDto{} is a real
    // request. With app and request both null, the error names app.
    RunCases(
        peer, client,
        {
            {"settings read",
             [](auto& c) {
                 return Finish(c.AppSettings_GetSettingsAsync("a"), [](const AppSettingsDto& read) {
                     // Ends this lambda before Patterns[0] is read from an empty list; the rest of
                     // the table still runs.
                     ASSERT_EQ(read.Patterns.size(), 1u);
                     // The pattern in SettingsBody has no message key, which reads as null and not
                     // as an error.
                     EXPECT_FALSE(read.Patterns[0].Message);
                     EXPECT_TRUE(read.Editors.empty());
                     // The body has true here and false for the other flag, so reading the wrong
                     // key would fail.
                     EXPECT_TRUE(read.HideScheduler);
                     EXPECT_EQ(read.Version, 4);
                 });
             },
             "GET", settings, Answer(200, SettingsBody), ""},
            {"settings without hideScheduler", [](auto& c) { return Finish(c.AppSettings_GetSettingsAsync("a")); },
             "GET", settings, Answer(200, SettingsWithoutFlag),
             "Could not deserialize the response body stream as Zavuzod.Morlo.AppSettingsDto."},
            {"settings get 400 is unexpected", [](auto& c) { return Finish(c.AppSettings_GetSettingsAsync("a")); },
             "GET", settings, Answer(400, ErrorBody), Unexpected},
            {"settings get 404 without content", [](auto& c) { return Finish(c.AppSettings_GetSettingsAsync("a")); },
             "GET", settings, Answer(404), "App not found."},
            RefusedCall(
                "settings get null app", [](auto& c) { return Finish(c.AppSettings_GetSettingsAsync({})); },
                Refused::MissingArgument, "app"),
            {"new settings write both lists and both flags",
             [](auto& c) { return Finish(c.AppSettings_PutSettingsAsync("a", UpdateAppSettingsDto{})); }, "PUT",
             settings, Answer(200, SettingsBody), "", false,
             Sent{JsonType, JsonType,
                  R"({"patterns":[],"editors":[],"hideScheduler":false,"hideDateTimeModeButton":false})"}},
            {"a pattern without message, an editor URL as text",
             [&](auto& c) { return Finish(c.AppSettings_PutSettingsAsync("a", pattern)); }, "PUT", settings,
             Answer(200, SettingsBody), "", false,
             Sent{JsonType, JsonType,
                  R"({"patterns":[{"name":"n","regex":"^a$"}],"editors":[{"name":"e","url":"https://e.example/x?y"}],)"
                  R"("hideScheduler":false,"hideDateTimeModeButton":true})"}},
            {"settings put 400", [&](auto& c) { return Finish(c.AppSettings_PutSettingsAsync("a", pattern)); }, "PUT",
             settings, Answer(400, ErrorBody), "App request not valid.", true},
            {"settings put 500 with a null body",
             [&](auto& c) { return Finish(c.AppSettings_PutSettingsAsync("a", pattern)); }, "PUT", settings,
             Answer(500, "null"), NullResponse},
            RefusedCall(
                "a pattern without regex is unwritable",
                [&](auto& c) { return Finish(c.AppSettings_PutSettingsAsync("a", noRegex)); }, Refused::Unwritable),
            RefusedCall(
                "null patterns are unwritable",
                [&](auto& c) { return Finish(c.AppSettings_PutSettingsAsync("a", nullPatterns)); },
                Refused::Unwritable),
            RefusedCall(
                "settings put null app first", [](auto& c) { return Finish(c.AppSettings_PutSettingsAsync({}, {})); },
                Refused::MissingArgument, "app"),
            RefusedCall(
                "settings put null request", [](auto& c) { return Finish(c.AppSettings_PutSettingsAsync("a", {})); },
                Refused::MissingArgument, "request"),
            {"scripts with only a version read as null",
             [](auto& c) {
                 return Finish(c.AppAssets_GetAssetScriptsAsync("a"), [](const AssetScriptsDto& read) {
                     // Pointers let one loop cover the seven members without copying them. The
                     // test is for null, so a script read as empty text would fail too.
                     for (const auto* script : {&read.Query, &read.QueryPre, &read.Create, &read.Update, &read.Annotate,
                                                &read.Move, &read.Delete})
                         EXPECT_FALSE(*script);
                     // Shows that the body was really read, since null scripts alone would also
                     // fit a default object.
                     EXPECT_EQ(read.Version, 7);
                 });
             },
             "GET", scripts, Answer(200, ScriptsBody), ""},
            {"scripts without a version", [](auto& c) { return Finish(c.AppAssets_GetAssetScriptsAsync("a")); }, "GET",
             scripts, Answer(200, R"({"_links":{},"query":"q"})"),
             "Could not deserialize the response body stream as Zavuzod.Morlo.AssetScriptsDto."},
            {"scripts get 400 is unexpected", [](auto& c) { return Finish(c.AppAssets_GetAssetScriptsAsync("a")); },
             "GET", scripts, Answer(400, ErrorBody), Unexpected},
            {"scripts get 404", [](auto& c) { return Finish(c.AppAssets_GetAssetScriptsAsync("a")); }, "GET", scripts,
             Answer(404, "no app"), "App not found."},
            {"new scripts are {}",
             [](auto& c) { return Finish(c.AppAssets_PutAssetScriptsAsync("a", UpdateAssetScriptsDto{})); }, "PUT",
             scripts, Answer(200, ScriptsBody), "", false, Sent{JsonType, JsonType, "{}"}},
            {"only create", [&](auto& c) { return Finish(c.AppAssets_PutAssetScriptsAsync("a", createOnly)); }, "PUT",
             scripts, Answer(200, ScriptsBody), "", false, Sent{JsonType, JsonType, R"({"create":"ctx.x = 1;"})"}},
            {"scripts put 400", [&](auto& c) { return Finish(c.AppAssets_PutAssetScriptsAsync("a", createOnly)); },
             "PUT", scripts, Answer(400, ErrorBody), "Asset request not valid.", true},
            {"scripts put 404", [&](auto& c) { return Finish(c.AppAssets_PutAssetScriptsAsync("a", createOnly)); },
             "PUT", scripts, Answer(404), "App not found."},
            RefusedCall(
                "scripts put null request", [](auto& c) { return Finish(c.AppAssets_PutAssetScriptsAsync("a", {})); },
                Refused::MissingArgument, "request"),
        },
        AcceptsJson);
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
