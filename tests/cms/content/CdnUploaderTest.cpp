// The CDN storage uploader against the loopback storage API: the PUT's method, headers, name encoding and body,
// the refusals that send nothing, and the reply text on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "cms/content/CdnUploader.h"
#include "cms/content/Secrets.h"
#include "platform/net/WebRequest.h"
#include "tests/cms/content/CmsFixture.h"

using namespace CmsTesting;
using Platform::Task;

namespace {

// Runs CdnUploader::UploadFileAsync inside the test process against the loopback storage and
// compares what arrives there with what was asked for. A case writes a file into the temporary
// project folder, starts the upload and lets RunUntilDone run host frames until the task has
// completed; only then does it read the task's result, the captured output and the recorded
// requests. The server's record keeps growing across the cases of one test, so checks compare with
// a count taken just before the upload.
struct CdnUploaderTest : CmsTest {
    std::filesystem::path File(const std::string& name, const std::string& bytes) {
        const auto path = project / name;
        WriteFile(path, bytes);
        return path;
    }

    // Uploads from the main thread; returns the thread the caller continued on.
    Task<std::thread::id> UploadAndReportThread(std::string path, std::string name) {
        // Both strings are parameters by value, so the coroutine frame owns them while it is
        // suspended; the temporary from path.string() at the call is gone by then. The id is read
        // after the await and so names the resuming thread.
        co_await CdnUploader::UploadFileAsync(std::move(path), std::move(name));
        co_return std::this_thread::get_id();
    }
};

}  // namespace

TEST_F(CdnUploaderTest, PutsTheFileBytesUnderTheEncodedName) {
    struct Case {
        const char* name;
        std::string uploadName;
        std::string bytes;
        std::string target;
    };
    // In the second case the space becomes %20, ? becomes %3F, # becomes %23 and & becomes %26,
    // while / stays a separator. The two UTF-8 bytes of é become %C3%A9. The binary body is built
    // with an explicit length of 4, as its first byte is a NUL that would otherwise end the
    // literal.
    const Case cases[] = {
        {"subfolders keep their /", "Thumbs/asd-online.json", "{\"a\":1}", "/flickvane-assets/Thumbs/asd-online.json"},
        {"query and fragment characters stay in the name", "a b/c?d#e&f.json", "x",
         "/flickvane-assets/a%20b/c%3Fd%23e%26f.json"},
        {"percent and non-ASCII bytes", "100%/été.bin", std::string("\0\xff\r\n", 4),
         "/flickvane-assets/100%25/%C3%A9t%C3%A9.bin"},
        {"an empty file is an empty body", "empty.json", "", "/flickvane-assets/empty.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = File("upload.bin", c.bytes);
        const std::size_t before = cms.Uploads().size();
        testing::internal::CaptureStdout();
        Task<std::thread::id> upload = UploadAndReportThread(path.string(), c.uploadName);
        RunUntilDone(upload);
        const std::string out = testing::internal::GetCapturedStdout();
        // GetResult rethrows the error of a failed task, so success is asserted first.
        ASSERT_TRUE(upload.IsCompletedSuccessfully());
        EXPECT_EQ(upload.GetResult(), std::this_thread::get_id()) << "the caller continues on the main thread";

        // A copy of the record, which keeps the reference `sent` valid for the checks below.
        const auto uploads = cms.Uploads();
        ASSERT_EQ(uploads.size(), before + 1);
        const auto& sent = uploads.back();
        EXPECT_EQ(sent.target, c.target);
        EXPECT_EQ(sent.contentType, "application/octet-stream");
        EXPECT_EQ(sent.accessKey, AccessKey);
        EXPECT_EQ(sent.body, c.bytes);
        EXPECT_EQ(out, "{\"HttpCode\":201,\"Message\":\"File uploaded.\"}\n");
        EXPECT_EQ(cms.Server().Requests().back().method, "PUT");
    }
}

TEST_F(CdnUploaderTest, RefusalsAndFailuresSendNothingAndPrintNothing) {
    struct Case {
        const char* name;
        std::string uploadName;
        bool fileExists;
        bool withKey;
        bool reachesStorage;
    };
    // The three flags are fileExists, withKey and reachesStorage. Only the last case gets as far
    // as a request.
    const Case cases[] = {
        {"a . segment", "./x.json", true, true, false},    {"a .. segment", "Thumbs/../../x.json", true, true, false},
        {"a trailing ..", "Thumbs/..", true, true, false}, {"an empty name", "", true, true, false},
        {"a leading /", "/x.json", true, true, false},     {"an empty segment", "Thumbs//x.json", true, true, false},
        {"a trailing /", "Thumbs/", true, true, false},    {"a missing file", "x.json", false, true, false},
        {"no access key", "x.json", true, false, false},   {"a refused access key", "x.json", true, true, true},
    };
    const auto file = File("upload.bin", "bytes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the refused key the server expects "another-key" while the environment still holds
        // AccessKey. Both sides are set anew in each round, so no case inherits the key state of
        // the one before.
        cms.SetStorageAccessKey(c.reachesStorage ? "another-key" : AccessKey);
        if (c.withKey)
            environment.Set(Flickvane::CMS::CdnAccessKeyVariable, AccessKey);
        else
            environment.Unset(Flickvane::CMS::CdnAccessKeyVariable);
        // Counts requests of every kind, not just stored uploads, so a refused PUT shows up too.
        const std::size_t before = cms.Server().Requests().size();
        testing::internal::CaptureStdout();
        Task<> upload = CdnUploader::UploadFileAsync(c.fileExists ? file.string() : (project / "missing.bin").string(),
                                                     c.uploadName);
        RunUntilDone(upload);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(upload.IsFaulted());
        EXPECT_EQ(cms.Server().Requests().size(), before + (c.reachesStorage ? 1 : 0));
        if (c.reachesStorage) {
            EXPECT_THROW(upload.GetResult(), Platform::WebRequestError);
        } else if (!c.withKey) {
            EXPECT_THROW(upload.GetResult(), Flickvane::CMS::MissingSecretError);
        }
    }
}

TEST_F(CdnUploaderTest, TheStartBehaviourTriesItsFixedTestFile) {
    CdnUploader& uploader = AddStarted<CdnUploader>();
    ASSERT_TRUE(uploader.startRoutine);
    // The lambda dereferences startRoutine, which is why the assertion before it must stop the
    // test when there is none.
    ASSERT_TRUE(host->RunUntil([&] { return uploader.startRoutine->done; }, 500));
    EXPECT_TRUE(uploader.startRoutine->error) << "E:/asd.json is no file here";
    EXPECT_EQ(log->Entries().back().kind, Platform::LogKind::Exception);
    EXPECT_TRUE(cms.Server().Requests().empty());
}
