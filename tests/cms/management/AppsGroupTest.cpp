// The apps and app image groups against the loopback management peer: targets, bodies, Accept, the declared
// statuses with their messages, the image upload's multipart body and the image download's file result.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using AppsTest = ManagementTest;

// Covers the app and app image calls in three tests. The first runs a RunCases table whose rows
// hold a call, its target, the scripted answer and the outcome. The other two script the peer
// themselves and look at what the table does not: the stream of a download, and a multipart body
// whose boundary is new for each upload. All three use the fixture's peer and client, and AppBody
// is the valid app answer in the table and the upload.
const std::string AppBody =
    R"({"_links":{},"id":"i1","name":"blog","version":2,"created":"2024-01-02T03:04:05Z",)"
    R"("lastModified":"2024-01-02T03:04:05+02:00","permissions":["p"],"canAccessApi":true,"canAccessContent":false,)"
    R"("roleProperties":{"ui":{"x":1}}})";
// The permissions key is absent, not empty, and the row expects a read error: a missing list is
// not read as an empty one.
const std::string AppWithoutPermissions =
    R"({"_links":{},"id":"i1","name":"blog","version":2,"created":"2024-01-02T03:04:05Z",)"
    R"("lastModified":"2024-01-02T03:04:05Z","canAccessApi":true,"canAccessContent":false,"roleProperties":{}})";
// Here permissions is present as [] and roleProperties is the key left out, so each of the two
// bodies tests one required key.
const std::string AppWithoutRoleProperties =
    R"({"_links":{},"id":"i1","name":"blog","version":2,"created":"2024-01-02T03:04:05Z",)"
    R"("lastModified":"2024-01-02T03:04:05Z","permissions":[],"canAccessApi":true,"canAccessContent":false})";

// Takes an optional so that a row can ask for a null name: Create({}) must be refused, while
// Create("blog") is sent as {"name":"blog"}. The name is not checked before sending, so "-Blog"
// goes out unchanged.
CreateAppDto Create(std::optional<std::string> name) {
    CreateAppDto request;
    request.Name = std::move(name);
    return request;
}

// Pins the success status of each call: create wants 201 and not 200, update wants 200 and not
// 201, deleting the app wants 204 and not 200, and deleting its image wants 200 and not 204. A 409
// has a message for create but is unexpected for update.
TEST_F(AppsTest, TargetsStatusesAndMessages) {
    // The base for rows that use app "a". Names are escaped into one segment, so "a b/c" becomes
    // a%20b%2Fc, and an empty name is let through, which leaves the target ending in a slash.
    const std::string app = "/api/apps/a";
    // The whole body for Create("blog"): the unset template is left out, not written as null.
    const std::string sent = R"({"name":"blog"})";
    // Sent as {"label":"L"}, where UpdateAppDto{} is sent as {}. The rows capture it by reference,
    // so it must outlive RunCases.
    UpdateAppDto label;
    label.Label = "L";
    // Deleting the app and fetching the image bring their own Sent values: the first sends no
    // Accept, whatever the answer, and the second asks for application/octet-stream. The 404
    // message does not depend on the body, as it comes with none and with "no app" alike. Null
    // arguments are passed as {}, and update checks the app before the request.
    RunCases(
        peer, client,
        {
            {"list", [](auto& c) { return Finish(c.Apps_GetAppsAsync()); }, "GET", "/api/apps",
             Answer(200, "[" + AppBody + "]"), ""},
            {"list 404 is unexpected", [](auto& c) { return Finish(c.Apps_GetAppsAsync()); }, "GET", "/api/apps",
             Answer(404, "gone"), Unexpected},
            {"team apps 404 is unexpected", [](auto& c) { return Finish(c.Apps_GetTeamAppsAsync("t 1")); }, "GET",
             "/api/teams/t%201/apps", Answer(404), Unexpected},
            {"team apps 500", [](auto& c) { return Finish(c.Apps_GetTeamAppsAsync("t")); }, "GET", "/api/teams/t/apps",
             Answer(500, ErrorBody), "Operation failed.", true},
            RefusedCall(
                "team apps null team", [](auto& c) { return Finish(c.Apps_GetTeamAppsAsync({})); },
                Refused::MissingArgument, "team"),
            {"create answered 201", [](auto& c) { return Finish(c.Apps_PostAppAsync(Create("blog"))); }, "POST",
             "/api/apps", Answer(201, AppBody), "", false, Sent{JsonType, JsonType, sent}},
            {"create answered 200 is unexpected", [](auto& c) { return Finish(c.Apps_PostAppAsync(Create("blog"))); },
             "POST", "/api/apps", Answer(200, AppBody), Unexpected},
            {"create 409", [](auto& c) { return Finish(c.Apps_PostAppAsync(Create("blog"))); }, "POST", "/api/apps",
             Answer(409, ErrorBody), "App name is already in use.", true},
            {"create 400", [](auto& c) { return Finish(c.Apps_PostAppAsync(Create("blog"))); }, "POST", "/api/apps",
             Answer(400, ErrorBody), "App request not valid.", true},
            {"create sends a name against the pattern unchanged",
             [](auto& c) { return Finish(c.Apps_PostAppAsync(Create("-Blog"))); }, "POST", "/api/apps",
             Answer(201, AppBody), "", false, Sent{JsonType, JsonType, R"({"name":"-Blog"})"}},
            {"create with a template",
             [](auto& c) {
                 // Built inside the lambda, so nothing has to be captured. The template key
                 // follows the name in the expected body.
                 CreateAppDto request = Create("b");
                 request.Template = "blog";
                 return Finish(c.Apps_PostAppAsync(request));
             },
             "POST", "/api/apps", Answer(201, AppBody), "", false,
             Sent{JsonType, JsonType, R"({"name":"b","template":"blog"})"}},
            RefusedCall(
                "create null request", [](auto& c) { return Finish(c.Apps_PostAppAsync({})); },
                Refused::MissingArgument, "request"),
            RefusedCall(
                "create without a name is unwritable", [](auto& c) { return Finish(c.Apps_PostAppAsync(Create({}))); },
                Refused::Unwritable),
            {"get reads optional members as null",
             [](auto& c) {
                 return Finish(c.Apps_GetAppAsync("a"), [](const AppDto& read) {
                     EXPECT_EQ(read.Name, "blog");
                     // AppBody has none of these three keys. A missing optional key reads as null,
                     // unlike the missing permissions in the next row.
                     EXPECT_FALSE(read.Label);
                     EXPECT_FALSE(read.TeamId);
                     EXPECT_FALSE(read.RoleName);
                     // The text ends in +02:00, so 2 * 60 = 120 minutes. The offset is kept as
                     // sent; turning the time into UTC on reading would give 0.
                     EXPECT_EQ(read.LastModified.offsetMinutes, 120);
                     // The value is nested JSON and is compared parsed, so spacing does not
                     // matter.
                     EXPECT_EQ(read.RoleProperties.at("ui"), Json::parse(R"({"x":1})"));
                 });
             },
             "GET", app, Answer(200, AppBody), ""},
            {"get without permissions", [](auto& c) { return Finish(c.Apps_GetAppAsync("a")); }, "GET", app,
             Answer(200, AppWithoutPermissions),
             "Could not deserialize the response body stream as Zavuzod.Morlo.AppDto."},
            {"get without role properties", [](auto& c) { return Finish(c.Apps_GetAppAsync("a")); }, "GET", app,
             Answer(200, AppWithoutRoleProperties),
             "Could not deserialize the response body stream as Zavuzod.Morlo.AppDto."},
            {"get null body", [](auto& c) { return Finish(c.Apps_GetAppAsync("a")); }, "GET", app, Answer(200, "null"),
             NullResponse},
            {"get 400 is unexpected", [](auto& c) { return Finish(c.Apps_GetAppAsync("a")); }, "GET", app,
             Answer(400, ErrorBody), Unexpected},
            {"get 404 without content", [](auto& c) { return Finish(c.Apps_GetAppAsync("a")); }, "GET", app,
             Answer(404), "App not found."},
            {"an app name stays one segment", [](auto& c) { return Finish(c.Apps_GetAppAsync("a b/c")); }, "GET",
             "/api/apps/a%20b%2Fc", Answer(200, AppBody), ""},
            {"an empty app name passes", [](auto& c) { return Finish(c.Apps_GetAppAsync("")); }, "GET", "/api/apps/",
             Answer(200, AppBody), ""},
            RefusedCall(
                "get null app", [](auto& c) { return Finish(c.Apps_GetAppAsync({})); }, Refused::MissingArgument,
                "app"),
            {"put", [&](auto& c) { return Finish(c.Apps_PutAppAsync("a", label)); }, "PUT", app, Answer(200, AppBody),
             "", false, Sent{JsonType, JsonType, R"({"label":"L"})"}},
            {"put with nothing set sends {}", [](auto& c) { return Finish(c.Apps_PutAppAsync("a", UpdateAppDto{})); },
             "PUT", app, Answer(200, AppBody), "", false, Sent{JsonType, JsonType, "{}"}},
            {"put answered 201 is unexpected", [&](auto& c) { return Finish(c.Apps_PutAppAsync("a", label)); }, "PUT",
             app, Answer(201, AppBody), Unexpected},
            {"put 409 is unexpected", [&](auto& c) { return Finish(c.Apps_PutAppAsync("a", label)); }, "PUT", app,
             Answer(409, ErrorBody), Unexpected},
            {"put 400", [&](auto& c) { return Finish(c.Apps_PutAppAsync("a", label)); }, "PUT", app,
             Answer(400, ErrorBody), "App request not valid.", true},
            RefusedCall(
                "put null app before null request", [](auto& c) { return Finish(c.Apps_PutAppAsync({}, {})); },
                Refused::MissingArgument, "app"),
            RefusedCall(
                "put null request", [](auto& c) { return Finish(c.Apps_PutAppAsync("a", {})); },
                Refused::MissingArgument, "request"),
            {"delete 204 sends no Accept", [](auto& c) { return Finish(c.Apps_DeleteAppAsync("a")); }, "DELETE", app,
             Answer(204), "", false, Sent{std::nullopt, std::nullopt, std::nullopt, true}},
            {"delete answered 200 is unexpected", [](auto& c) { return Finish(c.Apps_DeleteAppAsync("a")); }, "DELETE",
             app, Answer(200, AppBody), Unexpected, false, Sent{std::nullopt, std::nullopt, std::nullopt, true}},
            {"delete 400", [](auto& c) { return Finish(c.Apps_DeleteAppAsync("a")); }, "DELETE", app,
             Answer(400, ErrorBody), "Validation error.", true, Sent{std::nullopt, std::nullopt, std::nullopt, true}},
            {"delete 404", [](auto& c) { return Finish(c.Apps_DeleteAppAsync("a")); }, "DELETE", app,
             Answer(404, "no app"), "App not found.", false, Sent{std::nullopt, std::nullopt, std::nullopt, true}},
            {"move to no team sends {}",
             [](auto& c) { return Finish(c.Apps_PutAppTeamAsync("a", TransferToTeamDto{})); }, "PUT", app + "/team",
             Answer(200, AppBody), "", false, Sent{JsonType, JsonType, "{}"}},
            {"move to a team",
             [](auto& c) {
                 TransferToTeamDto request;
                 request.TeamId = "t1";
                 return Finish(c.Apps_PutAppTeamAsync("a", request));
             },
             "PUT", app + "/team", Answer(200, AppBody), "", false, Sent{JsonType, JsonType, R"({"teamId":"t1"})"}},
            {"move 404", [](auto& c) { return Finish(c.Apps_PutAppTeamAsync("a", TransferToTeamDto{})); }, "PUT",
             app + "/team", Answer(404), "App not found."},
            RefusedCall(
                "move null request", [](auto& c) { return Finish(c.Apps_PutAppTeamAsync("a", {})); },
                Refused::MissingArgument, "request"),
            {"delete image", [](auto& c) { return Finish(c.Apps_DeleteImageAsync("a")); }, "DELETE", app + "/image",
             Answer(200, AppBody), ""},
            {"delete image answered 204 is unexpected", [](auto& c) { return Finish(c.Apps_DeleteImageAsync("a")); },
             "DELETE", app + "/image", Answer(204), Unexpected},
            {"delete image 400", [](auto& c) { return Finish(c.Apps_DeleteImageAsync("a")); }, "DELETE", app + "/image",
             Answer(400, ErrorBody), "Validation error.", true},
            {"get image 404", [](auto& c) { return Finish(c.AppImage_GetImageAsync("a")); }, "GET", app + "/image",
             Answer(404, "none"), "App not found.", false,
             Sent{"application/octet-stream", std::nullopt, std::nullopt, true}},
            {"get image 400 is unexpected", [](auto& c) { return Finish(c.AppImage_GetImageAsync("a")); }, "GET",
             app + "/image", Answer(400, ErrorBody), Unexpected, false,
             Sent{"application/octet-stream", std::nullopt, std::nullopt, true}},
            RefusedCall(
                "get image null app", [](auto& c) { return Finish(c.AppImage_GetImageAsync({})); },
                Refused::MissingArgument, "app"),
        },
        AcceptsJson);
}

// Checks that 200 and 206 both end in a file result and not in an error, with the partial flag
// telling them apart. Each pass scripts its answer, downloads, then compares status, flag and
// bytes.
TEST_F(AppsTest, ImageDownloadIsAStreamedFileResult) {
    struct Case {
        const char* name;
        Reply reply;
        bool partial;
        std::string content;
    };
    // The last case has no body and must still give a stream, one that is at its end from the
    // start.
    const Case cases[] = {
        {"whole image", Reply{.status = 200, .headers = {{"Content-Type", "image/png"}}, .body = "PNG-bytes"}, false,
         "PNG-bytes"},
        {"partial image", Reply{.status = 206, .headers = {{"Content-Type", "image/png"}}, .body = "NG"}, true, "NG"},
        {"no content gives an empty stream", Answer(200), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted in the loop because the answer changes with each case, and before the call that
        // needs it.
        peer.Script("GET", "/api/apps/a/image", c.reply);
        // Waited for directly and not through Finish, because the result is needed here. An error
        // would leave the loop and fail the test.
        FileResponse image = Platform::SyncWait(client.AppImage_GetImageAsync("a"));
        EXPECT_EQ(image.StatusCode(), c.reply.status);
        EXPECT_EQ(image.IsPartial(), c.partial);
        // Reads raw characters, so no white space is skipped, and {} is the end iterator. This
        // drains the stream, so it works once. Without content both iterators are equal and the
        // string is empty.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(image.Stream()), {}), c.content);
    }
}

// Sends three uploads that differ in file name and media type, takes the boundary from each
// Content-Type header and checks the body with it. The refusals come last, so that the final count
// can show they sent nothing.
TEST_F(AppsTest, ImageUploadIsAMultipartBody) {
    // Scripted once for three uploads, so the test needs the peer to go on giving this answer.
    peer.Script("POST", "/api/apps/a/image", Answer(200, AppBody));
    // The first two optionals are what the caller gives, the last two members what must arrive. A
    // null partType means that the part has no Content-Type line.
    struct Case {
        const char* name;
        std::optional<std::string> fileName;
        std::optional<std::string> contentType;
        std::string fileNameSent;
        std::optional<std::string> partType;
    };
    // A missing file name goes out as "file". A missing and an empty media type both leave the
    // Content-Type line out.
    const Case cases[] = {
        {"data alone", std::nullopt, std::nullopt, "file", std::nullopt},
        {"empty content type gives none", "logo.png", "", "logo.png", std::nullopt},
        {"named with a media type", "logo.png", "image/png", "logo.png", "image/png"},
    };
    // Kept for the comparison after the loop. A failed ASSERT in the loop ends the whole test, so
    // getting past it means three entries, and the indexes 0 to 2 are in range.
    std::vector<std::string> boundaries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Owns its stream and is moved into the call, so each pass builds a new one and leaves it
        // alone after the upload.
        FileParameter file(std::make_unique<std::istringstream>("img"), c.fileName, c.contentType);
        const AppDto app = Platform::SyncWait(client.Apps_UploadImageAsync("a", std::move(file)));
        EXPECT_EQ(app.Name, "blog");
        // The upload has been waited for, so the last request is the one of this pass.
        const auto request = peer.Requests().back();
        EXPECT_EQ(request.Header("Accept"), "application/json");
        std::smatch match;
        // The match keeps iterators into this string, so it needs a name and must live while the
        // match is read. A missing header becomes "", which fails the check below instead of
        // reading an empty optional.
        const std::string type = request.Header("Content-Type").value_or("");
        // regex_match must cover the whole header, so quotes around the boundary or a further
        // parameter would fail. The boundary is 36 lower-case hex digits and dashes, the length of
        // a UUID as text. The test stops here on failure, because the body checks need the
        // captured boundary.
        ASSERT_TRUE(std::regex_match(type, match, std::regex("multipart/form-data; boundary=([0-9a-f-]{36})"))) << type;
        const std::string boundary = match[1];
        boundaries.push_back(boundary);
        // The first blank line ends the part's headers, so this keeps the opening boundary and the
        // headers and drops the data.
        const std::string head = request.body.substr(0, request.body.find("\r\n\r\n"));
        // Compares presence with what the case expects, so a Content-Type line that should not be
        // there fails as well.
        EXPECT_EQ(head.find("Content-Type:") != std::string::npos, c.partType.has_value()) << head;
        if (c.partType) {
            EXPECT_NE(head.find("Content-Type: " + *c.partType), std::string::npos) << head;
        }
        // Quotes, spacing and order are matched too. The first case gives name="file";
        // filename="file".
        EXPECT_NE(head.find("name=\"file\"; filename=\"" + c.fileNameSent + "\""), std::string::npos) << head;
        // Ties the data to the boundary from the header: a blank line, img, a line break, then the
        // boundary with two dashes on each side. Nothing may follow the last line break.
        EXPECT_TRUE(request.body.ends_with("\r\n\r\nimg\r\n--" + boundary + "--\r\n"));
    }
    // Each upload needs a boundary of its own. Neighbours are compared, so a fixed one would fail
    // at once.
    EXPECT_NE(boundaries[0], boundaries[1]);
    EXPECT_NE(boundaries[1], boundaries[2]);

    // The app is checked before the file, and a missing file sends nothing.
    struct Refusal {
        // Null in the first case, where both arguments are missing and the error must name the
        // app. With "a" the file is the one thing missing.
        std::optional<std::string> app;
        const char* parameter;
    };
    for (const Refusal& r : {Refusal{std::nullopt, "app"}, Refusal{"a", "file"}}) {
        // Finish turns the thrown error into a value, so a refusal does not end the loop.
        const std::exception_ptr error = Finish(client.Apps_UploadImageAsync(r.app, std::nullopt));
        const auto* missing = As<Platform::ArgumentNullException>(error);
        // Keeps ParamName from being read through a null pointer.
        if (missing) {
            EXPECT_EQ(missing->ParamName, r.parameter);
        }
    }
    // Three uploads and nothing from the two refusals. The count runs from the start of the test,
    // so another upload case changes this number.
    EXPECT_EQ(peer.Requests().size(), 3u);
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
