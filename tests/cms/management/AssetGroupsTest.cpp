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

namespace Zavuzod::Morlo::Testing {
namespace {

const std::string Asset =
    R"({"_links":{},"id":"a1","parentId":"f1","fileName":"c.png","isProtected":false,"slug":"c","mimeType":"image/png",)"
    R"("fileType":"png","metadataText":"","metadata":{},"fileSize":3,"fileVersion":0,"type":"Image","createdBy":"u",)"
    R"("lastModifiedBy":"u","created":"2024-01-01T00:00:00Z","lastModified":"2024-01-01T00:00:00Z","version":0,)"
    R"("isImage":true})";
const std::string Assets = R"({"_links":{},"total":1,"items":[)" + Asset + "]}";
const std::string Folder = R"({"_links":{},"id":"f1","parentId":"","folderName":"n","version":0})";
const std::string Folders = R"({"_links":{},"total":1,"items":[)" + Folder + R"(],"path":[]})";

enum class Kind { Ok, ArgumentNull, Invalid, Json, Plain, WithBody, Unexpected, NullResponse };

struct Expect {
    Kind kind = Kind::Ok;
    std::string text{};  // the parameter of an argument-null error, or the error's message
};
const Expect Ok{};
Expect Missing(std::string parameter) { return {Kind::ArgumentNull, std::move(parameter)}; }
Expect Plain(std::string message) { return {Kind::Plain, std::move(message)}; }
Expect WithBody(std::string message) { return {Kind::WithBody, std::move(message)}; }
Expect Unexpected(int status) {
    return {Kind::Unexpected,
            "The HTTP status code of the response was not expected (" + std::to_string(status) + ")."};
}
const Expect NullResponse{Kind::NullResponse, "Response was null which was not expected."};

using Call = std::function<Task<>(ProbeClient&)>;

// Wraps an operation call whose result the table does not look at.
template <class F>
Call Op(F f) {
    return [f](ProbeClient& c) -> Task<> {
        auto task = f(c);
        (void)co_await task;
    };
}

struct Case {
    const char* name;
    Call call;
    std::string method;  // the scripted request; empty when nothing may be sent
    std::string path;    // as sent, still percent-encoded
    Reply reply{};
    std::string target{};  // the expected target: path and query
    Expect expect = Ok;
    std::vector<std::pair<std::string, std::optional<std::string>>> headers{};  // null: absent
    std::optional<std::string> body{};                                          // the request body when given
};

class AssetGroupsTest : public ManagementTest {
protected:
    static std::string MessageOf(const std::exception& error) {
        const std::string text = error.what();
        return text.substr(0, text.find("\n\nStatus: "));
    }

    void Check(const Case& c, const std::exception_ptr& error) {
        switch (c.expect.kind) {
            case Kind::Ok:
                if (error) {
                    try {
                        std::rethrow_exception(error);
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << "failed: " << e.what();
                    }
                }
                break;
            case Kind::ArgumentNull:
                if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
                    EXPECT_EQ(missing->ParamName, c.expect.text);
                }
                break;
            case Kind::Invalid:
                (void)As<std::invalid_argument>(error);
                break;
            case Kind::Json:
                (void)As<Platform::Contracts::JsonError>(error);
                break;
            case Kind::WithBody:
                if (const auto* api = As<ApiExceptionOf<ErrorDto>>(error)) {
                    EXPECT_EQ(MessageOf(*api), c.expect.text);
                    EXPECT_EQ(api->StatusCode(), c.reply.status);
                    EXPECT_EQ(api->Result().Message, "Bad things.");
                }
                break;
            case Kind::Plain:
            case Kind::Unexpected:
            case Kind::NullResponse:
                if (const auto* api = As<ApiException>(error)) {
                    EXPECT_EQ(MessageOf(*api), c.expect.text);
                    EXPECT_EQ(api->StatusCode(), c.reply.status);
                    EXPECT_EQ(dynamic_cast<const ApiExceptionOf<ErrorDto>*>(api), nullptr);
                    if (c.expect.kind == Kind::Plain) {
                        EXPECT_EQ(api->Response(), c.reply.body);
                    }
                    if (c.expect.kind == Kind::Unexpected && c.reply.body.empty()) {
                        EXPECT_FALSE(api->Response());
                    }
                }
                break;
        }
    }

    void Run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (!c.method.empty()) peer.Script(c.method, c.path, c.reply);
            const std::size_t before = peer.Requests().size();
            Check(c, Outcome(c.call(client)));
            const auto requests = peer.Requests();
            if (c.method.empty()) {
                EXPECT_EQ(requests.size(), before) << "a refused call sent a request";
                continue;
            }
            ASSERT_EQ(requests.size(), before + 1);
            const auto& request = requests.back();
            EXPECT_EQ(request.method, c.method);
            EXPECT_EQ(request.target, c.target);
            for (const auto& [name, value] : c.headers) {
                EXPECT_EQ(request.Header(name), value) << name;
            }
            if (c.body) {
                EXPECT_EQ(request.body, *c.body);
            }
        }
    }
};

const std::optional<std::string> Absent;

TEST_F(AssetGroupsTest, AssetContent) {
    const auto bySlug = [](std::optional<std::string> app, std::optional<std::string> idOrSlug,
                           std::optional<std::string> more) {
        return Op([=](ProbeClient& c) {
            return c.AssetContent_GetAssetContentBySlugAsync(app, idOrSlug, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                             {}, {}, {}, {}, more);
        });
    };
    const auto sized = Op([](ProbeClient& c) {
        return c.AssetContent_GetAssetContentBySlugAsync("blog", "cover", {}, {}, {}, 100, 50, {}, {}, {}, {}, {}, {},
                                                         {}, {}, {}, {}, "x");
    });
    const auto everything = Op([](ProbeClient& c) {
        return c.AssetContent_GetAssetContentBySlugAsync("blog", "cover", 3, 10, 1, 100, 50, 80, ResizeMode::CropUpsize,
                                                         "#ff0000", 0.5f, -0.25f, true, false, false, true,
                                                         ImageFormat::WEBP, "x");
    });
    const auto emptyBg = Op([](ProbeClient& c) {
        return c.AssetContent_GetAssetContentBySlugAsync("blog", "cover", {}, {}, {}, {}, {}, {}, ResizeMode::Crop, "",
                                                         {}, {}, {}, {}, {}, {}, ImageFormat::PNG, "x");
    });
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    const auto byId = [](std::optional<std::string> id, std::optional<int> width) {
        return Op([=](ProbeClient& c) {
            return c.AssetContent_GetAssetContentAsync(id, {}, {}, {}, width, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                       {});
        });
    };
    ZAVUZOD_ALLOW_DEPRECATED_END
    const std::string slug = "/api/assets/blog/cover/x";
    Run({
        {"no query value: no '?', the accept value, no range",
         bySlug("blog", "cover", "thumbs/cover.png"),
         "GET",
         "/api/assets/blog/cover/thumbs%2Fcover.png",
         Reply{.body = "png"},
         "/api/assets/blog/cover/thumbs%2Fcover.png",
         Ok,
         {{"Accept", "application/octet-stream"}, {"Range", Absent}}},
        {"the table's order, not the caller's", sized, "GET", slug, Reply{}, slug + "?width=100&height=50"},
        {"all fifteen values", everything, "GET", slug, Reply{},
         slug + "?version=3&cache=10&download=1&width=100&height=50&quality=80&mode=CropUpsize&bg=%23ff0000"
                "&focusX=0.5&focusY=-0.25&nofocus=true&auto=false&force=false&deleted=true&format=WEBP"},
        {"an empty bg is sent empty", emptyBg, "GET", slug, Reply{}, slug + "?mode=Crop&bg=&format=PNG"},
        {"by id", byId("a/b", 7), "GET", "/api/assets/a%2Fb", Reply{}, "/api/assets/a%2Fb?width=7"},
        {"404", bySlug("blog", "cover", "x"), "GET", slug, Reply{.status = 404, .body = "gone"}, slug,
         Plain("Asset or app not found.")},
        {"404 without content", byId("i", {}), "GET", "/api/assets/i", Reply{.status = 404}, "/api/assets/i",
         Plain("Asset or app not found.")},
        {"500", bySlug("blog", "cover", "x"), "GET", slug, Reply{.status = 500, .body = ErrorBody}, slug,
         WithBody("Operation failed.")},
        {"500 with a null body", bySlug("blog", "cover", "x"), "GET", slug, Reply{.status = 500, .body = "null"}, slug,
         NullResponse},
        {"400 is not declared", bySlug("blog", "cover", "x"), "GET", slug, Reply{.status = 400, .body = ErrorBody},
         slug, Unexpected(400)},
        {"304 is not declared", byId("i", {}), "GET", "/api/assets/i", Reply{.status = 304, .noBody = true},
         "/api/assets/i", Unexpected(304)},
        {"id null", byId({}, 1), "", "", Reply{}, "", Missing("id")},
        {"app null first", bySlug({}, {}, {}), "", "", Reply{}, "", Missing("app")},
        {"more null even with every query value", Op([](ProbeClient& c) {
             return c.AssetContent_GetAssetContentBySlugAsync("blog", "cover", 3, 10, 1, 100, 50, 80, ResizeMode::Max,
                                                              "", 0.5f, 0.5f, true, true, true, true, ImageFormat::AVIF,
                                                              {});
         }),
         "", "", Reply{}, "", Missing("more")},
    });
}

TEST_F(AssetGroupsTest, FileResultsOwnTheirResponse) {
    const std::string slug = "/api/assets/blog/cover/x";
    const auto get = [&] {
        return Platform::SyncWait(client.AssetContent_GetAssetContentBySlugAsync(
            "blog", "cover", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "x"));
    };
    peer.Script("GET", slug, Reply{.status = 206, .headers = {{"Content-Range", "bytes 0-2/9"}}, .body = "abc"});
    {
        FileResponse partial = get();
        EXPECT_EQ(partial.StatusCode(), 206);
        EXPECT_TRUE(partial.IsPartial());
        std::ostringstream text;
        text << partial.Stream().rdbuf();
        EXPECT_EQ(text.str(), "abc");
    }
    peer.Script("GET", slug, Reply{.status = 200});
    FileResponse empty = get();
    EXPECT_FALSE(empty.IsPartial());
    EXPECT_EQ(empty.Stream().get(), std::char_traits<char>::eof());

    // The result holds the connection until it is destroyed, which lets go of the rest of the body.
    peer.Script("GET", slug, Reply{.generatedBytes = 100ull << 20});
    std::optional<FileResponse> held = get();
    std::vector<char> buffer(1 << 20);
    held->Stream().read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    EXPECT_EQ(held->Stream().gcount(), 1 << 20);
    EXPECT_EQ(peer.AbortedBodies(), 0);
    held.reset();
    EXPECT_TRUE(peer.WaitForAbortedBody());
}

TEST_F(AssetGroupsTest, AssetFolders) {
    const auto list = [](std::optional<std::string> parentId, std::optional<AssetFolderScope> scope) {
        return Op([=](ProbeClient& c) { return c.AssetFolders_GetAssetFoldersAsync("blog", parentId, scope); });
    };
    CreateAssetFolderDto create;
    create.FolderName = "New";
    RenameAssetFolderDto rename;
    rename.FolderName = "Renamed";
    MoveAssetFolderDto move;
    move.ParentId = "p2";
    const auto post = [=](std::optional<std::string> app) {
        return Op([=](ProbeClient& c) { return c.AssetFolders_PostAssetFolderAsync(app, create); });
    };
    const auto put = [=](std::optional<std::string> id, std::optional<RenameAssetFolderDto> request) {
        return Op([=](ProbeClient& c) { return c.AssetFolders_PutAssetFolderAsync("blog", id, request); });
    };
    const auto remove = [](std::optional<std::string> id) {
        return Op([=](ProbeClient& c) { return c.AssetFolders_DeleteAssetFolderAsync("blog", id); });
    };
    const auto moveTo = [=](std::optional<std::string> id) {
        return Op([=](ProbeClient& c) { return c.AssetFolders_PutAssetFolderParentAsync("blog", id, move); });
    };
    const std::string folders = "/api/apps/blog/assets/folders";
    Run({
        {"neither value: no '?'",
         list({}, {}),
         "GET",
         folders,
         Reply{.body = Folders},
         folders,
         Ok,
         {{"Accept", "application/json"}}},
        {"scope alone", list({}, AssetFolderScope::Items), "GET", folders, Reply{.body = Folders},
         folders + "?scope=Items"},
        {"both", list("p1", AssetFolderScope::PathAndItems), "GET", folders, Reply{.body = Folders},
         folders + "?parentId=p1&scope=PathAndItems"},
        {"an empty parent id is sent empty", list("", {}), "GET", folders, Reply{.body = Folders},
         folders + "?parentId="},
        {"listing declares no 400", list({}, {}), "GET", folders, Reply{.status = 400, .body = ErrorBody}, folders,
         Unexpected(400)},
        {"listing 404", list({}, {}), "GET", folders, Reply{.status = 404, .body = "x"}, folders,
         Plain("App not found.")},
        {"create: the body, 201",
         post("blog"),
         "POST",
         folders,
         Reply{.status = 201, .body = Folder},
         folders,
         Ok,
         {{"Content-Type", "application/json"}},
         R"({"folderName":"New"})"},
        {"create answered 200", post("blog"), "POST", folders, Reply{.body = Folder}, folders, Unexpected(200)},
        {"create 400", post("blog"), "POST", folders, Reply{.status = 400, .body = ErrorBody}, folders,
         WithBody("Asset folder request not valid.")},
        {"create 404", post("blog"), "POST", folders, Reply{.status = 404}, folders, Plain("App not found.")},
        {"create without app", post({}), "", "", Reply{}, "", Missing("app")},
        {"rename: a slash stays in its segment",
         put("a/b", rename),
         "PUT",
         folders + "/a%2Fb",
         Reply{.body = Folder},
         folders + "/a%2Fb",
         Ok,
         {},
         R"({"folderName":"Renamed"})"},
        {"rename answered 201", put("f1", rename), "PUT", folders + "/f1", Reply{.status = 201, .body = Folder},
         folders + "/f1", Unexpected(201)},
        {"rename 404", put("f1", rename), "PUT", folders + "/f1", Reply{.status = 404, .body = "x"}, folders + "/f1",
         Plain("Asset folder or app not found.")},
        {"rename 500", put("f1", rename), "PUT", folders + "/f1", Reply{.status = 500, .body = ErrorBody},
         folders + "/f1", WithBody("Operation failed.")},
        {"rename without request", put("f1", {}), "", "", Reply{}, "", Missing("request")},
        {"rename without id and request", put({}, {}), "", "", Reply{}, "", Missing("id")},
        {"rename with a null folder name", put("f1", RenameAssetFolderDto{}), "", "", Reply{}, "", {Kind::Json}},
        // Bytes after a 204 are not framed, so that connection must carry no further exchange.
        {"delete: 204 with a body, no accept",
         remove("f1"),
         "DELETE",
         folders + "/f1",
         Reply{.status = 204, .headers = {{"Connection", "close"}}, .body = "ignored"},
         folders + "/f1",
         Ok,
         {{"Accept", Absent}, {"Content-Type", Absent}}},
        {"delete answered 200", remove("f1"), "DELETE", folders + "/f1", Reply{}, folders + "/f1", Unexpected(200)},
        {"delete 400", remove("f1"), "DELETE", folders + "/f1", Reply{.status = 400, .body = ErrorBody},
         folders + "/f1", WithBody("Validation error.")},
        {"delete 404", remove("f1"), "DELETE", folders + "/f1", Reply{.status = 404}, folders + "/f1",
         Plain("Asset folder or app not found.")},
        {"move",
         moveTo("f1"),
         "PUT",
         folders + "/f1/parent",
         Reply{.body = Folder},
         folders + "/f1/parent",
         Ok,
         {},
         R"({"parentId":"p2"})"},
        {"move 400", moveTo("f1"), "PUT", folders + "/f1/parent", Reply{.status = 400, .body = ErrorBody},
         folders + "/f1/parent", WithBody("Asset folder request not valid.")},
        {"move 404", moveTo("f1"), "PUT", folders + "/f1/parent", Reply{.status = 404, .body = "x"},
         folders + "/f1/parent", Plain("Asset folder or app not found.")},
        {"move without id", moveTo({}), "", "", Reply{}, "", Missing("id")},
    });
}

TEST_F(AssetGroupsTest, AssetQueriesAndMetadata) {
    const auto list = [](std::optional<std::string> q, std::optional<double> top, std::optional<double> skip,
                         std::optional<bool> noTotal) {
        return Op(
            [=](ProbeClient& c) { return c.Assets_GetAssetsAsync("blog", {}, {}, q, top, skip, {}, {}, noTotal, {}); });
    };
    const auto listAll = Op([](ProbeClient& c) {
        return c.Assets_GetAssetsAsync("blog", "f1", "a,b", "cat", 1.5, 0, "fileName desc", "fileSize gt 2", {}, true);
    });
    QueryDto query;
    query.Q = "{}";
    const auto queryPost = [=](std::optional<QueryDto> body) {
        return Op([=](ProbeClient& c) { return c.Assets_GetAssetsPostAsync("blog", true, false, body); });
    };
    const auto one = [](std::optional<std::string> id) {
        return Op([=](ProbeClient& c) { return c.Assets_GetAssetAsync("blog", id); });
    };
    AnnotateAssetDto annotate;
    annotate.Slug = "s";
    const auto annotateOp = Op([=](ProbeClient& c) { return c.Assets_PutAssetAsync("blog", "a1", annotate); });
    const auto remove = [](std::optional<bool> checkReferrers, std::optional<bool> permanent) {
        return Op([=](ProbeClient& c) { return c.Assets_DeleteAssetAsync("blog", "a1", checkReferrers, permanent); });
    };
    BulkUpdateAssetsDto bulk;
    const auto bulkOp = Op([=](ProbeClient& c) { return c.Assets_BulkUpdateAssetsAsync("blog", bulk); });
    const auto tags = Op([](ProbeClient& c) { return c.Assets_GetTagsAsync("blog"); });
    RenameTagDto renameTag;
    renameTag.TagName = "new";
    const auto putTag = [=](std::optional<std::string> name, std::optional<RenameTagDto> request) {
        return Op([=](ProbeClient& c) { return c.Assets_PutTagAsync("blog", name, request); });
    };
    MoveAssetDto move;
    move.ParentId = "f2";
    const auto moveOp = Op([=](ProbeClient& c) { return c.Assets_PutAssetParentAsync("blog", "a1", move); });
    const std::string assets = "/api/apps/blog/assets";
    Run({
        {"no optional value: no '?', no total headers",
         list({}, {}, {}, {}),
         "GET",
         assets,
         Reply{.body = Assets},
         assets,
         Ok,
         {{"X-NoTotal", Absent}, {"X-NoSlowTotal", Absent}, {"Accept", "application/json"}}},
        {"escaped names, whole numbers, a true header",
         list({}, 20, 40, true),
         "GET",
         assets,
         Reply{.body = Assets},
         assets + "?%24top=20&%24skip=40",
         Ok,
         {{"X-NoTotal", "true"}}},
        {"a false header is sent",
         list({}, {}, {}, false),
         "GET",
         assets,
         Reply{.body = Assets},
         assets,
         Ok,
         {{"X-NoTotal", "false"}}},
        {"an empty q is sent empty", list("", {}, {}, {}), "GET", assets, Reply{.body = Assets}, assets + "?q="},
        {"every query value in the table's order",
         listAll,
         "GET",
         assets,
         Reply{.body = Assets},
         assets + "?parentId=f1&ids=a%2Cb&q=cat&%24top=1.5&%24skip=0&%24orderby=fileName%20desc"
                  "&%24filter=fileSize%20gt%202",
         Ok,
         {{"X-NoSlowTotal", "true"}}},
        {"listing 404", list({}, {}, {}, {}), "GET", assets, Reply{.status = 404}, assets, Plain("App not found.")},
        {"posted query",
         queryPost(query),
         "POST",
         assets + "/query",
         Reply{.body = Assets},
         assets + "/query",
         Ok,
         {{"X-NoTotal", "true"}, {"X-NoSlowTotal", "false"}, {"Content-Type", "application/json"}},
         R"({"q":"{}"})"},
        {"posted query 400", queryPost(query), "POST", assets + "/query", Reply{.status = 400, .body = ErrorBody},
         assets + "/query", WithBody("Validation error.")},
        {"posted query without query", queryPost({}), "", "", Reply{}, "", Missing("query")},
        {"one asset: a slash stays in its segment", one("a/b"), "GET", assets + "/a%2Fb", Reply{.body = Asset},
         assets + "/a%2Fb"},
        {"one asset with an empty id", one(""), "GET", assets + "/", Reply{.body = Asset}, assets + "/"},
        {"one asset declares no 400", one("a1"), "GET", assets + "/a1", Reply{.status = 400, .body = ErrorBody},
         assets + "/a1", Unexpected(400)},
        {"one asset 404", one("a1"), "GET", assets + "/a1", Reply{.status = 404, .body = "x"}, assets + "/a1",
         Plain("Asset or app not found.")},
        {"annotate",
         annotateOp,
         "PUT",
         assets + "/a1",
         Reply{.body = Asset},
         assets + "/a1",
         Ok,
         {},
         R"({"slug":"s"})"},
        {"annotate 409 is not declared", annotateOp, "PUT", assets + "/a1", Reply{.status = 409, .body = ErrorBody},
         assets + "/a1", Unexpected(409)},
        {"annotate 413 is not declared", annotateOp, "PUT", assets + "/a1", Reply{.status = 413, .body = ErrorBody},
         assets + "/a1", Unexpected(413)},
        {"annotate 400", annotateOp, "PUT", assets + "/a1", Reply{.status = 400, .body = ErrorBody}, assets + "/a1",
         WithBody("Asset request not valid.")},
        {"delete: flags, no accept, no body",
         remove(true, false),
         "DELETE",
         assets + "/a1",
         Reply{.status = 204, .noBody = true},
         assets + "/a1?checkReferrers=true&permanent=false",
         Ok,
         {{"Accept", Absent}, {"Content-Type", Absent}},
         ""},
        {"delete answered 200", remove({}, {}), "DELETE", assets + "/a1", Reply{}, assets + "/a1", Unexpected(200)},
        {"delete 400", remove({}, {}), "DELETE", assets + "/a1", Reply{.status = 400, .body = ErrorBody},
         assets + "/a1", WithBody("Validation error.")},
        {"bulk: an empty array is a result",
         bulkOp,
         "POST",
         assets + "/bulk",
         Reply{.body = "[]"},
         assets + "/bulk",
         Ok,
         {{"Content-Type", "application/json"}}},
        {"bulk 400", bulkOp, "POST", assets + "/bulk", Reply{.status = 400, .body = ErrorBody}, assets + "/bulk",
         WithBody("Assets request not valid.")},
        {"bulk 404", bulkOp, "POST", assets + "/bulk", Reply{.status = 404, .body = "x"}, assets + "/bulk",
         Plain("App not found.")},
        {"tags: an empty object is a result", tags, "GET", assets + "/tags", Reply{.body = "{}"}, assets + "/tags"},
        {"tags: a null body", tags, "GET", assets + "/tags", Reply{.body = "null"}, assets + "/tags", NullResponse},
        {"rename a tag",
         putTag("old tag", renameTag),
         "PUT",
         assets + "/tags/old%20tag",
         Reply{.body = R"({"new":2})"},
         assets + "/tags/old%20tag",
         Ok,
         {},
         R"({"tagName":"new"})"},
        {"rename a tag 400", putTag("t", renameTag), "PUT", assets + "/tags/t", Reply{.status = 400, .body = ErrorBody},
         assets + "/tags/t", WithBody("Validation error.")},
        {"rename a tag: name before request", putTag({}, {}), "", "", Reply{}, "", Missing("name")},
        {"rename a tag with a null new name", putTag("t", RenameTagDto{}), "", "", Reply{}, "", {Kind::Json}},
        {"move",
         moveOp,
         "PUT",
         assets + "/a1/parent",
         Reply{.body = Asset},
         assets + "/a1/parent",
         Ok,
         {},
         R"({"parentId":"f2"})"},
        {"move 400 with a null body", moveOp, "PUT", assets + "/a1/parent", Reply{.status = 400, .body = "null"},
         assets + "/a1/parent", NullResponse},
        {"move 404", moveOp, "PUT", assets + "/a1/parent", Reply{.status = 404}, assets + "/a1/parent",
         Plain("Asset or app not found.")},
    });
}

// A stream that records when it is destroyed.
class TrackedStream : public std::istringstream {
public:
    TrackedStream(std::string text, std::shared_ptr<std::atomic<bool>> released)
        : std::istringstream(std::move(text)), released_(std::move(released)) {}
    ~TrackedStream() override { *released_ = true; }

private:
    std::shared_ptr<std::atomic<bool>> released_;
};

FileParameter File(std::string text, std::optional<std::string> name = "c.png",
                   std::optional<std::string> type = "image/png") {
    return FileParameter(std::make_unique<std::istringstream>(std::move(text)), std::move(name), std::move(type));
}

TEST_F(AssetGroupsTest, AssetUploads) {
    const auto post = [](std::optional<std::string> parentId, std::optional<std::string> id,
                         std::optional<bool> duplicate, bool withFile = true) {
        return Op([=](ProbeClient& c) {
            std::optional<FileParameter> file;
            if (withFile) file = File("x");
            return c.Assets_PostAssetAsync("blog", parentId, id, duplicate, std::move(file));
        });
    };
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
    Run({
        {"no query value: the '?' is cut",
         post({}, {}, {}),
         "POST",
         assets,
         Reply{.status = 201, .body = Asset},
         assets,
         Ok,
         {{"Accept", "application/json"}}},
        {"every query value", post("f1", "a1", true), "POST", assets, Reply{.status = 201, .body = Asset},
         assets + "?parentId=f1&id=a1&duplicate=true"},
        {"duplicate false", post({}, {}, false), "POST", assets, Reply{.status = 201, .body = Asset},
         assets + "?duplicate=false"},
        {"create answered 200", post({}, {}, {}), "POST", assets, Reply{.body = Asset}, assets, Unexpected(200)},
        {"create 404", post({}, {}, {}), "POST", assets, Reply{.status = 404}, assets, Plain("App not found.")},
        {"create 413", post({}, {}, {}), "POST", assets, Reply{.status = 413, .body = ErrorBody}, assets,
         WithBody("Asset exceeds the maximum upload size.")},
        {"create 413 with a null body", post({}, {}, {}), "POST", assets, Reply{.status = 413, .body = "null"}, assets,
         NullResponse},
        {"create without a file", post({}, {}, {}, false), "", "", Reply{}, "", Missing("file")},
        {"upsert", upsert("a1", true), "POST", assets + "/a1", Reply{.body = Asset},
         assets + "/a1?parentId=f1&duplicate=false"},
        {"upsert answered 201", upsert("a1", true), "POST", assets + "/a1", Reply{.status = 201, .body = Asset},
         assets + "/a1?parentId=f1&duplicate=false", Unexpected(201)},
        {"upsert 400", upsert("a1", true), "POST", assets + "/a1", Reply{.status = 400, .body = ErrorBody},
         assets + "/a1?parentId=f1&duplicate=false", WithBody("Asset request not valid.")},
        {"upsert: id before file", upsert({}, false), "", "", Reply{}, "", Missing("id")},
        {"upsert: then the file", upsert("a1", false), "", "", Reply{}, "", Missing("file")},
        {"upsert: an empty file name is not replaced", upsert("a1", true, ""), "", "", Reply{}, "", {Kind::Invalid}},
        {"upsert: a media type that does not parse",
         upsert("a1", true, "c.png", "png"),
         "",
         "",
         Reply{},
         "",
         {Kind::Invalid}},
        {"replace content", content, "PUT", assets + "/a1/content", Reply{.body = Asset}, assets + "/a1/content"},
        {"replace content answered 201", content, "PUT", assets + "/a1/content", Reply{.status = 201, .body = Asset},
         assets + "/a1/content", Unexpected(201)},
        {"replace content 404", content, "PUT", assets + "/a1/content", Reply{.status = 404, .body = "x"},
         assets + "/a1/content", Plain("Asset or app not found.")},
        {"replace content 413", content, "PUT", assets + "/a1/content", Reply{.status = 413, .body = ErrorBody},
         assets + "/a1/content", WithBody("Asset exceeds the maximum upload size.")},
        {"replace content 500", content, "PUT", assets + "/a1/content", Reply{.status = 500, .body = ErrorBody},
         assets + "/a1/content", WithBody("Operation failed.")},
    });
}

TEST_F(AssetGroupsTest, UploadBodiesByteForByte) {
    struct Case {
        const char* name;
        std::optional<std::string> fileName;
        std::optional<std::string> contentType;
        std::string head;  // the part's headers
    };
    const Case cases[] = {
        {"a stream alone", std::nullopt, std::nullopt,
         "Content-Disposition: form-data; name=\"file\"; filename=\"file\"; filename*=utf-8''file\r\n"},
        {"named, with a media type", "cover \"big\".png", "image/png",
         "Content-Type: image/png\r\nContent-Disposition: form-data; name=\"file\"; "
         "filename=\"cover \\\"big\\\".png\"; filename*=utf-8''cover%20%22big%22.png\r\n"},
    };
    peer.Script("PUT", "/api/apps/blog/assets/a1/content", Reply{.body = Asset});
    std::vector<std::string> boundaries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto released = std::make_shared<std::atomic<bool>>(false);
        FileParameter file(std::make_unique<TrackedStream>("\x89PNG\r\n--", released), c.fileName, c.contentType);
        const AssetDto asset = Platform::SyncWait(client.Assets_PutAssetContentAsync("blog", "a1", std::move(file)));
        EXPECT_EQ(asset.Id, "a1");
        EXPECT_TRUE(*released);
        const auto request = peer.Requests().back();
        std::smatch match;
        const std::string type = request.Header("Content-Type").value_or("");
        ASSERT_TRUE(std::regex_match(
            type, match,
            std::regex("multipart/form-data; boundary=([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})")))
            << type;
        const std::string boundary = match[1];
        boundaries.push_back(boundary);
        EXPECT_EQ(request.body, "--" + boundary + "\r\n" + c.head + "\r\n\x89PNG\r\n--\r\n--" + boundary + "--\r\n");
    }
    EXPECT_NE(boundaries[0], boundaries[1]);

    // The stream goes with the operation on an error status too.
    peer.Script("POST", "/api/apps/blog/assets", Reply{.status = 400, .body = ErrorBody});
    auto released = std::make_shared<std::atomic<bool>>(false);
    FileParameter file(std::make_unique<TrackedStream>("x", released));
    (void)As<ApiExceptionOf<ErrorDto>>(Outcome(client.Assets_PostAssetAsync("blog", {}, {}, {}, std::move(file))));
    EXPECT_TRUE(*released);
}

// An endless source that hands out a little at a time, as a slow disk or pipe would; bounded so that a test that
// fails to cancel still ends. The counts outlive the stream, which the operation releases.
struct TrickleCounts {
    std::atomic<std::uint64_t> handedOut{0};
    std::atomic<bool> released{false};
};

class TrickleBuffer : public std::streambuf {
public:
    explicit TrickleBuffer(std::shared_ptr<TrickleCounts> counts) : counts_(std::move(counts)) {}

protected:
    int_type underflow() override {
        if (counts_->handedOut >= (256u << 20)) return traits_type::eof();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        counts_->handedOut += chunk_.size();
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::shared_ptr<TrickleCounts> counts_;
    std::string chunk_ = std::string(16 << 10, 'z');
};

// A stream over its own buffer that tells when it is destroyed.
template <class Buffer>
class TellingStream : public std::istream {
public:
    TellingStream(Buffer buffer, std::function<void()> onDestroyed)
        : std::istream(nullptr), buffer_(std::move(buffer)), onDestroyed_(std::move(onDestroyed)) {
        rdbuf(&buffer_);
    }
    ~TellingStream() override { onDestroyed_(); }

private:
    Buffer buffer_;
    std::function<void()> onDestroyed_;
};

std::unique_ptr<std::istream> TrickleStream(const std::shared_ptr<TrickleCounts>& counts) {
    return std::make_unique<TellingStream<TrickleBuffer>>(TrickleBuffer(counts), [counts] { counts->released = true; });
}

TEST_F(AssetGroupsTest, RunningUploadIsCancelled) {
    peer.Script("POST", "/api/apps/blog/assets", Reply{.status = 201, .body = Asset});
    auto counts = std::make_shared<TrickleCounts>();
    std::stop_source stop;
    Task<AssetDto> upload = client.Assets_PostAssetAsync(
        "blog", {}, {}, {}, FileParameter(TrickleStream(counts), "big.bin", "application/octet-stream"),
        stop.get_token());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counts->handedOut < (1u << 20) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(counts->handedOut.load(), 1u << 20) << "the upload never started";
    stop.request_stop();
    EXPECT_TRUE(As<Platform::OperationCanceledException>(Outcome(std::move(upload))));
    EXPECT_LT(counts->handedOut.load(), 256u << 20);
    EXPECT_TRUE(counts->released);
}

// A source whose first read blocks until the test lets it go (bounded, so that a failing test still ends).
struct StallGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool stalled = false, letGo = false, released = false;

    bool Wait(const std::function<bool()>& until) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), until);
    }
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
    int_type underflow() override {
        gate_->Set(&StallGate::stalled);
        (void)gate_->Wait([this] { return gate_->letGo; });
        return traits_type::eof();
    }

private:
    std::shared_ptr<StallGate> gate_;
};

std::unique_ptr<std::istream> StalledStream(const std::shared_ptr<StallGate>& gate) {
    return std::make_unique<TellingStream<StalledBuffer>>(StalledBuffer(gate),
                                                          [gate] { gate->Set(&StallGate::released); });
}

TEST_F(AssetGroupsTest, AStalledUploadEndsWithItsTokenAndItsStreamGoesOnceTheReadReturns) {
    peer.Script("POST", "/api/apps/blog/assets", Reply{.status = 201, .body = Asset});
    auto gate = std::make_shared<StallGate>();
    std::stop_source stop;
    Task<AssetDto> upload = client.Assets_PostAssetAsync(
        "blog", {}, {}, {}, FileParameter(StalledStream(gate), "big.bin"), stop.get_token());
    ASSERT_TRUE(gate->Wait([&] { return gate->stalled; }));
    stop.request_stop();
    EXPECT_TRUE(As<Platform::OperationCanceledException>(Outcome(std::move(upload))));
    {
        std::lock_guard lock(gate->mutex);
        EXPECT_FALSE(gate->letGo) << "the cancel waited for the stalled stream";
        EXPECT_FALSE(gate->released) << "a stream was destroyed while it was being read";
    }
    gate->Set(&StallGate::letGo);
    EXPECT_TRUE(gate->Wait([&] { return gate->released; })) << "the stream was never released";
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
