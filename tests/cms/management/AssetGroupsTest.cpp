// The asset content, asset folder and asset operation groups against the loopback peer: the URL and query text,
// headers and bodies each operation sends, and the statuses it declares, with their messages, against those it
// does not. Uploads: the multipart body byte for byte, the stream released, a 413, and a cancelled transfer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <streambuf>
#include <thread>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

// The ids in these replies matter to the tests: the byte-for-byte upload test reads "a1" back out
// of the parsed asset. This string must stay above Assets, which copies it while the file's
// globals are initialized from top to bottom; the other way round, Assets would be built from a
// string not yet constructed.
const std::string Asset =
    R"({"_links":{},"id":"a1","parentId":"f1","fileName":"c.png","isProtected":false,"slug":"c","mimeType":"image/png",)"
    R"("fileType":"png","metadataText":"","metadata":{},"fileSize":3,"fileVersion":0,"type":"Image","createdBy":"u",)"
    R"("lastModifiedBy":"u","created":"2024-01-01T00:00:00Z","lastModified":"2024-01-01T00:00:00Z","version":0,)"
    R"("isImage":true})";
// One item with a matching total, so the list reply nests exactly the object that the single-asset
// operations answer with.
const std::string Assets = R"({"_links":{},"total":1,"items":[)" + Asset + "]}";
const std::string Folder = R"({"_links":{},"id":"f1","parentId":"","folderName":"n","version":0})";
// Built from Folder in the same way, and therefore also bound to its place below it.
const std::string Folders = R"({"_links":{},"total":1,"items":[)" + Folder + R"(],"path":[]})";

// Wraps an operation call whose result the table does not look at.
template <class F>
std::function<std::exception_ptr(GeneralAPIClient&)> Op(F f) {
    // The call is captured by value because the table runs it long after the lambda that built it
    // has returned. The cast to ProbeClient is unchecked, so an operation made here may only be
    // handed a client that really is one.
    return [f](GeneralAPIClient& c) { return Finish(f(static_cast<ProbeClient&>(c))); };
}

// A request body checked as sent, whatever its headers.
Sent BodyOnly(std::string body) { return Sent{std::nullopt, std::nullopt, std::move(body), true, true}; }

class AssetGroupsTest : public ManagementTest {
protected:
    // Binds the table runner to the fixture's own peer and client, so a test lists nothing but its
    // cases.
    void Run(std::initializer_list<Case> cases) { RunCases(peer, client, cases); }
};

// Stands in a header list for a header that must not have been sent. That differs from a header
// with a value: {"X-NoTotal", Absent} wants no such header, while {"X-NoTotal", "false"} wants the
// text false.
const std::optional<std::string> Absent;

TEST_F(AssetGroupsTest, AssetContent) {
    // Leaves all fifteen query values between idOrSlug and more unset, so what reaches the peer is
    // the bare path. The three path values are optional so that a case can pass null for one of
    // them.
    const auto bySlug = [](std::optional<std::string> app, std::optional<std::string> idOrSlug,
                           std::optional<std::string> more) {
        // Captures by copy: the arguments of the outer lambda are gone by the time the table makes
        // the call.
        return Op([=](ProbeClient& c) {
            return c.AssetContent_GetAssetContentBySlugAsync(app, idOrSlug, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                             {}, {}, {}, {}, more);
        });
    };
    // Three unset values come before width and height, so the expected text must start straight at
    // width, with no empty version, cache or download in front of it.
    const auto sized = Op([](ProbeClient& c) {
        return c.AssetContent_GetAssetContentBySlugAsync("blog", "cover", {}, {}, {}, 100, 50, {}, {}, {}, {}, {}, {},
                                                         {}, {}, {}, {}, "x");
    });
    // Sets every query value once, each by position. The focus values 0.5 and -0.25 are exact in
    // binary, so their text has no rounding digits, and the colour begins with '#', which has to
    // arrive as %23 or it would end the query.
    const auto everything = Op([](ProbeClient& c) {
        return c.AssetContent_GetAssetContentBySlugAsync("blog", "cover", 3, 10, 1, 100, 50, 80, ResizeMode::CropUpsize,
                                                         "#ff0000", 0.5f, -0.25f, true, false, false, true,
                                                         ImageFormat::WEBP, "x");
    });
    // An empty string is a value and {} is none: bg is passed as "" here and must appear as "bg=",
    // while the unset values around it leave no trace.
    const auto emptyBg = Op([](ProbeClient& c) {
        return c.AssetContent_GetAssetContentBySlugAsync("blog", "cover", {}, {}, {}, {}, {}, {}, ResizeMode::Crop, "",
                                                         {}, {}, {}, {}, {}, {}, ImageFormat::PNG, "x");
    });
    // The pair has to enclose the lambda that names the by-id operation, since a deprecation
    // warning is raised where a function is named and not where the lambda is later run.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    const auto byId = [](std::optional<std::string> id, std::optional<int> width) {
        // Width is the fourth query value of this operation, behind three unset ones; 7 gives
        // "?width=7".
        return Op([=](ProbeClient& c) {
            return c.AssetContent_GetAssetContentAsync(id, {}, {}, {}, width, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                       {});
        });
    };
    ZAVUZOD_ALLOW_DEPRECATED_END
    const std::string slug = "/api/assets/blog/cover/x";
    // In each row an empty message means the call must succeed, and any other text is the failure
    // it must end in; the true after a message goes with the declared statuses that answer with
    // ErrorBody. A slash inside a path value is escaped, so "thumbs/cover.png" stays one segment
    // as thumbs%2Fcover.png. A declared 500 whose body is the JSON null ends in NullResponse, not
    // in the declared message. With app, idOrSlug and more all null, the refusal names app.
    Run({
        {"no query value: no '?', the accept value, no range",
         bySlug("blog", "cover", "thumbs/cover.png"),
         "GET",
         "/api/assets/blog/cover/thumbs%2Fcover.png",
         Reply{.body = "png"},
         "",
         false,
         {},
         {{"Accept", "application/octet-stream"}, {"Range", Absent}}},
        {"the table's order, not the caller's", sized, "GET", slug + "?width=100&height=50", Reply{}, ""},
        {"all fifteen values", everything, "GET",
         slug + "?version=3&cache=10&download=1&width=100&height=50&quality=80&mode=CropUpsize&bg=%23ff0000"
                "&focusX=0.5&focusY=-0.25&nofocus=true&auto=false&force=false&deleted=true&format=WEBP",
         Reply{}, ""},
        {"an empty bg is sent empty", emptyBg, "GET", slug + "?mode=Crop&bg=&format=PNG", Reply{}, ""},
        {"by id", byId("a/b", 7), "GET", "/api/assets/a%2Fb?width=7", Reply{}, ""},
        {"404", bySlug("blog", "cover", "x"), "GET", slug, Reply{.status = 404, .body = "gone"},
         "Asset or app not found."},
        {"404 without content", byId("i", {}), "GET", "/api/assets/i", Reply{.status = 404}, "Asset or app not found."},
        {"500", bySlug("blog", "cover", "x"), "GET", slug, Reply{.status = 500, .body = ErrorBody}, "Operation failed.",
         true},
        {"500 with a null body", bySlug("blog", "cover", "x"), "GET", slug, Reply{.status = 500, .body = "null"},
         NullResponse},
        {"400 is not declared", bySlug("blog", "cover", "x"), "GET", slug, Reply{.status = 400, .body = ErrorBody},
         Unexpected},
        {"304 is not declared", byId("i", {}), "GET", "/api/assets/i", Reply{.status = 304, .noBody = true},
         Unexpected},
        RefusedCall("id null", byId({}, 1), Refused::MissingArgument, "id"),
        RefusedCall("app null first", bySlug({}, {}, {}), Refused::MissingArgument, "app"),
        RefusedCall("more null even with every query value", Op([](ProbeClient& c) {
                        // The last parameter is the only one missing here, so no query value set
                        // before it may hide the refusal.
                        return c.AssetContent_GetAssetContentBySlugAsync("blog", "cover", 3, 10, 1, 100, 50, 80,
                                                                         ResizeMode::Max, "", 0.5f, 0.5f, true, true,
                                                                         true, true, ImageFormat::AVIF, {});
                    }),
                    Refused::MissingArgument, "more"),
    });
}

// Covers what a file result does with a live response: it reports a partial status, gives a
// readable stream even when there is no body, and keeps the connection for as long as it exists.
TEST_F(AssetGroupsTest, FileResultsOwnTheirResponse) {
    const std::string slug = "/api/assets/blog/cover/x";
    // Each call makes a new request to the same path, so the reply scripted just before it decides
    // what comes back.
    const auto get = [&] {
        return Platform::SyncWait(client.AssetContent_GetAssetContentBySlugAsync(
            "blog", "cover", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "x"));
    };
    // A 206 counts as success for file content, unlike a 304 or a 400, which the table above
    // expects to be unexpected.
    peer.Script("GET", slug, Reply{.status = 206, .headers = {{"Content-Range", "bytes 0-2/9"}}, .body = "abc"});
    {
        // The inner block destroys this result, and with it its hold on the response, before the
        // next reply is scripted.
        FileResponse partial = get();
        EXPECT_EQ(partial.StatusCode(), 206);
        EXPECT_TRUE(partial.IsPartial());
        std::ostringstream text;
        // Inserting the stream buffer copies everything up to the end of the stream, so the
        // comparison also shows that nothing follows the three bytes.
        text << partial.Stream().rdbuf();
        EXPECT_EQ(text.str(), "abc");
    }
    // No body is given, yet the result must still offer a stream, one that is at its end on the
    // first read.
    peer.Script("GET", slug, Reply{.status = 200});
    FileResponse empty = get();
    EXPECT_FALSE(empty.IsPartial());
    EXPECT_EQ(empty.Stream().get(), std::char_traits<char>::eof());

    // The result holds the connection until it is destroyed, which lets go of the rest of the body.
    peer.Script("GET", slug, Reply{.generatedBytes = 100ull << 20});
    // The body is 100 MiB, far more than is read below, so the peer is still sending when the
    // result is destroyed. The optional lets the test choose that moment with reset().
    std::optional<FileResponse> held = get();
    std::vector<char> buffer(1 << 20);
    // Reads 1 MiB of the 100. The gcount check shows that the body arrives while it is still being
    // sent, without the whole of it having to come first.
    held->Stream().read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    EXPECT_EQ(held->Stream().gcount(), 1 << 20);
    // Must stand before the reset: it shows that the unread rest alone does not end the transfer,
    // so that the abort seen afterwards comes from the destruction.
    EXPECT_EQ(peer.AbortedBodies(), 0);
    held.reset();
    // The peer notices the closed connection some time after the reset returns, so the test waits
    // for it instead of reading the count at once.
    EXPECT_TRUE(peer.WaitForAbortedBody());
}

// Folder operations differ in the success status each one declares: 200 for list, rename and move,
// 201 for create and 204 for delete. Several rows answer with another 2xx and a readable body to
// show that it is still refused.
TEST_F(AssetGroupsTest, AssetFolders) {
    const auto list = [](std::optional<std::string> parentId, std::optional<AssetFolderScope> scope) {
        return Op([=](ProbeClient& c) { return c.AssetFolders_GetAssetFoldersAsync("blog", parentId, scope); });
    };
    // Only the folder name is set, and the expected body holds only that member, so an unset
    // parent id must be left out of the JSON and not written as null.
    CreateAssetFolderDto create;
    create.FolderName = "New";
    RenameAssetFolderDto rename;
    rename.FolderName = "Renamed";
    MoveAssetFolderDto move;
    move.ParentId = "p2";
    // Copies the request object into the operation, so each run sends the same body whatever
    // happens to the local one.
    const auto post = [=](std::optional<std::string> app) {
        return Op([=](ProbeClient& c) { return c.AssetFolders_PostAssetFolderAsync(app, create); });
    };
    // Both the id and the request can be null, which lets one row leave out both and check that
    // the id is reported first.
    const auto put = [=](std::optional<std::string> id, std::optional<RenameAssetFolderDto> request) {
        return Op([=](ProbeClient& c) { return c.AssetFolders_PutAssetFolderAsync("blog", id, request); });
    };
    const auto remove = [](std::optional<std::string> id) {
        return Op([=](ProbeClient& c) { return c.AssetFolders_DeleteAssetFolderAsync("blog", id); });
    };
    // The new parent travels in the body as {"parentId":"p2"}, while the path carries the id of
    // the folder being moved.
    const auto moveTo = [=](std::optional<std::string> id) {
        return Op([=](ProbeClient& c) { return c.AssetFolders_PutAssetFolderParentAsync("blog", id, move); });
    };
    const std::string folders = "/api/apps/blog/assets/folders";
    // A missing request is refused as a missing argument, but a request whose folder name is null
    // is refused as Unwritable, because the fault lies inside the object. An empty parent id is
    // neither: it is sent as "parentId=". For 400 and 404 the expected message depends on the
    // operation, as in "App not found." for the list and "Asset folder or app not found." for a
    // rename.
    Run({
        {"neither value: no '?'",
         list({}, {}),
         "GET",
         folders,
         Reply{.body = Folders},
         "",
         false,
         {},
         {{"Accept", "application/json"}}},
        {"scope alone", list({}, AssetFolderScope::Items), "GET", folders + "?scope=Items", Reply{.body = Folders}, ""},
        {"both", list("p1", AssetFolderScope::PathAndItems), "GET", folders + "?parentId=p1&scope=PathAndItems",
         Reply{.body = Folders}, ""},
        {"an empty parent id is sent empty", list("", {}), "GET", folders + "?parentId=", Reply{.body = Folders}, ""},
        {"listing declares no 400", list({}, {}), "GET", folders, Reply{.status = 400, .body = ErrorBody}, Unexpected},
        {"listing 404", list({}, {}), "GET", folders, Reply{.status = 404, .body = "x"}, "App not found."},
        {"create: the body, 201",
         post("blog"),
         "POST",
         folders,
         Reply{.status = 201, .body = Folder},
         "",
         false,
         BodyOnly(R"({"folderName":"New"})"),
         {{"Content-Type", "application/json"}}},
        {"create answered 200", post("blog"), "POST", folders, Reply{.body = Folder}, Unexpected},
        {"create 400", post("blog"), "POST", folders, Reply{.status = 400, .body = ErrorBody},
         "Asset folder request not valid.", true},
        {"create 404", post("blog"), "POST", folders, Reply{.status = 404}, "App not found."},
        RefusedCall("create without app", post({}), Refused::MissingArgument, "app"),
        {"rename: a slash stays in its segment", put("a/b", rename), "PUT", folders + "/a%2Fb", Reply{.body = Folder},
         "", false, BodyOnly(R"({"folderName":"Renamed"})")},
        {"rename answered 201", put("f1", rename), "PUT", folders + "/f1", Reply{.status = 201, .body = Folder},
         Unexpected},
        {"rename 404", put("f1", rename), "PUT", folders + "/f1", Reply{.status = 404, .body = "x"},
         "Asset folder or app not found."},
        {"rename 500", put("f1", rename), "PUT", folders + "/f1", Reply{.status = 500, .body = ErrorBody},
         "Operation failed.", true},
        RefusedCall("rename without request", put("f1", {}), Refused::MissingArgument, "request"),
        RefusedCall("rename without id and request", put({}, {}), Refused::MissingArgument, "id"),
        RefusedCall("rename with a null folder name", put("f1", RenameAssetFolderDto{}), Refused::Unwritable),
        // Bytes after a 204 are not framed, so that connection must carry no further exchange.
        {"delete: 204 with a body, no accept",
         remove("f1"),
         "DELETE",
         folders + "/f1",
         Reply{.status = 204, .headers = {{"Connection", "close"}}, .body = "ignored"},
         "",
         false,
         {},
         {{"Accept", Absent}, {"Content-Type", Absent}}},
        {"delete answered 200", remove("f1"), "DELETE", folders + "/f1", Reply{}, Unexpected},
        {"delete 400", remove("f1"), "DELETE", folders + "/f1", Reply{.status = 400, .body = ErrorBody},
         "Validation error.", true},
        {"delete 404", remove("f1"), "DELETE", folders + "/f1", Reply{.status = 404}, "Asset folder or app not found."},
        {"move", moveTo("f1"), "PUT", folders + "/f1/parent", Reply{.body = Folder}, "", false,
         BodyOnly(R"({"parentId":"p2"})")},
        {"move 400", moveTo("f1"), "PUT", folders + "/f1/parent", Reply{.status = 400, .body = ErrorBody},
         "Asset folder request not valid.", true},
        {"move 404", moveTo("f1"), "PUT", folders + "/f1/parent", Reply{.status = 404, .body = "x"},
         "Asset folder or app not found."},
        RefusedCall("move without id", moveTo({}), Refused::MissingArgument, "id"),
    });
}

// Besides query text this covers two optional flags that travel as headers, X-NoTotal and
// X-NoSlowTotal, so a case can fail in its headers although its URL is right.
TEST_F(AssetGroupsTest, AssetQueriesAndMetadata) {
    const auto list = [](std::optional<std::string> q, std::optional<double> top, std::optional<double> skip,
                         std::optional<bool> noTotal) {
        // Passes parentId, ids, the sort order and the filter as unset, and noSlowTotal too, so
        // that X-NoSlowTotal must be missing whatever noTotal is.
        return Op(
            [=](ProbeClient& c) { return c.Assets_GetAssetsAsync("blog", {}, {}, q, top, skip, {}, {}, noTotal, {}); });
    };
    // Top is a double, so 1.5 must keep its fraction, while 0 is written as "0" and still sent
    // because it is a value. The comma in "a,b" and the spaces in the order and filter are escaped
    // as %2C and %20.
    const auto listAll = Op([](ProbeClient& c) {
        return c.Assets_GetAssetsAsync("blog", "f1", "a,b", "cat", 1.5, 0, "fileName desc", "fileSize gt 2", {}, true);
    });
    // Q is a string that happens to hold JSON. It must be written as the string "{}" and not as a
    // nested object, hence the body {"q":"{}"}.
    QueryDto query;
    query.Q = "{}";
    // The flags are true and false on purpose: each has its own header, so swapping the two would
    // show.
    const auto queryPost = [=](std::optional<QueryDto> body) {
        return Op([=](ProbeClient& c) { return c.Assets_GetAssetsPostAsync("blog", true, false, body); });
    };
    const auto one = [](std::optional<std::string> id) {
        return Op([=](ProbeClient& c) { return c.Assets_GetAssetAsync("blog", id); });
    };
    // Only the slug is set, so the body {"slug":"s"} also proves that the other members of an
    // annotation are left out when unset.
    AnnotateAssetDto annotate;
    annotate.Slug = "s";
    const auto annotateOp = Op([=](ProbeClient& c) { return c.Assets_PutAssetAsync("blog", "a1", annotate); });
    // Both flags are optional; with neither set the URL has no '?', and a false one is still
    // written, as in "permanent=false".
    const auto remove = [](std::optional<bool> checkReferrers, std::optional<bool> permanent) {
        return Op([=](ProbeClient& c) { return c.Assets_DeleteAssetAsync("blog", "a1", checkReferrers, permanent); });
    };
    // Left as constructed. The bulk rows look at the path, the content type and the handling of
    // the reply, not at the body sent.
    BulkUpdateAssetsDto bulk;
    const auto bulkOp = Op([=](ProbeClient& c) { return c.Assets_BulkUpdateAssetsAsync("blog", bulk); });
    const auto tags = Op([](ProbeClient& c) { return c.Assets_GetTagsAsync("blog"); });
    RenameTagDto renameTag;
    renameTag.TagName = "new";
    // The tag's old name is a path segment and its new name is in the body, so "old tag" appears
    // as old%20tag in the URL and "new" in the JSON.
    const auto putTag = [=](std::optional<std::string> name, std::optional<RenameTagDto> request) {
        return Op([=](ProbeClient& c) { return c.Assets_PutTagAsync("blog", name, request); });
    };
    MoveAssetDto move;
    move.ParentId = "f2";
    const auto moveOp = Op([=](ProbeClient& c) { return c.Assets_PutAssetParentAsync("blog", "a1", move); });
    const std::string assets = "/api/apps/blog/assets";
    // An empty array or object is a real result, but the JSON null is not and ends in
    // NullResponse, on a success status and on a declared 400 alike. An empty id is not null
    // either: it is sent and leaves the path ending in a slash. BodyOnly("") on the delete demands
    // that nothing at all was sent as a body.
    Run({
        {"no optional value: no '?', no total headers",
         list({}, {}, {}, {}),
         "GET",
         assets,
         Reply{.body = Assets},
         "",
         false,
         {},
         {{"X-NoTotal", Absent}, {"X-NoSlowTotal", Absent}, {"Accept", "application/json"}}},
        {"escaped names, whole numbers, a true header",
         list({}, 20, 40, true),
         "GET",
         assets + "?%24top=20&%24skip=40",
         Reply{.body = Assets},
         "",
         false,
         {},
         {{"X-NoTotal", "true"}}},
        {"a false header is sent",
         list({}, {}, {}, false),
         "GET",
         assets,
         Reply{.body = Assets},
         "",
         false,
         {},
         {{"X-NoTotal", "false"}}},
        {"an empty q is sent empty", list("", {}, {}, {}), "GET", assets + "?q=", Reply{.body = Assets}, ""},
        {"every query value in the table's order",
         listAll,
         "GET",
         assets + "?parentId=f1&ids=a%2Cb&q=cat&%24top=1.5&%24skip=0&%24orderby=fileName%20desc"
                  "&%24filter=fileSize%20gt%202",
         Reply{.body = Assets},
         "",
         false,
         {},
         {{"X-NoSlowTotal", "true"}}},
        {"listing 404", list({}, {}, {}, {}), "GET", assets, Reply{.status = 404}, "App not found."},
        {"posted query",
         queryPost(query),
         "POST",
         assets + "/query",
         Reply{.body = Assets},
         "",
         false,
         BodyOnly(R"({"q":"{}"})"),
         {{"X-NoTotal", "true"}, {"X-NoSlowTotal", "false"}, {"Content-Type", "application/json"}}},
        {"posted query 400", queryPost(query), "POST", assets + "/query", Reply{.status = 400, .body = ErrorBody},
         "Validation error.", true},
        RefusedCall("posted query without query", queryPost({}), Refused::MissingArgument, "query"),
        {"one asset: a slash stays in its segment", one("a/b"), "GET", assets + "/a%2Fb", Reply{.body = Asset}, ""},
        {"one asset with an empty id", one(""), "GET", assets + "/", Reply{.body = Asset}, ""},
        {"one asset declares no 400", one("a1"), "GET", assets + "/a1", Reply{.status = 400, .body = ErrorBody},
         Unexpected},
        {"one asset 404", one("a1"), "GET", assets + "/a1", Reply{.status = 404, .body = "x"},
         "Asset or app not found."},
        {"annotate", annotateOp, "PUT", assets + "/a1", Reply{.body = Asset}, "", false, BodyOnly(R"({"slug":"s"})")},
        {"annotate 409 is not declared", annotateOp, "PUT", assets + "/a1", Reply{.status = 409, .body = ErrorBody},
         Unexpected},
        {"annotate 413 is not declared", annotateOp, "PUT", assets + "/a1", Reply{.status = 413, .body = ErrorBody},
         Unexpected},
        {"annotate 400", annotateOp, "PUT", assets + "/a1", Reply{.status = 400, .body = ErrorBody},
         "Asset request not valid.", true},
        {"delete: flags, no accept, no body",
         remove(true, false),
         "DELETE",
         assets + "/a1?checkReferrers=true&permanent=false",
         Reply{.status = 204, .noBody = true},
         "",
         false,
         BodyOnly(""),
         {{"Accept", Absent}, {"Content-Type", Absent}}},
        {"delete answered 200", remove({}, {}), "DELETE", assets + "/a1", Reply{}, Unexpected},
        {"delete 400", remove({}, {}), "DELETE", assets + "/a1", Reply{.status = 400, .body = ErrorBody},
         "Validation error.", true},
        {"bulk: an empty array is a result",
         bulkOp,
         "POST",
         assets + "/bulk",
         Reply{.body = "[]"},
         "",
         false,
         {},
         {{"Content-Type", "application/json"}}},
        {"bulk 400", bulkOp, "POST", assets + "/bulk", Reply{.status = 400, .body = ErrorBody},
         "Assets request not valid.", true},
        {"bulk 404", bulkOp, "POST", assets + "/bulk", Reply{.status = 404, .body = "x"}, "App not found."},
        {"tags: an empty object is a result", tags, "GET", assets + "/tags", Reply{.body = "{}"}, ""},
        {"tags: a null body", tags, "GET", assets + "/tags", Reply{.body = "null"}, NullResponse},
        {"rename a tag", putTag("old tag", renameTag), "PUT", assets + "/tags/old%20tag", Reply{.body = R"({"new":2})"},
         "", false, BodyOnly(R"({"tagName":"new"})")},
        {"rename a tag 400", putTag("t", renameTag), "PUT", assets + "/tags/t", Reply{.status = 400, .body = ErrorBody},
         "Validation error.", true},
        RefusedCall("rename a tag: name before request", putTag({}, {}), Refused::MissingArgument, "name"),
        RefusedCall("rename a tag with a null new name", putTag("t", RenameTagDto{}), Refused::Unwritable),
        {"move", moveOp, "PUT", assets + "/a1/parent", Reply{.body = Asset}, "", false,
         BodyOnly(R"({"parentId":"f2"})")},
        {"move 400 with a null body", moveOp, "PUT", assets + "/a1/parent", Reply{.status = 400, .body = "null"},
         NullResponse},
        {"move 404", moveOp, "PUT", assets + "/a1/parent", Reply{.status = 404}, "Asset or app not found."},
    });
}

// A stream that records when it is destroyed.
class TrackedStream : public std::istringstream {
public:
    // The flag is shared with the test because the stream is handed over to the operation and dies
    // there, where the test has no handle on it.
    TrackedStream(std::string text, std::shared_ptr<std::atomic<bool>> released)
        : std::istringstream(std::move(text)), released_(std::move(released)) {}
    // Being virtual through the stream base, this also runs when the owner holds a plain
    // std::istream pointer, as an upload does.
    ~TrackedStream() override { *released_ = true; }

private:
    std::shared_ptr<std::atomic<bool>> released_;
};

// Makes a new stream on each call, since a stream can be read and handed over only once. Passing
// no name or no type leaves that part of the file parameter unset; an empty string is passed on as
// it is.
FileParameter File(std::string text, std::optional<std::string> name = "c.png",
                   std::optional<std::string> type = "image/png") {
    return FileParameter(std::make_unique<std::istringstream>(std::move(text)), std::move(name), std::move(type));
}

// Runs the three operations that send a file through the same table. The body is not compared
// here, as its boundary changes with each request; the next test does that.
TEST_F(AssetGroupsTest, AssetUploads) {
    const auto post = [](std::optional<std::string> parentId, std::optional<std::string> id,
                         std::optional<bool> duplicate, bool withFile = true) {
        // The file is made inside the call and not captured: it owns its stream through a
        // unique_ptr, so it cannot be copied, and std::function accepts only callables that can
        // be.
        return Op([=](ProbeClient& c) {
            std::optional<FileParameter> file;
            // Without a file the optional stays empty, which must be refused before anything is
            // sent.
            if (withFile) file = File("x");
            return c.Assets_PostAssetAsync("blog", parentId, id, duplicate, std::move(file));
        });
    };
    // Parent id and duplicate are fixed here, so each upsert that is sent has the same query; the
    // rows vary the id, the file's presence, its name and its media type.
    const auto upsert = [](std::optional<std::string> id, bool withFile, std::optional<std::string> name = "c.png",
                           std::optional<std::string> type = {}) {
        return Op([=](ProbeClient& c) {
            std::optional<FileParameter> file;
            if (withFile) file = File("x", name, type);
            return c.Assets_PostUpsertAssetAsync("blog", id, "f1", false, std::move(file));
        });
    };
    const auto content = Op([](ProbeClient& c) { return c.Assets_PutAssetContentAsync("blog", "a1", File("x")); });
    const std::string assets = "/api/apps/blog/assets";
    // Create must answer 201 and upsert 200, so each has a row where the other's status is
    // unexpected. The file's own values are checked too: an empty name is Invalid and not replaced
    // by a default, and "png" is Invalid as a media type because it has no slash and subtype. The
    // uploads declare a 413, which annotating the same asset does not.
    Run({
        {"no query value: the '?' is cut",
         post({}, {}, {}),
         "POST",
         assets,
         Reply{.status = 201, .body = Asset},
         "",
         false,
         {},
         {{"Accept", "application/json"}}},
        {"every query value", post("f1", "a1", true), "POST", assets + "?parentId=f1&id=a1&duplicate=true",
         Reply{.status = 201, .body = Asset}, ""},
        {"duplicate false", post({}, {}, false), "POST", assets + "?duplicate=false",
         Reply{.status = 201, .body = Asset}, ""},
        {"create answered 200", post({}, {}, {}), "POST", assets, Reply{.body = Asset}, Unexpected},
        {"create 404", post({}, {}, {}), "POST", assets, Reply{.status = 404}, "App not found."},
        {"create 413", post({}, {}, {}), "POST", assets, Reply{.status = 413, .body = ErrorBody},
         "Asset exceeds the maximum upload size.", true},
        {"create 413 with a null body", post({}, {}, {}), "POST", assets, Reply{.status = 413, .body = "null"},
         NullResponse},
        RefusedCall("create without a file", post({}, {}, {}, false), Refused::MissingArgument, "file"),
        {"upsert", upsert("a1", true), "POST", assets + "/a1?parentId=f1&duplicate=false", Reply{.body = Asset}, ""},
        {"upsert answered 201", upsert("a1", true), "POST", assets + "/a1?parentId=f1&duplicate=false",
         Reply{.status = 201, .body = Asset}, Unexpected},
        {"upsert 400", upsert("a1", true), "POST", assets + "/a1?parentId=f1&duplicate=false",
         Reply{.status = 400, .body = ErrorBody}, "Asset request not valid.", true},
        RefusedCall("upsert: id before file", upsert({}, false), Refused::MissingArgument, "id"),
        RefusedCall("upsert: then the file", upsert("a1", false), Refused::MissingArgument, "file"),
        RefusedCall("upsert: an empty file name is not replaced", upsert("a1", true, ""), Refused::Invalid),
        RefusedCall("upsert: a media type that does not parse", upsert("a1", true, "c.png", "png"), Refused::Invalid),
        {"replace content", content, "PUT", assets + "/a1/content", Reply{.body = Asset}, ""},
        {"replace content answered 201", content, "PUT", assets + "/a1/content", Reply{.status = 201, .body = Asset},
         Unexpected},
        {"replace content 404", content, "PUT", assets + "/a1/content", Reply{.status = 404, .body = "x"},
         "Asset or app not found."},
        {"replace content 413", content, "PUT", assets + "/a1/content", Reply{.status = 413, .body = ErrorBody},
         "Asset exceeds the maximum upload size.", true},
        {"replace content 500", content, "PUT", assets + "/a1/content", Reply{.status = 500, .body = ErrorBody},
         "Operation failed.", true},
    });
}

// Compares whole request bodies, which is possible only after the boundary of each request has
// been read back from its Content-Type header.
TEST_F(AssetGroupsTest, UploadBodiesByteForByte) {
    // Hides the table's Case inside this test, since these rows describe a file part and not an
    // operation call.
    struct Case {
        const char* name;
        std::optional<std::string> fileName;
        std::optional<std::string> contentType;
        std::string head;  // the part's headers
    };
    // Without a name the part is called "file", and without a type it has no Content-Type line. A
    // name is written twice: in filename each quote gets a backslash, while in filename* the quote
    // becomes %22 and the space %20.
    const Case cases[] = {
        {"a stream alone", std::nullopt, std::nullopt,
         "Content-Disposition: form-data; name=\"file\"; filename=\"file\"; filename*=utf-8''file\r\n"},
        {"named, with a media type", "cover \"big\".png", "image/png",
         "Content-Type: image/png\r\nContent-Disposition: form-data; name=\"file\"; "
         "filename=\"cover \\\"big\\\".png\"; filename*=utf-8''cover%20%22big%22.png\r\n"},
    };
    // Scripted once, before the loop: both uploads go to this path and get the same reply.
    peer.Script("PUT", "/api/apps/blog/assets/a1/content", Reply{.body = Asset});
    std::vector<std::string> boundaries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto released = std::make_shared<std::atomic<bool>>(false);
        // The content holds a byte outside ASCII, a line break and two dashes that look like the
        // start of a boundary. All of it has to pass through unchanged.
        FileParameter file(std::make_unique<TrackedStream>("\x89PNG\r\n--", released), c.fileName, c.contentType);
        const AssetDto asset = Platform::SyncWait(client.Assets_PutAssetContentAsync("blog", "a1", std::move(file)));
        EXPECT_EQ(asset.Id, "a1");
        // The local file object is still in scope but has been moved from, so the flag can only be
        // set because the operation destroyed the stream before its result came back.
        EXPECT_TRUE(*released);
        const auto request = peer.Requests().back();
        std::smatch match;
        // Kept in a named variable because the match refers to positions in this string, and
        // match[1] is read after the matching is done.
        const std::string type = request.Header("Content-Type").value_or("");
        // The boundary must be a lower-case GUID without quotes around it. This has to be an
        // ASSERT: without a match there is no boundary to build the expected body from.
        ASSERT_TRUE(std::regex_match(
            type, match,
            std::regex("multipart/form-data; boundary=([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})")))
            << type;
        const std::string boundary = match[1];
        boundaries.push_back(boundary);
        // The line break after the headers is the blank line that ends them. The first "\r\n--"
        // after PNG belongs to the content, and only the second one, followed by the boundary and
        // two more dashes, closes the body.
        EXPECT_EQ(request.body, "--" + boundary + "\r\n" + c.head + "\r\n\x89PNG\r\n--\r\n--" + boundary + "--\r\n");
    }
    // A boundary must be made afresh for each request, not once per client.
    EXPECT_NE(boundaries[0], boundaries[1]);

    // The stream goes with the operation on an error status too.
    peer.Script("POST", "/api/apps/blog/assets", Reply{.status = 400, .body = ErrorBody});
    // A new flag, since the one in the loop belonged to streams that are already gone.
    auto released = std::make_shared<std::atomic<bool>>(false);
    FileParameter file(std::make_unique<TrackedStream>("x", released));
    (void)As<ApiExceptionOf<ErrorDto>>(Outcome(client.Assets_PostAssetAsync("blog", {}, {}, {}, std::move(file))));
    EXPECT_TRUE(*released);
}

// An endless source that hands out a little at a time, as a slow disk or pipe would; bounded so that a test that
// fails to cancel still ends. The counts outlive the stream, which the operation releases.
struct TrickleCounts {
    // Atomic because the upload may read the stream on another thread while the test polls the
    // count.
    std::atomic<std::uint64_t> handedOut{0};
    std::atomic<bool> released{false};
};

class TrickleBuffer : public std::streambuf {
public:
    explicit TrickleBuffer(std::shared_ptr<TrickleCounts> counts) : counts_(std::move(counts)) {}

protected:
    // The stream calls this whenever its current chunk is used up. It returns the first character
    // without consuming it, as the contract of underflow demands.
    int_type underflow() override {
        // The limit is 256 MiB. At 16 KiB a call that is 16384 calls of at least a millisecond
        // each, so an upload that ignores the cancel runs for 16 seconds or more and then ends.
        if (counts_->handedOut >= (256u << 20)) return traits_type::eof();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        counts_->handedOut += chunk_.size();
        // Offers the same chunk again each time. The pointers are first set here, after the buffer
        // has been moved into its stream; set in the constructor they would have gone on pointing
        // into the moved-from object.
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::shared_ptr<TrickleCounts> counts_;
    // Parentheses are needed: with braces the two values would be taken as a list of two
    // characters.
    std::string chunk_ = std::string(16 << 10, 'z');
};

// A stream over its own buffer that tells when it is destroyed.
template <class Buffer>
class TellingStream : public std::istream {
public:
    // The base class is constructed before buffer_ exists, so it starts with no buffer and gets
    // the real one in the body. Setting it there also clears the error state that a stream without
    // a buffer starts in.
    TellingStream(Buffer buffer, std::function<void()> onDestroyed)
        : std::istream(nullptr), buffer_(std::move(buffer)), onDestroyed_(std::move(onDestroyed)) {
        rdbuf(&buffer_);
    }
    // The callback runs before the members are destroyed, so both it and whatever it captured are
    // still alive.
    ~TellingStream() override { onDestroyed_(); }

private:
    Buffer buffer_;
    std::function<void()> onDestroyed_;
};

// The buffer and the callback each hold the counts, as does the test, so no order of destruction
// leaves one of them with a dangling pointer.
std::unique_ptr<std::istream> TrickleStream(const std::shared_ptr<TrickleCounts>& counts) {
    return std::make_unique<TellingStream<TrickleBuffer>>(TrickleBuffer(counts), [counts] { counts->released = true; });
}

// Cancels in the middle of a transfer, while the source still delivers data; the stalled source
// further down covers a read that does not return.
TEST_F(AssetGroupsTest, RunningUploadIsCancelled) {
    peer.Script("POST", "/api/apps/blog/assets", Reply{.status = 201, .body = Asset});
    auto counts = std::make_shared<TrickleCounts>();
    std::stop_source stop;
    // The task is kept and not waited for: the loop below needs the upload to be running already
    // while the test watches it.
    Task<AssetDto> upload = client.Assets_PostAssetAsync(
        "blog", {}, {}, {}, FileParameter(TrickleStream(counts), "big.bin", "application/octet-stream"),
        stop.get_token());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for 1 MiB, which is 64 chunks, so that the cancel hits a transfer well under way. The
    // deadline of ten seconds keeps an upload that never reads from hanging the test.
    while (counts->handedOut < (1u << 20) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Checked again because the loop also ends on its deadline, and cancelling an upload that had
    // not begun would prove nothing.
    ASSERT_GE(counts->handedOut.load(), 1u << 20) << "the upload never started";
    stop.request_stop();
    EXPECT_TRUE(As<Platform::OperationCanceledException>(Outcome(std::move(upload))));
    // Staying below the source's limit shows that the cancel ended the reading, not the end of the
    // data.
    EXPECT_LT(counts->handedOut.load(), 256u << 20);
    // Read without waiting, so the stream must be gone by the time the cancelled outcome is
    // returned.
    EXPECT_TRUE(counts->released);
}

// A source whose first read blocks until the test lets it go (bounded, so that a failing test still ends).
struct StallGate {
    // Guards the three flags below, which the test and the reading thread both use.
    std::mutex mutex;
    std::condition_variable changed;
    // They are set in the order stalled, letGo, released in a run that passes: the read has begun,
    // the test allows it to return, the stream has been destroyed.
    bool stalled = false, letGo = false, released = false;

    // The condition is evaluated with the mutex held, so it may read the flags directly but must
    // not call Set or Wait. The result is false if it still does not hold after ten seconds.
    bool Wait(const std::function<bool()>& until) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), until);
    }
    // Takes the flag as a pointer to member so that one function does the locking for all three.
    // It wakes every waiter, because the test and the reader can wait for different flags.
    void Set(bool StallGate::*flag) {
        std::lock_guard lock(mutex);
        this->*flag = true;
        changed.notify_all();
    }
};

class StalledBuffer : public std::streambuf {
public:
    explicit StalledBuffer(std::shared_ptr<StallGate> gate) : gate_(std::move(gate)) {}

protected:
    // Reports that the read has begun before blocking, since the test waits for exactly that
    // before it cancels. It then reports the end of the data, whether it was let go or timed out.
    int_type underflow() override {
        gate_->Set(&StallGate::stalled);
        (void)gate_->Wait([this] { return gate_->letGo; });
        return traits_type::eof();
    }

private:
    std::shared_ptr<StallGate> gate_;
};

// The release is reported through the gate and not through a plain flag, so that the test can wait
// for it.
std::unique_ptr<std::istream> StalledStream(const std::shared_ptr<StallGate>& gate) {
    return std::make_unique<TellingStream<StalledBuffer>>(StalledBuffer(gate),
                                                          [gate] { gate->Set(&StallGate::released); });
}

// The cancel must take effect although a read is blocked, yet the stream may not be destroyed
// under that read. So the outcome comes first and the release later, the reverse of what the
// trickling upload expects.
TEST_F(AssetGroupsTest, AStalledUploadEndsWithItsTokenAndItsStreamGoesOnceTheReadReturns) {
    peer.Script("POST", "/api/apps/blog/assets", Reply{.status = 201, .body = Asset});
    auto gate = std::make_shared<StallGate>();
    std::stop_source stop;
    Task<AssetDto> upload = client.Assets_PostAssetAsync(
        "blog", {}, {}, {}, FileParameter(StalledStream(gate), "big.bin"), stop.get_token());
    // Cancelling is only meaningful once the read is blocked, so the test stops here if that never
    // happens.
    ASSERT_TRUE(gate->Wait([&] { return gate->stalled; }));
    stop.request_stop();
    EXPECT_TRUE(As<Platform::OperationCanceledException>(Outcome(std::move(upload))));
    {
        // The reading thread can still be active, so the flags are read under the lock. The block
        // ends before the next Set, which takes the same mutex and would otherwise deadlock.
        std::lock_guard lock(gate->mutex);
        EXPECT_FALSE(gate->letGo) << "the cancel waited for the stalled stream";
        EXPECT_FALSE(gate->released) << "a stream was destroyed while it was being read";
    }
    // Lets the blocked read return; until then the stream has to stay alive for it.
    gate->Set(&StallGate::letGo);
    // The stream is released some time after the read returns, so this waits instead of looking
    // once.
    EXPECT_TRUE(gate->Wait([&] { return gate->released; })) << "the stream was never released";
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
