// The user management, users and user notifications groups against the loopback management peer: URLs and
// queries as sent, bodies, content types and Accept, the declared statuses with their messages, the picture as
// a streamed file, and the account password kept out of every error text.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using UserGroupsTest = ManagementTest;

// One complete user as the server would send it. The tests reuse it as the reply to create, read
// and update calls and as an item of the lists, so removing a member here changes what many rows
// read.
const std::string UserBody =
    R"({"_links":{},"id":"u1","email":"e@x","displayName":"E","isLocked":false,"permissions":["a"]})";
// Built by concatenation from UserBody when the program starts. Objects of one source file are
// initialised from top to bottom, so UserBody has to stay above this line. The total of 1 agrees
// with the single item.
const std::string UsersBody = R"({"_links":{},"total":1,"items":[)" + UserBody + "]}";

// Each row names an operation, the method and target it must send, the reply the peer gives and,
// for a failure, the message expected. Neighbouring rows pair a declared status with an undeclared
// one, so a status handled in the wrong operation shows up: 404 means "User not found." when
// reading one user but is unexpected for the list.
TEST_F(UserGroupsTest, UserManagementUrlsStatusesAndMessages) {
    const std::string base = "/api/user-management";
    // The shared calls are generic lambdas over the client, so defining them sends nothing; the
    // request goes out when a row runs. Finish reduces the outcome to an exception pointer, which
    // lets calls with different result types stand in one table.
    auto getUser = [](auto& c) { return Finish(c.UserManagement_GetUserAsync("u1")); };
    // The third member is the password. It is left empty here, which an update accepts, because an
    // absent password is simply not written.
    auto putUser = [](auto& c) { return Finish(c.UserManagement_PutUserAsync("u1", UpdateUserDto{"e", "E", {}, {}})); };
    // Creation needs a password to be written at all, so "p" cannot be dropped from this request.
    // With an empty one the call would fail before it reached the peer, and the status rows would
    // test nothing.
    auto postUser = [](auto& c) { return Finish(c.UserManagement_PostUserAsync(CreateUserDto{"e", "E", "p", {}})); };
    auto deleteUser = [](auto& c) { return Finish(c.UserManagement_DeleteUserAsync("u1")); };
    auto lockUser = [](auto& c) { return Finish(c.UserManagement_LockUserAsync("u1")); };
    auto unlockUser = [](auto& c) { return Finish(c.UserManagement_UnlockUserAsync("u1")); };
    // Success is one exact status for each operation: creating accepts 201 and treats 200 as
    // unexpected, deleting accepts 204 and treats 200 as unexpected. A 403 is declared for delete,
    // lock and unlock, where it reports the current user, but not for get and put. Rows that end
    // in true pair ErrorBody with a declared message. In the targets "a b&c" becomes a%20b%26c and
    // the id "a/b" becomes a%2Fb, so neither can split a query or a path.
    const Case cases[] = {
        {"list without parameters has no question mark",
         [](auto& c) { return Finish(c.UserManagement_GetUsersAsync({}, {}, {})); }, "GET", base,
         Answer(200, UsersBody)},
        {"list with skip 0 and take", [](auto& c) { return Finish(c.UserManagement_GetUsersAsync({}, 0, 20)); }, "GET",
         base + "?skip=0&take=20", Answer(200, UsersBody)},
        {"list query stays one value", [](auto& c) { return Finish(c.UserManagement_GetUsersAsync("a b&c", {}, {})); },
         "GET", base + "?query=a%20b%26c", Answer(200, UsersBody)},
        {"list 404 is unexpected", [](auto& c) { return Finish(c.UserManagement_GetUsersAsync({}, {}, {})); }, "GET",
         base, Answer(404), Unexpected + "404)."},
        {"list 500", [](auto& c) { return Finish(c.UserManagement_GetUsersAsync({}, {}, {})); }, "GET", base,
         Answer(500, ErrorBody), "Operation failed.", true},
        {"post 201 succeeds", postUser, "POST", base, Answer(201, UserBody)},
        {"post 200 is unexpected", postUser, "POST", base, Answer(200, UserBody), Unexpected + "200)."},
        {"post 400", postUser, "POST", base, Answer(400, ErrorBody), "User request not valid.", true},
        {"an id stays one segment", [](auto& c) { return Finish(c.UserManagement_GetUserAsync("a/b")); }, "GET",
         base + "/a%2Fb", Answer(200, UserBody)},
        {"get 404 without content", getUser, "GET", base + "/u1", Answer(404), "User not found."},
        {"get 403 is unexpected", getUser, "GET", base + "/u1", Answer(403, ErrorBody), Unexpected + "403)."},
        {"put 400", putUser, "PUT", base + "/u1", Answer(400, ErrorBody), "User request not valid.", true},
        {"put 404", putUser, "PUT", base + "/u1", Answer(404, "gone"), "User not found."},
        {"put 403 is unexpected", putUser, "PUT", base + "/u1", Answer(403, ErrorBody), Unexpected + "403)."},
        {"delete 204 succeeds", deleteUser, "DELETE", base + "/u1", Answer(204)},
        {"delete 200 is unexpected", deleteUser, "DELETE", base + "/u1", Answer(200, "{}"), Unexpected + "200)."},
        {"delete 400", deleteUser, "DELETE", base + "/u1", Answer(400, ErrorBody), "Validation error.", true},
        {"delete 403", deleteUser, "DELETE", base + "/u1", Answer(403, ErrorBody), "User is the current user.", true},
        {"delete 404", deleteUser, "DELETE", base + "/u1", Answer(404), "User not found."},
        {"lock 403", lockUser, "PUT", base + "/u1/lock", Answer(403, ErrorBody), "User is the current user.", true},
        {"lock null body", lockUser, "PUT", base + "/u1/lock", Answer(200, "null"), NullResponse},
        {"unlock 403", unlockUser, "PUT", base + "/u1/unlock", Answer(403, ErrorBody), "User is the current user.",
         true},
        {"unlock 404", unlockUser, "PUT", base + "/u1/unlock", Answer(404), "User not found."},
        {"unlock 400", unlockUser, "PUT", base + "/u1/unlock", Answer(400, ErrorBody), "Validation error.", true},
    };
    RunCases(peer, client, cases);
}

// This table follows the same pattern for three path families: /api, /api/user and /api/users. A
// 404 has three different outcomes in it: "User not found.", "Comment not found." and unexpected,
// depending on the operation.
TEST_F(UserGroupsTest, UsersAndNotificationsUrlsStatusesAndMessages) {
    auto picture = [](auto& c) { return Finish(c.Users_GetUserPictureAsync("u1")); };
    auto deleteComment = [](auto& c) { return Finish(c.UserNotifications_DeleteCommentAsync("u1", "c1")); };
    // An empty profile is a valid request, since a profile without answers is written as {}. The
    // rows can therefore vary the status alone.
    auto postProfile = [](auto& c) { return Finish(c.Users_PostUserAsync(UpdateProfileDto{})); };
    // The empty second argument leaves the version out, and the target then has no question mark.
    auto notifications = [](auto& c) { return Finish(c.UserNotifications_GetNotificationsAsync("u1", {})); };
    // HTTP gives a 304 reply no body, so the reply is marked that way before it is copied into the
    // table. The picture operation does not declare 304, so the row expects it to fail as
    // unexpected and not to yield an empty file.
    Reply notModified = Answer(304);
    notModified.noBody = true;
    // A 200 reply can still fail in two ways, and the rows keep them apart: the text null gives
    // NullResponse, while an object lacking required members gives NotDeserialized. The version
    // 1099511627776 is 2 to the power of 40, so a client that narrowed it to 32 bits would send 0
    // instead.
    const Case cases[] = {
        {"resources", [](auto& c) { return Finish(c.Users_GetUserResourcesAsync()); }, "GET", "/api",
         Answer(200, R"({"_links":{"self":{"href":"/api","method":"GET"}}})")},
        {"resources 404 is unexpected", [](auto& c) { return Finish(c.Users_GetUserResourcesAsync()); }, "GET", "/api",
         Answer(404), Unexpected + "404)."},
        {"profile 204 succeeds", postProfile, "POST", "/api/user", Answer(204)},
        {"profile 200 is unexpected", postProfile, "POST", "/api/user", Answer(200, "{}"), Unexpected + "200)."},
        {"profile 400", postProfile, "POST", "/api/user", Answer(400, ErrorBody), "Validation error.", true},
        {"search without query", [](auto& c) { return Finish(c.Users_GetUsersAsync({})); }, "GET", "/api/users",
         Answer(200, "[]")},
        {"search with a blank", [](auto& c) { return Finish(c.Users_GetUsersAsync("a b")); }, "GET",
         "/api/users?query=a%20b", Answer(200, "[" + UserBody + "]")},
        {"search null body", [](auto& c) { return Finish(c.Users_GetUsersAsync({})); }, "GET", "/api/users",
         Answer(200, "null"), NullResponse},
        {"search 404 is unexpected", [](auto& c) { return Finish(c.Users_GetUsersAsync({})); }, "GET", "/api/users",
         Answer(404), Unexpected + "404)."},
        {"user 404", [](auto& c) { return Finish(c.Users_GetUserAsync("u1")); }, "GET", "/api/users/u1", Answer(404),
         "User not found."},
        {"user missing a member", [](auto& c) { return Finish(c.Users_GetUserAsync("u1")); }, "GET", "/api/users/u1",
         Answer(200, R"({"_links":{},"id":"u1"})"), NotDeserialized},
        {"picture 404 is no file", picture, "GET", "/api/users/u1/picture", Answer(404, "none"), "User not found."},
        {"picture 304 is unexpected", picture, "GET", "/api/users/u1/picture", notModified, Unexpected + "304)."},
        {"notifications without version", notifications, "GET", "/api/users/u1/notifications",
         Answer(200, R"({"version":3})")},
        {"notifications since a 64-bit version",
         [](auto& c) { return Finish(c.UserNotifications_GetNotificationsAsync("u1", 1099511627776)); }, "GET",
         "/api/users/u1/notifications?version=1099511627776", Answer(200, R"({"version":3})")},
        {"notifications 404 is unexpected", notifications, "GET", "/api/users/u1/notifications", Answer(404),
         Unexpected + "404)."},
        {"delete comment 204", deleteComment, "DELETE", "/api/users/u1/notifications/c1", Answer(204)},
        {"delete comment 404 keeps the text", deleteComment, "DELETE", "/api/users/u1/notifications/c1",
         Answer(404, "no such comment"), "Comment not found."},
        {"delete comment 400", deleteComment, "DELETE", "/api/users/u1/notifications/c1", Answer(400, ErrorBody),
         "Validation error.", true},
        {"delete comment 403 is unexpected", deleteComment, "DELETE", "/api/users/u1/notifications/c1",
         Answer(403, ErrorBody), Unexpected + "403)."},
    };
    RunCases(peer, client, cases);
}

// Runs a list of operations once against scripted replies and then compares everything the peer
// recorded with a table. Here the interest lies in the requests; the results are mostly discarded.
TEST_F(UserGroupsTest, BodiesContentTypesAndAccept) {
    client.BaseUrl = peer.Root() + "/";  // a trailing slash doubles none
    peer.Script("POST", "/api/user-management", Answer(201, UserBody));
    peer.Script("PUT", "/api/user-management/u1", Answer(200, UserBody));
    peer.Script("PUT", "/api/user-management/u1/lock", Answer(200, UserBody));
    peer.Script("PUT", "/api/user-management/u1/unlock", Answer(200, UserBody));
    peer.Script("DELETE", "/api/user-management/u1", Answer(204));
    // This reply is scripted once although two profile posts follow, so the test counts on a
    // script entry answering more than one request.
    peer.Script("POST", "/api/user", Answer(204));
    peer.Script("DELETE", "/api/users/u1/notifications/c1", Answer(204));
    // The status stays at the default of Reply, which the picture operation has to accept as
    // success for the wait below not to throw.
    Reply picture;
    picture.headers = {{"Content-Type", "image/png"}};
    picture.body = "PNG";
    peer.Script("GET", "/api/users/u1/picture", picture);

    CreateUserDto create{"e@x", "E", "pw", {"a", "b"}};
    // The null password must vanish from the body, while the empty permission list must still be
    // written as []. The second row of the table checks both.
    UpdateUserDto update{"e@x", "E", std::nullopt, {}};
    UpdateProfileDto answers;
    answers.Answers = OrderedMap<std::string>{{"q1", "yes"}};
    (void)Platform::SyncWait(client.UserManagement_PostUserAsync(create));
    (void)Platform::SyncWait(client.UserManagement_PutUserAsync("u1", update));
    (void)Platform::SyncWait(client.UserManagement_LockUserAsync("u1"));
    (void)Platform::SyncWait(client.UserManagement_UnlockUserAsync("u1"));
    Platform::SyncWait(client.UserManagement_DeleteUserAsync("u1"));
    // The same operation is sent twice, first with nothing set and then with answers, to show that
    // the unset member is left out ({}) and not written as null.
    Platform::SyncWait(client.Users_PostUserAsync(UpdateProfileDto{}));
    Platform::SyncWait(client.Users_PostUserAsync(answers));
    Platform::SyncWait(client.UserNotifications_DeleteCommentAsync("u1", "c1"));
    (void)Platform::SyncWait(client.Users_GetUserPictureAsync("u1"));

    struct Expect {
        std::string target;
        std::string body;
        // Optional, so that a header that was not sent differs from one sent with an empty value.
        // The comparison below would otherwise miss a stray empty header.
        std::optional<std::string> contentType;
        std::optional<std::string> accept;
    };
    const std::string json = "application/json";
    // Content type of the lock and unlock requests, which are PUTs with an empty body. It carries
    // a charset, unlike the one sent with a written object.
    const std::string empty = "application/json; charset=utf-8";
    // The rows stand in the order of the calls above and are matched by index, so a call added or
    // moved there needs the same change here. Operations that read JSON ask for it, the picture
    // asks for an octet stream, and those answered by 204 send no Accept at all. The deletes send
    // no content type either.
    const Expect expected[] = {
        {"/api/user-management", R"({"email":"e@x","displayName":"E","password":"pw","permissions":["a","b"]})", json,
         json},
        {"/api/user-management/u1", R"({"email":"e@x","displayName":"E","permissions":[]})", json, json},
        {"/api/user-management/u1/lock", "", empty, json},
        {"/api/user-management/u1/unlock", "", empty, json},
        {"/api/user-management/u1", "", std::nullopt, std::nullopt},
        {"/api/user", "{}", json, std::nullopt},
        {"/api/user", R"({"answers":{"q1":"yes"}})", json, std::nullopt},
        {"/api/users/u1/notifications/c1", "", std::nullopt, std::nullopt},
        {"/api/users/u1/picture", "", std::nullopt, "application/octet-stream"},
    };
    const auto requests = peer.Requests();
    // Stops the test on a mismatch, because the loop indexes both sequences by the same number and
    // would run past the table if the peer had recorded more requests.
    ASSERT_EQ(requests.size(), std::size(expected));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].method + " " + requests[i].target);
        EXPECT_EQ(requests[i].target, expected[i].target);
        EXPECT_EQ(requests[i].body, expected[i].body);
        EXPECT_EQ(requests[i].Header("Content-Type"), expected[i].contentType);
        EXPECT_EQ(requests[i].Header("Accept"), expected[i].accept);
    }
}

// The failure must arrive through the returned task. An operation that threw at the call itself
// would do so while its argument to Finish was still being evaluated, and the exception would
// escape from the table.
TEST_F(UserGroupsTest, RequiredArgumentsFailTheTaskBeforeAnythingIsSent) {
    // Where several arguments are null, the first parameter is the one named: the update without
    // id and request reports "id", and the comment deletion without either id reports "userId".
    // The row with "u1" then reaches the check of the second parameter.
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {Finish(client.UserManagement_PutUserAsync(std::nullopt, std::nullopt)), "id"},
        {Finish(client.UserManagement_PutUserAsync("u1", std::nullopt)), "request"},
        {Finish(client.UserManagement_PostUserAsync(std::nullopt)), "request"},
        {Finish(client.UserManagement_LockUserAsync(std::nullopt)), "id"},
        {Finish(client.Users_PostUserAsync(std::nullopt)), "request"},
        {Finish(client.Users_GetUserPictureAsync(std::nullopt)), "id"},
        {Finish(client.UserNotifications_GetNotificationsAsync(std::nullopt, 7)), "userId"},
        {Finish(client.UserNotifications_DeleteCommentAsync(std::nullopt, std::nullopt)), "userId"},
        {Finish(client.UserNotifications_DeleteCommentAsync("u1", std::nullopt)), "commentId"},
    };
    for (const auto& [error, parameter] : cases) {
        SCOPED_TRACE(parameter);
        // The parameter name is read only when the error has the expected type; As yields a null
        // pointer otherwise.
        if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
            EXPECT_EQ(missing->ParamName, parameter);
        }
    }
    // A new account's password is required: a null one cannot be written.
    (void)As<Platform::Contracts::JsonError>(
        Finish(client.UserManagement_PostUserAsync(CreateUserDto{"e", "E", {}, {}})));
    // Covers the null password too: the body is written before anything is sent, so a request that
    // cannot be written leaves no trace at the peer.
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(UserGroupsTest, ResultsAsRead) {
    // The total exceeds 4294967295 and so needs 64 bits. It also differs from the number of items,
    // because it counts all matches and not the page.
    peer.Script("GET", "/api/user-management",
                Answer(200, R"({"_links":{},"total":5000000000,"items":[)" + UserBody + "]}"));
    peer.Script("GET", "/api/users/u1/notifications",
                Answer(200, R"({"createdComments":[{"id":"c1","time":"2024-01-02T03:04:05Z","user":"u2","text":"hi"}],)"
                            R"("deletedComments":["c0"],"version":9})"));
    // A partial reply: the range 0-2 of 10 covers three bytes, the length of the body "PNG".
    Reply partial;
    partial.status = 206;
    partial.headers = {{"Content-Range", "bytes 0-2/10"}};
    partial.body = "PNG";
    peer.Script("GET", "/api/users/u1/picture", partial);
    // A reply with nothing set stands for a picture without content. It must give a file that
    // reads as empty, not an error.
    peer.Script("GET", "/api/users/u2/picture", Reply{});

    const UsersDto users = Platform::SyncWait(client.UserManagement_GetUsersAsync({}, {}, {}));
    EXPECT_EQ(users.Total, 5000000000);
    // Must hold before the item is indexed in the next check, hence the fatal form.
    ASSERT_EQ(users.Items.size(), 1u);
    EXPECT_EQ(users.Items[0].Permissions, std::vector<std::string>{"a"});
    const CommentsDto comments = Platform::SyncWait(client.UserNotifications_GetNotificationsAsync("u1", {}));
    EXPECT_EQ(comments.Version, 9);
    ASSERT_TRUE(comments.CreatedComments);
    EXPECT_EQ(comments.CreatedComments->at(0).Text, "hi");
    // The reply leaves this list out, and an absent list has to stay distinguishable from an empty
    // one.
    EXPECT_FALSE(comments.UpdatedComments);

    FileResponse part = Platform::SyncWait(client.Users_GetUserPictureAsync("u1"));
    EXPECT_TRUE(part.IsPartial());
    // Stream iterators over the buffer take every byte, whitespace included, up to the end. This
    // consumes the stream, so the text can be read once.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(part.Stream()), {}), "PNG");
    FileResponse none = Platform::SyncWait(client.Users_GetUserPictureAsync("u2"));
    EXPECT_FALSE(none.IsPartial());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(none.Stream()), {}), "");
}

// Sends the same password through a create and an update that both fail, and looks for it in both
// texts an exception offers. One reply has a structured error body and the other plain text, so
// both kinds of response are covered.
TEST_F(UserGroupsTest, ErrorTextsCarryNoPassword) {
    peer.Script("POST", "/api/user-management", Answer(400, ErrorBody));
    peer.Script("PUT", "/api/user-management/u1", Answer(409, "conflict"));
    const std::exception_ptr errors[] = {
        Finish(client.UserManagement_PostUserAsync(CreateUserDto{"e", "E", "pw-hunter2", {}})),
        Finish(client.UserManagement_PutUserAsync("u1", UpdateUserDto{"e", "E", "pw-hunter2", {}})),
    };
    for (const std::exception_ptr& error : errors) {
        if (const auto* failure = As<ApiException>(error)) {
            // The search leaves out the "pw-" prefix, so a text holding just the later part of the
            // password is caught as well.
            EXPECT_EQ(std::string(failure->what()).find("hunter2"), std::string::npos);
            EXPECT_EQ(failure->ToString().find("hunter2"), std::string::npos);
        }
    }
    // Without a look at the request the checks above could pass merely because the password had
    // never been part of the call. The count comes first because the first request is indexed
    // next.
    ASSERT_EQ(peer.Requests().size(), 2u);
    EXPECT_NE(peer.Requests()[0].body.find("pw-hunter2"), std::string::npos);  // it did travel
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
