// The comments group against the loopback management peer: URLs as sent, bodies and Accept, the declared statuses
// with their messages, the required arguments, and results as read.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using CommentsTest = ManagementTest;

// The comment has no "url" key, so a test that reads it can expect an empty Url.
const std::string CommentBody = R"({"id":"k1","time":"2024-01-02T03:04:05Z","user":"me","text":"hi"})";
// Embeds CommentBody, which must therefore be initialized first. Version 12 and the deleted id
// "k0" are the values that the result checks below look for.
const std::string CommentsBody =
    R"({"createdComments":[)" + CommentBody + R"(],"updatedComments":[],"deletedComments":["k0"],"version":12})";

// Builds a writable comment, since the text is always set. Without a url the body is
// {"text":"hi"}; with one, a "url" key follows the text.
UpsertCommentDto Comment(std::optional<std::string> url = std::nullopt) {
    UpsertCommentDto comment;
    comment.Text = "hi";
    comment.Url = std::move(url);
    return comment;
}

// Checks each operation's target and its outcome for declared and undeclared statuses. An expected
// text of "" means the call succeeds. A declared status has a message of its own, while any other
// ends in the Unexpected text completed with the number.
TEST_F(CommentsTest, UrlsStatusesAndMessages) {
    auto run = [](auto task) { return Outcome(std::move(task)); };
    // The thread address that most rows extend: "/k1" selects one comment, and "?version=12"
    // narrows a read.
    const std::string thread = "/api/apps/a/comments/t";
    // The version is the only thing that varies between the read rows. An empty value leaves the
    // query out altogether, and 12 gives "?version=12".
    auto read = [&](GeneralAPIClient& c, std::optional<std::int64_t> version) {
        return run(c.Comments_GetCommentsAsync("a", "t", version));
    };
    // This helper and the three after it take only the client, so they can stand directly in the
    // call column. The read helper also needs a version, so its rows wrap it in a lambda.
    auto post = [&](GeneralAPIClient& c) { return run(c.Comments_PostCommentAsync("a", "t", Comment())); };
    auto put = [&](GeneralAPIClient& c) { return run(c.Comments_PutCommentAsync("a", "t", "k1", Comment())); };
    auto erase = [&](GeneralAPIClient& c) { return run(c.Comments_DeleteCommentAsync("a", "t", "k1")); };
    // Watching users hang off the app and a resource, not off a comment thread, so these rows
    // spell out their own path.
    auto watching = [&](GeneralAPIClient& c) { return run(c.Comments_GetWatchingUsersAsync("a", "r")); };
    // A few rows pin down less obvious behaviour. A 201 whose body is JSON null still fails,
    // although the status is the right one. The text "gone" sent with a 404 does not change the
    // declared message. The thread id "x/y z" must arrive as "x%2Fy%20z", a single segment.
    const Case cases[] = {
        {"read without version", [&](auto& c) { return read(c, std::nullopt); }, "GET", thread,
         Answer(200, CommentsBody), ""},
        {"read version 12", [&](auto& c) { return read(c, 12); }, "GET", thread + "?version=12",
         Answer(200, CommentsBody), ""},
        {"a thread id stays one segment",
         [&](auto& c) { return run(c.Comments_GetCommentsAsync("a", "x/y z", std::nullopt)); }, "GET",
         "/api/apps/a/comments/x%2Fy%20z", Answer(200, CommentsBody), ""},
        {"read 400 is unexpected", [&](auto& c) { return read(c, std::nullopt); }, "GET", thread,
         Answer(400, ErrorBody), Unexpected + "400)."},
        {"read 404", [&](auto& c) { return read(c, std::nullopt); }, "GET", thread, Answer(404), "App not found."},
        {"read 500", [&](auto& c) { return read(c, std::nullopt); }, "GET", thread, Answer(500, ErrorBody),
         "Operation failed.", true},
        {"post 201", post, "POST", thread, Answer(201, CommentBody), ""},
        {"post 200 is unexpected", post, "POST", thread, Answer(200, CommentBody), Unexpected + "200)."},
        {"post 201 with a null body", post, "POST", thread, Answer(201, "null"),
         "Response was null which was not expected."},
        {"post 400", post, "POST", thread, Answer(400, ErrorBody), "Comment request not valid.", true},
        {"post 404", post, "POST", thread, Answer(404, "gone"), "App not found."},
        {"put 204 with a body", put, "PUT", thread + "/k1",
         [] {
             // This lambda is called on the spot, because the reply needs changes that a single
             // expression inside the table could not make.
             Reply reply = Answer(204);
             // Turned off so that the reply really carries the text set below. The row expects
             // success, so the client must not try to read a body after a 204.
             reply.noBody = false;
             reply.body = "ignored";
             reply.headers.emplace_back("Connection", "close");  // the bytes after a 204 end this connection
             return reply;
         }(),
         ""},
        {"put 200 is unexpected", put, "PUT", thread + "/k1", Answer(200, CommentBody), Unexpected + "200)."},
        {"put 400", put, "PUT", thread + "/k1", Answer(400, ErrorBody), "Comment request not valid.", true},
        {"put 404", put, "PUT", thread + "/k1", Answer(404), "Comment or app not found."},
        {"delete 204", erase, "DELETE", thread + "/k1", Answer(204), ""},
        {"delete 200 is unexpected", erase, "DELETE", thread + "/k1", Answer(200, "{}"), Unexpected + "200)."},
        {"delete 400", erase, "DELETE", thread + "/k1", Answer(400, ErrorBody), "Validation error.", true},
        {"delete 404", erase, "DELETE", thread + "/k1", Answer(404), "Comment or app not found."},
        {"watching", watching, "GET", "/api/apps/a/watching/r", Answer(200, R"(["u1","u2"])"), ""},
        {"watching 400 is unexpected", watching, "GET", "/api/apps/a/watching/r", Answer(400, ErrorBody),
         Unexpected + "400)."},
        {"watching 404", watching, "GET", "/api/apps/a/watching/r", Answer(404), "App not found."},
    };
    // The helpers capture run by reference, so the cases are run here, while those locals still
    // exist.
    RunCases(peer, client, cases);
}

// Sends one request per operation and then compares what the peer recorded. The calls run one
// after another, because the expected entries below are matched to the requests by position.
TEST_F(CommentsTest, BodiesAcceptAndTheBaseUrl) {
    client.BaseUrl = peer.Root() + "//";  // trailing "/" characters are dropped: one "/" before "api"
    peer.Script("POST", "/api/apps/a/comments/t", Answer(201, CommentBody));
    peer.Script("PUT", "/api/apps/a/comments/t/k1", Answer(204));
    peer.Script("DELETE", "/api/apps/a/comments/t/k1", Answer(204));
    peer.Script("GET", "/api/apps/a/comments/t", Answer(200, CommentsBody));

    const CommentDto posted = Platform::SyncWait(client.Comments_PostCommentAsync("a", "t", Comment()));
    // The only request here with a url, so it shows the optional key being written after "text".
    Platform::SyncWait(client.Comments_PutCommentAsync("a", "t", "k1", Comment("https://x.example/p")));
    Platform::SyncWait(client.Comments_DeleteCommentAsync("a", "t", "k1"));
    const CommentsDto thread = Platform::SyncWait(client.Comments_GetCommentsAsync("a", "t", std::nullopt));

    EXPECT_EQ(posted.Id, "k1");
    // The scripted comment has no "url" key, which must read as an empty value and not as an empty
    // string.
    EXPECT_FALSE(posted.Url);
    EXPECT_EQ(thread.Version, 12);
    // Has to hold before the next line, which dereferences the optional list.
    ASSERT_TRUE(thread.DeletedComments);
    EXPECT_EQ(*thread.DeletedComments, std::vector<std::string>{"k0"});

    // Taken after the last call has completed, so all four requests are included.
    const auto requests = peer.Requests();
    // A hard stop, since the loop uses one index for both the requests and the expected entries.
    ASSERT_EQ(requests.size(), 4u);
    const std::string json = "application/json";
    // An empty contentType or accept means that the header must be absent. The update sends JSON
    // but asks for none back, the deletion has neither header, and the read has only Accept.
    const struct {
        std::string body;
        std::optional<std::string> contentType;
        std::optional<std::string> accept;
    } expected[] = {
        {R"({"text":"hi"})", json, json},
        {R"({"text":"hi","url":"https://x.example/p"})", json, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"", std::nullopt, json},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].method + " " + requests[i].target);
        // The base URL was given two extra slashes. If either were kept, the target would start
        // with "//" and this prefix check would fail. A prefix is compared because two of the
        // targets continue with "/k1".
        EXPECT_TRUE(requests[i].target.starts_with("/api/apps/a/comments/t"));
        EXPECT_EQ(requests[i].body, expected[i].body);
        EXPECT_EQ(requests[i].Header("Content-Type"), expected[i].contentType);
        EXPECT_EQ(requests[i].Header("Accept"), expected[i].accept);
    }
}

// Each call leaves out a required value and must report its exact name. When the app and the
// request are both missing, the app is named first.
TEST_F(CommentsTest, RequiredArgumentsFailTheTaskBeforeAnythingIsSent) {
    auto run = [](auto task) { return Outcome(std::move(task)); };
    const auto none = std::nullopt;
    // A braced list is evaluated from left to right, so the calls have all run before the loop
    // starts. Note the two similar names: "commentsId" is the thread and "commentId" is one
    // comment inside it.
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {run(client.Comments_PostCommentAsync("a", "t", none)), "request"},
        {run(client.Comments_PostCommentAsync(none, "t", none)), "app"},
        {run(client.Comments_GetWatchingUsersAsync("a", none)), "resource"},
        {run(client.Comments_GetCommentsAsync("a", none, 3)), "commentsId"},
        {run(client.Comments_PutCommentAsync("a", "t", none, Comment())), "commentId"},
        {run(client.Comments_PutCommentAsync("a", "t", "k", none)), "request"},
        {run(client.Comments_DeleteCommentAsync("a", "t", none)), "commentId"},
    };
    for (const auto& [error, parameter] : cases) {
        SCOPED_TRACE(parameter);
        // Only a matching exception is inspected further, which avoids reading ParamName through a
        // null pointer.
        if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
            EXPECT_EQ(missing->ParamName, parameter);
        }
    }
    UpsertCommentDto noText;  // "text" must be written: the body cannot be built
    (void)As<Platform::Contracts::JsonError>(run(client.Comments_PostCommentAsync("a", "t", noText)));
    // Covers the missing arguments and the comment without text: none of these calls may have
    // reached the peer.
    EXPECT_TRUE(peer.Requests().empty());
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
