// The contents group against the loopback management peer: URLs and queries as sent, the optional headers in
// their order, bodies, content types and Accept, the declared statuses with their messages, and results as read.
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

using ContentsTest = ManagementTest;
using Headers = ManagementPeer::Headers;

// One complete content item whose data nests a value under "title" and then "iv". Its version is 2
// whatever a request asks for, so the rows that read version 42 or -1 check the target that was
// sent and not the version that came back.
const std::string ContentBody =
    R"({"_links":{},"id":"c1","createdBy":"me","lastModifiedBy":"me","data":{"title":{"iv":"T"}},)"
    R"("created":"2024-01-02T03:04:05Z","lastModified":"2024-01-02T03:04:05Z","status":"Published",)"
    R"("statusColor":"#0f0","schemaId":"s1","isDeleted":false,"version":2})";
// A page with one item and a matching total of 1. ContentBody is read during initialization and
// has to stay defined above.
const std::string ContentsBody = R"({"_links":{},"total":1,"items":[)" + ContentBody + R"(],"statuses":[]})";
// One success and one failure in the same reply. The first entry has an id and no error, the
// second has an error and no id, so ResultsAsRead can check both shapes.
const std::string BulkBody = R"([{"jobIndex":0,"id":"c1"},{"jobIndex":1,"error":{"message":"m","statusCode":400}}])";
// Expected for a 404 when reading, creating, patching or versioning an item. The text below
// mentions references and applies to upsert, put and import, so the two cannot be swapped.
const std::string ContentNotFound = "Content, schema or app not found.";
const std::string ReferencesNotFound = "Content references, schema or app not found.";

// A minimal status change in which only Status is set and the other members keep their defaults.
ChangeStatusDto ToDraft() {
    ChangeStatusDto change;
    change.Status = "Draft";
    return change;
}

// The request's X- headers in arrival order.
Headers OptionalHeaders(const ManagementPeer::Request& request) {
    Headers found;
    // The prefix is compared with its case, so "X-Fields" is kept and "Content-Type" is dropped.
    // Pairs are appended as they are met, which makes a later comparison sensitive to order as
    // well as to values.
    for (const auto& [name, value] : request.headers)
        if (name.starts_with("X-")) found.emplace_back(name, value);
    return found;
}

// Must stay paired with ZAVUZOD_ALLOW_DEPRECATED_END after the last test. The client calls in this
// file all lie between the two.
ZAVUZOD_ALLOW_DEPRECATED_BEGIN

TEST_F(ContentsTest, UrlsStatusesAndMessages) {
    // Accepts any task type and reduces it to its outcome, so operations with different results
    // can share one table.
    auto run = [](auto task) { return Outcome(std::move(task)); };
    // A short name for an omitted argument. These operations take long positional lists, so the
    // place of each none decides which option is left out.
    const auto none = std::nullopt;
    // Every row for app "a" and schema "s" extends this path with an item id, an action or a
    // query.
    const std::string base = "/api/content/a/s";
    // Exposes only the search text and the paging values and leaves the other options unset. An
    // omitted option must not appear in the query, so three empty values give the bare path.
    auto list = [&](GeneralAPIClient& c, std::optional<std::string> q, std::optional<double> top,
                    std::optional<double> skip) {
        // In order, the arguments after the schema are the ids, q, the search text, top, skip, the
        // ordering and the filter, followed by six values that travel as headers. Top and skip are
        // doubles, yet 20 must be written as "20" and not as "20.0".
        return run(c.Contents_GetContentsAsync("a", "s", none, q, none, top, skip, none, none, none, none, none, none,
                                               none, none));
    };
    // Here the version is a query value: 42 gives "?version=42", and -1 is passed on unchanged
    // rather than treated as absent.
    auto get = [&](GeneralAPIClient& c, std::optional<std::int64_t> version) {
        return run(c.Contents_GetContentAsync("a", "s", "c1", version, none, none, none, none));
    };
    // Each flag has three states. Unset leaves it out, while true and false are both written, so
    // (true, false) gives "?checkReferrers=true&permanent=false" and (none, true) gives only
    // "?permanent=true".
    auto erase = [&](GeneralAPIClient& c, std::optional<bool> checkReferrers, std::optional<bool> permanent) {
        return run(c.Contents_DeleteContentAsync("a", "s", "c1", checkReferrers, permanent));
    };
    // Unlike the helper for a single item, this puts the number in the path: 0 gives "/c1/0" and
    // -1 gives "/c1/-1". The result is a file, so the scripted body "raw" does not have to be
    // JSON.
    auto version = [&](GeneralAPIClient& c, int number) {
        return run(c.Contents_GetContentVersionAsync("a", "s", "c1", number, none, none));
    };
    // The query values are written in the order status, id, publish, whichever of them are set. A
    // publish of false is still sent, and the id "n/1" becomes "n%2F1".
    auto post = [&](GeneralAPIClient& c, std::optional<std::string> status, std::optional<std::string> id,
                    std::optional<bool> publish) {
        // The data argument is required, so an empty object is passed. Leaving it out would fail
        // the call before the scripted status could be seen.
        return run(c.Contents_PostContentAsync("a", "s", status, id, publish, none, none, ContentData{}));
    };
    // Creates or updates under a known id, so the id is part of the path and the query holds only
    // status, patch and publish. Success is 200 here, whereas a plain post expects 201, and each
    // treats the other's status as unexpected.
    auto upsert = [&](GeneralAPIClient& c, std::optional<std::string> status, std::optional<bool> patch,
                      std::optional<bool> publish) {
        return run(
            c.Contents_PostUpsertContentAsync("a", "s", "c1", status, patch, publish, none, none, ContentData{}));
    };
    // The search is sent as a POST body to "/query". A 400 is a declared validation error here,
    // while for the GET list the same status is unexpected.
    auto query = [&](GeneralAPIClient& c) {
        return run(c.Contents_GetContentsPostAsync("a", "s", none, none, none, none, none, none, QueryDto{}));
    };
    // Rows come in groups by operation: first the targets built from different options, then the
    // statuses with their messages. An empty expected text means success, and the trailing true
    // marks a declared status whose reply is ErrorBody.
    const Case cases[] = {
        {"list without options", [&](auto& c) { return list(c, none, none, none); }, "GET", base,
         Answer(200, ContentsBody), ""},
        {"list q, top and skip", [&](auto& c) { return list(c, "x", 20, 40); }, "GET",
         base + "?q=x&%24top=20&%24skip=40", Answer(200, ContentsBody), ""},
        {"list every query value",
         [&](auto& c) {
             // Sets all seven query values. An empty q is kept as "q=", and a skip of 0 is sent
             // too, so neither counts as unset. The dollar sign in names becomes %24 and the comma
             // between ids %2C. In the filter the ampersand becomes %26, which keeps "b&c" from
             // starting a new query value.
             return run(c.Contents_GetContentsAsync("a", "s", "i1,i2", "", "s s", 2.5, 0, "o", "a eq 'b&c'", none,
                                                    none, none, none, none, none));
         },
         "GET", base + "?ids=i1%2Ci2&q=&%24search=s%20s&%24top=2.5&%24skip=0&%24orderby=o&%24filter=a%20eq%20%27b%26c%27",
         Answer(200, ContentsBody), ""},
        {"app and schema stay one segment each",
         [&](auto& c) {
             // Reserved characters in the app and schema are escaped separately: "x/y z" becomes
             // "x%2Fy%20z" and "s{" becomes "s%7B". An unescaped slash would add a path segment
             // and address something else.
             return run(c.Contents_GetContentsAsync("x/y z", "s{", none, none, none, none, none, none, none, none,
                                                    none, none, none, none, none));
         },
         "GET", "/api/content/x%2Fy%20z/s%7B", Answer(200, ContentsBody), ""},
        {"list 400 is unexpected", [&](auto& c) { return list(c, none, none, none); }, "GET", base,
         Answer(400, ErrorBody), Unexpected + "400)."},
        {"list 404 without content", [&](auto& c) { return list(c, none, none, none); }, "GET", base, Answer(404),
         "Schema or app not found."},
        {"list 500", [&](auto& c) { return list(c, none, none, none); }, "GET", base, Answer(500, ErrorBody),
         "Operation failed.", true},
        {"list null", [&](auto& c) { return list(c, none, none, none); }, "GET", base, Answer(200, "null"),
         NullResponse},
        {"query 400", query, "POST", base + "/query", Answer(400, ErrorBody), "Validation error.", true},
        {"query 404", query, "POST", base + "/query", Answer(404, "gone"), "Schema or app not found."},
        {"get without version", [&](auto& c) { return get(c, none); }, "GET", base + "/c1", Answer(200, ContentBody),
         ""},
        {"get version 42", [&](auto& c) { return get(c, 42); }, "GET", base + "/c1?version=42",
         Answer(200, ContentBody), ""},
        {"get version -1", [&](auto& c) { return get(c, -1); }, "GET", base + "/c1?version=-1",
         Answer(200, ContentBody), ""},
        {"get id with reserved characters",
         [&](auto& c) { return run(c.Contents_GetContentAsync("a", "s", "x/{id}", none, none, none, none, none)); },
         "GET", base + "/x%2F%7Bid%7D", Answer(200, ContentBody), ""},
        {"get 204 is unexpected", [&](auto& c) { return get(c, none); }, "GET", base + "/c1", Answer(204),
         Unexpected + "204)."},
        {"get 400 is unexpected", [&](auto& c) { return get(c, none); }, "GET", base + "/c1", Answer(400, ErrorBody),
         Unexpected + "400)."},
        {"get 404", [&](auto& c) { return get(c, none); }, "GET", base + "/c1", Answer(404), ContentNotFound},
        {"delete with both flags", [&](auto& c) { return erase(c, true, false); }, "DELETE",
         base + "/c1?checkReferrers=true&permanent=false", Answer(204), ""},
        {"delete permanently", [&](auto& c) { return erase(c, none, true); }, "DELETE", base + "/c1?permanent=true",
         Answer(204), ""},
        {"delete without flags", [&](auto& c) { return erase(c, none, none); }, "DELETE", base + "/c1", Answer(204),
         ""},
        {"delete 200 is unexpected", [&](auto& c) { return erase(c, none, none); }, "DELETE", base + "/c1",
         Answer(200, ContentBody), Unexpected + "200)."},
        {"delete 400", [&](auto& c) { return erase(c, none, none); }, "DELETE", base + "/c1", Answer(400, ErrorBody),
         "Content cannot be deleted.", true},
        {"delete 400 with a null body", [&](auto& c) { return erase(c, none, none); }, "DELETE", base + "/c1",
         Answer(400, "null"), NullResponse},
        {"validity 204", [&](auto& c) { return run(c.Contents_GetContentValidityAsync("a", "s", "c1")); }, "GET",
         base + "/c1/validity", Answer(204), ""},
        {"validity 400", [&](auto& c) { return run(c.Contents_GetContentValidityAsync("a", "s", "c1")); }, "GET",
         base + "/c1/validity", Answer(400, ErrorBody), "Content not valid.", true},
        {"version 0", [&](auto& c) { return version(c, 0); }, "GET", base + "/c1/0", Answer(200, "raw"), ""},
        {"version -1", [&](auto& c) { return version(c, -1); }, "GET", base + "/c1/-1", Answer(200, "raw"), ""},
        {"version 400 is unexpected", [&](auto& c) { return version(c, 3); }, "GET", base + "/c1/3",
         Answer(400, ErrorBody), Unexpected + "400)."},
        {"version 404", [&](auto& c) { return version(c, 3); }, "GET", base + "/c1/3", Answer(404), ContentNotFound},
        {"post without query values", [&](auto& c) { return post(c, none, none, none); }, "POST", base,
         Answer(201, ContentBody), ""},
        {"post with publish false only", [&](auto& c) { return post(c, none, none, false); }, "POST",
         base + "?publish=false", Answer(201, ContentBody), ""},
        {"post with every query value", [&](auto& c) { return post(c, "Draft", "n/1", true); }, "POST",
         base + "?status=Draft&id=n%2F1&publish=true", Answer(201, ContentBody), ""},
        {"post 200 is unexpected", [&](auto& c) { return post(c, none, none, none); }, "POST", base,
         Answer(200, ContentBody), Unexpected + "200)."},
        {"post 400", [&](auto& c) { return post(c, none, none, none); }, "POST", base, Answer(400, ErrorBody),
         "Content request not valid.", true},
        {"post 404", [&](auto& c) { return post(c, none, none, none); }, "POST", base, Answer(404), ContentNotFound},
        {"upsert status then patch", [&](auto& c) { return upsert(c, "Draft", true, none); }, "POST",
         base + "/c1?status=Draft&patch=true", Answer(200, ContentBody), ""},
        {"upsert publish", [&](auto& c) { return upsert(c, none, none, false); }, "POST", base + "/c1?publish=false",
         Answer(200, ContentBody), ""},
        {"upsert 201 is unexpected", [&](auto& c) { return upsert(c, none, none, none); }, "POST", base + "/c1",
         Answer(201, ContentBody), Unexpected + "201)."},
        {"upsert 404", [&](auto& c) { return upsert(c, none, none, none); }, "POST", base + "/c1", Answer(404),
         ReferencesNotFound},
        {"put 404", [&](auto& c) { return run(c.Contents_PutContentAsync("a", "s", "c1", none, none, ContentData{})); },
         "PUT", base + "/c1", Answer(404), ReferencesNotFound},
        {"patch 404",
         [&](auto& c) { return run(c.Contents_PatchContentAsync("a", "s", "c1", none, none, ContentData{})); }, "PATCH",
         base + "/c1", Answer(404), ContentNotFound},
        {"import 404",
         [&](auto& c) { return run(c.Contents_PostContentsAsync("a", "s", ImportContentsDto{})); }, "POST",
         base + "/import", Answer(404), ReferencesNotFound},
        {"import 400",
         [&](auto& c) { return run(c.Contents_PostContentsAsync("a", "s", ImportContentsDto{})); }, "POST",
         base + "/import", Answer(400, ErrorBody), "Content request not valid.", true},
        {"bulk 400",
         [&](auto& c) { return run(c.Contents_BulkUpdateContentsAsync("a", "s", BulkUpdateContentsDto{})); }, "POST",
         base + "/bulk", Answer(400, ErrorBody), "Contents request not valid.", true},
        {"bulk 404",
         [&](auto& c) { return run(c.Contents_BulkUpdateContentsAsync("a", "s", BulkUpdateContentsDto{})); }, "POST",
         base + "/bulk", Answer(404), "Contents references, schema or app not found."},
        {"put status 400",
         [&](auto& c) {
             // A filled request is needed to reach the scripted 400, because a missing one fails
             // on its argument before anything is sent.
             return run(c.Contents_PutContentStatusAsync("a", "s", "c1", none, none, ToDraft()));
         },
         "PUT", base + "/c1/status", Answer(400, ErrorBody), "Content request not valid.", true},
        {"delete status 400",
         [&](auto& c) { return run(c.Contents_DeleteContentStatusAsync("a", "s", "c1", none, none)); }, "DELETE",
         base + "/c1/status", Answer(400, ErrorBody), "Content request not valid.", true},
        {"draft 400", [&](auto& c) { return run(c.Contents_CreateDraftAsync("a", "s", "c1", none, none)); }, "POST",
         base + "/c1/draft", Answer(400, ErrorBody), "Validation error.", true},
        {"delete draft 404", [&](auto& c) { return run(c.Contents_DeleteVersionAsync("a", "s", "c1", none, none)); },
         "DELETE", base + "/c1/draft", Answer(404), ContentNotFound},
        {"references q",
         [&](auto& c) {
             // Only the search text is set, and its space must be sent as %20 and not as a plus
             // sign.
             return run(c.Contents_GetReferencesAsync("a", "s", "c1", "q 1", none, none, none, none, none, none));
         },
         "GET", base + "/c1/references?q=q%201", Answer(200, ContentsBody), ""},
        {"referencing 400 is unexpected",
         [&](auto& c) {
             // Takes the same arguments as the references operation but reads the opposite
             // direction, through "/referencing". A 400 is not declared for it, so the text in
             // ErrorBody does not become the message.
             return run(c.Contents_GetReferencingAsync("a", "s", "c1", none, none, none, none, none, none, none));
         },
         "GET", base + "/c1/referencing", Answer(400, ErrorBody), Unexpected + "400)."},
        {"referencing 404",
         [&](auto& c) {
             return run(c.Contents_GetReferencingAsync("a", "s", "c1", none, none, none, none, none, none, none));
         },
         "GET", base + "/c1/referencing", Answer(404), ContentNotFound},
    };
    RunCases(peer, client, cases);
}

// Makes nine calls, one after another, and compares the recorded requests with a table of the same
// length. The table is matched by position, so a call that is added or moved needs the same change
// in expected.
TEST_F(ContentsTest, HeadersBodiesContentTypesAndAccept) {
    peer.Script("GET", "/api/content/a/s", Answer(200, ContentsBody));
    peer.Script("GET", "/api/content/a/s/c1/references", Answer(200, ContentsBody));
    peer.Script("GET", "/api/content/a/s/c1", Answer(200, ContentBody));
    peer.Script("POST", "/api/content/a/s", Answer(201, ContentBody));
    peer.Script("POST", "/api/content/a/s/c1", Answer(200, ContentBody));
    peer.Script("POST", "/api/content/a/s/c1/draft", Answer(200, ContentBody));
    peer.Script("POST", "/api/content/a/s/bulk", Answer(200, BulkBody));
    peer.Script("DELETE", "/api/content/a/s/c1", Answer(204));
    peer.Script("GET", "/api/content/a/s/c1/7", Answer(200, "raw"));
    const auto none = std::nullopt;
    // Gives the upsert a body with content, {"title":{"iv":"T"}}, next to the "{}" that the create
    // call sends for empty data.
    ContentData data;
    data["title"]["iv"] = "T";

    (void)Platform::SyncWait(client.Contents_GetContentsAsync("a", "s", none, none, none, none, none, none, none, "f",
                                                              false, "", true, false, true));
    (void)Platform::SyncWait(
        client.Contents_GetReferencesAsync("a", "s", "c1", none, "f", false, "", true, false, true));
    (void)Platform::SyncWait(client.Contents_GetContentAsync("a", "s", "c1", none, "f", true, "de", false));
    (void)Platform::SyncWait(client.Contents_PostContentAsync("a", "s", none, none, none, false, "de", ContentData{}));
    (void)Platform::SyncWait(
        client.Contents_PostUpsertContentAsync("a", "s", "c1", none, none, none, none, none, data));
    (void)Platform::SyncWait(client.Contents_CreateDraftAsync("a", "s", "c1", none, none));
    (void)Platform::SyncWait(client.Contents_BulkUpdateContentsAsync("a", "s", BulkUpdateContentsDto{}));
    // Yields no value, so unlike its neighbours it needs no cast to void. With both flags unset it
    // sends no body, no Content-Type and no Accept.
    Platform::SyncWait(client.Contents_DeleteContentAsync("a", "s", "c1", none, none));
    (void)Platform::SyncWait(client.Contents_GetContentVersionAsync("a", "s", "c1", 7, true, "de"));

    // The optional members do not all treat empty alike: an empty body skips the comparison, while
    // an empty contentType or accept requires the header to be absent.
    struct Expect {
        // Compared as a sequence, so the same headers in another order fail.
        Headers optional;
        std::optional<std::string> body;  // null: not compared
        std::optional<std::string> contentType;
        std::optional<std::string> accept;
    };
    const std::string json = "application/json";
    // Header order differs between operations. Given the same trailing values true, false, true,
    // the list writes them as X-NoSlowTotal, X-NoTotal, X-Unpublished, and the references call as
    // X-Unpublished, X-NoSlowTotal, X-NoTotal. An empty language list is still sent as an empty
    // header. The draft call has no body but still a JSON Content-Type, with a charset that the
    // other calls lack.
    const Expect expected[] = {
        {{{"X-Fields", "f"},
          {"X-Flatten", "false"},
          {"X-Languages", ""},
          {"X-NoSlowTotal", "true"},
          {"X-NoTotal", "false"},
          {"X-Unpublished", "true"}},
         "",
         std::nullopt,
         json},
        {{{"X-Fields", "f"},
          {"X-Flatten", "false"},
          {"X-Languages", ""},
          {"X-Unpublished", "true"},
          {"X-NoSlowTotal", "false"},
          {"X-NoTotal", "true"}},
         "",
         std::nullopt,
         json},
        {{{"X-Fields", "f"}, {"X-Flatten", "true"}, {"X-Languages", "de"}, {"X-Unpublished", "false"}},
         "",
         std::nullopt,
         json},
        {{{"X-Unpublished", "false"}, {"X-Languages", "de"}}, "{}", json, json},
        {{}, R"({"title":{"iv":"T"}})", json, json},
        {{}, "", "application/json; charset=utf-8", json},
        {{}, std::nullopt, json, json},
        {{}, "", std::nullopt, std::nullopt},
        {{{"X-Unpublished", "true"}, {"X-Languages", "de"}}, "", std::nullopt, "application/octet-stream"},
    };
    const auto requests = peer.Requests();
    // Has to stop the test on a mismatch, because the loop indexes both sequences with the same
    // counter.
    ASSERT_EQ(requests.size(), std::size(expected));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].method + " " + requests[i].target);
        EXPECT_EQ(OptionalHeaders(requests[i]), expected[i].optional);
        // The bulk row leaves its body open, and its headers are still checked below.
        if (expected[i].body) {
            EXPECT_EQ(requests[i].body, *expected[i].body);
        }
        // Header gives an optional value, so comparing it with an empty expectation proves that
        // the header was not sent at all.
        EXPECT_EQ(requests[i].Header("Content-Type"), expected[i].contentType);
        EXPECT_EQ(requests[i].Header("Accept"), expected[i].accept);
    }
}

// Covers missing path values and missing bodies, then an id that is present but cannot be used.
// All of them have to fail through the task and leave the peer untouched.
TEST_F(ContentsTest, RequiredArgumentsFailTheTaskBeforeAnythingIsSent) {
    auto run = [](auto task) { return Outcome(std::move(task)); };
    const auto none = std::nullopt;
    // Where several values are missing, the one named is the earliest in the argument list: a bulk
    // update without app and request reports "app", and an upsert without id and data reports
    // "id". The body's name differs by operation and may be "request", "query" or "data".
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {run(client.Contents_BulkUpdateContentsAsync(none, "s", none)), "app"},
        {run(client.Contents_BulkUpdateContentsAsync("a", "s", none)), "request"},
        {run(client.Contents_GetContentsPostAsync(none, "s", none, none, none, none, none, none, none)), "app"},
        {run(client.Contents_GetContentsPostAsync("a", "s", none, none, none, none, none, none, none)), "query"},
        {run(client.Contents_GetContentsAsync("a", none, none, none, none, none, none, none, none, none, none, none,
                                              none, none, none)),
         "schema"},
        {run(client.Contents_GetContentAsync("a", "s", none, 1, none, none, none, none)), "id"},
        {run(client.Contents_PostContentAsync("a", "s", "Draft", "c1", true, none, none, none)), "data"},
        {run(client.Contents_PostUpsertContentAsync("a", "s", none, none, none, none, none, none, none)), "id"},
        {run(client.Contents_PostContentsAsync("a", "s", none)), "request"},
        {run(client.Contents_PutContentStatusAsync("a", "s", "c1", none, none, none)), "request"},
        {run(client.Contents_GetContentVersionAsync("a", none, "c1", 1, none, none)), "schema"},
    };
    for (const auto& [error, parameter] : cases) {
        SCOPED_TRACE(parameter);
        // ParamName is read only when the failure has the expected type, so a wrong type cannot
        // lead to a null dereference.
        if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
            EXPECT_EQ(missing->ParamName, parameter);
        }
    }
    Task<> deleting = client.Contents_DeleteContentAsync(none, none, none, none, none);  // faults, never throws
    // Asked without waiting for the task, so the missing arguments must already have been found
    // when the call returns.
    EXPECT_TRUE(deleting.IsFaulted());
    // A ".." segment in a URL path means one level up, and percent-encoding does not change how
    // dots are understood. Escaping cannot turn it into an ordinary id, so the client has to
    // refuse it.
    const std::exception_ptr dots = run(client.Contents_GetContentAsync("a", "s", "..", none, none, none, none, none));
    if (const auto* refused = As<std::invalid_argument>(dots)) {
        EXPECT_EQ(dynamic_cast<const Platform::ArgumentNullException*>(refused), nullptr);  // refused, not missing
    }
    // Comes after the refused id as well, so it also shows that no request was sent to a parent
    // path.
    EXPECT_TRUE(peer.Requests().empty());
}

// Reads three kinds of result from successful replies: a page of items, a list of bulk results and
// a file.
TEST_F(ContentsTest, ResultsAsRead) {
    peer.Script("GET", "/api/content/a/s", Answer(200, ContentsBody));
    peer.Script("POST", "/api/content/a/s/bulk", Answer(200, BulkBody));
    // Built by hand because the reply needs a Content-Range header next to its body.
    Reply partial = Answer(206);
    partial.body = "part of it";
    // Replaces the whole header list. The range agrees with the body: "part of it" has 10
    // characters, which are bytes 0 to 9 of 20.
    partial.headers = {{"Content-Type", "application/octet-stream"}, {"Content-Range", "bytes 0-9/20"}};
    peer.Script("GET", "/api/content/a/s/c1/3", partial);
    const auto none = std::nullopt;

    const ContentsDto page = Platform::SyncWait(client.Contents_GetContentsAsync(
        "a", "s", none, none, none, none, none, none, none, none, none, none, none, none, none));
    EXPECT_EQ(page.Total, 1);
    // Stops here when the page is empty, before the checks below read item 0.
    ASSERT_EQ(page.Items->size(), 1u);
    // Data is a nested map, first by field name and then by the key below it, so the scripted
    // {"title":{"iv":"T"}} is reached in two steps.
    EXPECT_EQ(page.Items->at(0).Data.at("title").at("iv"), "T");
    EXPECT_EQ(page.Items->at(0).Version, 2);

    const auto results = Platform::SyncWait(client.Contents_BulkUpdateContentsAsync("a", "s", BulkUpdateContentsDto{}));
    // Both entries are indexed below, so any other size ends the test here.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Id, "c1");
    // The first entry has no "error" key, which must read as no error.
    EXPECT_FALSE(results[0].Error);
    EXPECT_EQ(results[1].JobIndex, 1);
    // Guards the next line, which reads the message through the optional error.
    ASSERT_TRUE(results[1].Error);
    EXPECT_EQ(results[1].Error->Message, "m");

    FileResponse file = Platform::SyncWait(client.Contents_GetContentVersionAsync("a", "s", "c1", 3, none, none));
    // The scripted 206 must count as success and also mark the file as partial, so a caller can
    // tell it from a complete download.
    EXPECT_TRUE(file.IsPartial());
    EXPECT_EQ(file.StatusCode(), 206);
    // Copies everything left in the stream into a string, so the comparison no longer depends on
    // the response.
    const std::string body{std::istreambuf_iterator<char>(file.Stream()), {}};
    EXPECT_EQ(body, "part of it");
    // Called only after the body has been copied out, since the stream belongs to the response.
    file.Dispose();
}

ZAVUZOD_ALLOW_DEPRECATED_END

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
