// The backup, backup content and restore groups against the loopback management peer.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/json/Contract.h"
#include "tests/cms/management/OperationCases.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using BackupsTest = OperationCasesTest;

// A finished backup with an explicit +02:00 offset and no "stopped" key. JobsAsRead relies on
// both: it expects an offset of 120 minutes and an empty Stopped. It also erases keys from this
// text one at a time, so "handledEvents", "handledAssets" and "status" have to stay in it.
const std::string Job =
    R"({"_links":{},"id":"b1","started":"2024-05-06T07:08:09+02:00","handledEvents":3,"handledAssets":4,)"
    R"("status":"Completed"})";
// Wraps Job as the single item of a list reply. Job must stay defined above, because
// namespace-scope strings in one source file are initialized from top to bottom and this one reads
// Job while it is being built.
const std::string Jobs = R"({"_links":{},"items":[)" + Job + "]}";
// A started restore with an empty "log" and no "stopped" key. It serves the successful restore row
// in the table, and the last check of JobsAsRead, where an empty array has to be read as an empty
// Log.
const std::string RestoreJob =
    R"({"url":"https://store.example/b?sig=s3cr3t","log":[],"started":"2024-05-06T07:08:09Z","status":"Started"})";

RestoreRequestDto Restore(std::optional<std::string> name, std::optional<std::string> url) {
    RestoreRequestDto request;
    // Both parameters are taken by value, so their strings can be moved into the request instead
    // of copied.
    request.Name = std::move(name);
    request.Url = std::move(url);
    return request;
}

// Each row holds a label, the call, the method and target expected on the wire, the scripted reply
// and the expected error text, where "" stands for success. The flag is true in the rows where
// ErrorBody arrives under a status the operation declares. The last column, where given, describes
// the headers or body that must be sent.
TEST_F(BackupsTest, UrlsBodiesStatusesAndMessages) {
    // The operations return tasks of different types, so the parameter is auto. Outcome turns each
    // of them into the same kind of result, which lets all rows share one call column.
    auto run = [](auto task) { return Outcome(std::move(task)); };
    // Rows append the backup id to this prefix in its escaped form. For "b 1/2" the expected
    // target ends in "/b%201%2F2": the space becomes %20 and the slash %2F, so the id stays one
    // path segment.
    const std::string backups = "/api/apps/a/backups";
    // The row lambdas capture run by reference, so the table has to be used while this test body
    // is still running. Unexpected is only the start of a message: a row completes it with the
    // status it scripted, such as "200).", which also checks that the number is reported.
    Run({
        {"list", [&](auto& c) { return run(c.Backups_GetBackupsAsync("a")); }, "GET", backups, Answer(200, Jobs), "",
         false, JsonAccept},
        {"list 404", [&](auto& c) { return run(c.Backups_GetBackupsAsync("a")); }, "GET", backups, Answer(404),
         "App not found."},
        {"list null", [&](auto& c) { return run(c.Backups_GetBackupsAsync("a")); }, "GET", backups, Answer(200, "null"),
         NullResponse},
        {"list without items", [&](auto& c) { return run(c.Backups_GetBackupsAsync("a")); }, "GET", backups,
         Answer(200, R"({"_links":{}})"), NotDeserialized},
        {"start sends the empty body", [&](auto& c) { return run(c.Backups_PostBackupAsync("a")); }, "POST", backups,
         Answer(204), "", false, EmptyJsonNoAccept},
        {"start 400", [&](auto& c) { return run(c.Backups_PostBackupAsync("a")); }, "POST", backups,
         Answer(400, ErrorBody), "Backup contingent reached.", true},
        {"start 404", [&](auto& c) { return run(c.Backups_PostBackupAsync("a")); }, "POST", backups, Answer(404),
         "App not found."},
        {"start 200 is unexpected", [&](auto& c) { return run(c.Backups_PostBackupAsync("a")); }, "POST", backups,
         Answer(200, "{}"), Unexpected + "200)."},
        {"start 500 with a null body", [&](auto& c) { return run(c.Backups_PostBackupAsync("a")); }, "POST", backups,
         Answer(500, "null"), NullResponse},
        {"delete sends nothing", [&](auto& c) { return run(c.Backups_DeleteBackupAsync("a", "b 1/2")); }, "DELETE",
         backups + "/b%201%2F2", Answer(204), "", false, Bare},
        {"delete 400", [&](auto& c) { return run(c.Backups_DeleteBackupAsync("a", "b")); }, "DELETE", backups + "/b",
         Answer(400, ErrorBody), "Validation error.", true},
        {"delete 404", [&](auto& c) { return run(c.Backups_DeleteBackupAsync("a", "b")); }, "DELETE", backups + "/b",
         Answer(404), "Backup or app not found."},
        {"delete 200 is unexpected", [&](auto& c) { return run(c.Backups_DeleteBackupAsync("a", "b")); }, "DELETE",
         backups + "/b", Answer(200, "{}"), Unexpected + "200)."},
        {"download", [&](auto& c) { return run(c.BackupContent_GetBackupContentAsync("a", "b")); }, "GET",
         backups + "/b", Answer(200, "zip", "application/zip"), "", false, FileAccept},
        {"download 404", [&](auto& c) { return run(c.BackupContent_GetBackupContentAsync("a", "b")); }, "GET",
         backups + "/b", Answer(404), "Backup or app not found."},
        {"download 400 is unexpected", [&](auto& c) { return run(c.BackupContent_GetBackupContentAsync("a", "b")); },
         "GET", backups + "/b", Answer(400, ErrorBody), Unexpected + "400)."},
        {"download by id without app",
         [&](auto& c) { return run(c.BackupContent_GetBackupContentV2Async("b/1", std::nullopt, std::nullopt)); },
         "GET", "/api/apps/backups/b%2F1", Answer(200, "zip"), "", false, FileAccept},
        {"download by id with app only",
         [&](auto& c) { return run(c.BackupContent_GetBackupContentV2Async("b", std::nullopt, "my app")); }, "GET",
         "/api/apps/backups/b?app=my%20app", Answer(200, "zip"), ""},
        {"download by id with both, empty app id",
         [&](auto& c) { return run(c.BackupContent_GetBackupContentV2Async("b", "", "a&b")); }, "GET",
         "/api/apps/backups/b?appId=&app=a%26b", Answer(206, "z"), ""},
        {"download by id 404",
         [&](auto& c) { return run(c.BackupContent_GetBackupContentV2Async("b", "1", std::nullopt)); }, "GET",
         "/api/apps/backups/b?appId=1", Answer(404), "Backup or app not found."},
        {"download by id 400 is unexpected",
         [&](auto& c) { return run(c.BackupContent_GetBackupContentV2Async("b", std::nullopt, std::nullopt)); }, "GET",
         "/api/apps/backups/b", Answer(400, ErrorBody), Unexpected + "400)."},
        {"restore job", [&](auto& c) { return run(c.Restore_GetRestoreJobAsync()); }, "GET", "/api/apps/restore",
         Answer(200, RestoreJob), "", false, JsonAccept},
        {"restore job 404 is unexpected", [&](auto& c) { return run(c.Restore_GetRestoreJobAsync()); }, "GET",
         "/api/apps/restore", Answer(404), Unexpected + "404)."},
        {"restore job 500", [&](auto& c) { return run(c.Restore_GetRestoreJobAsync()); }, "GET", "/api/apps/restore",
         Answer(500, ErrorBody), "Operation failed.", true},
        {"restore without a name",
         [&](auto& c) { return run(c.Restore_PostRestoreJobAsync(Restore(std::nullopt, "https://s/b"))); }, "POST",
         "/api/apps/restore", Answer(204), "", false, Sent{std::nullopt, JsonType, R"({"url":"https://s/b"})"}},
        {"restore with a name", [&](auto& c) { return run(c.Restore_PostRestoreJobAsync(Restore("n-1", "u"))); },
         "POST", "/api/apps/restore", Answer(204), "", false,
         Sent{std::nullopt, JsonType, R"({"name":"n-1","url":"u"})"}},
        {"restore 400", [&](auto& c) { return run(c.Restore_PostRestoreJobAsync(Restore("n", "u"))); }, "POST",
         "/api/apps/restore", Answer(400, ErrorBody), "Validation error.", true},
        {"restore 404 is unexpected", [&](auto& c) { return run(c.Restore_PostRestoreJobAsync(Restore("n", "u"))); },
         "POST", "/api/apps/restore", Answer(404), Unexpected + "404)."},
        {"restore 200 is unexpected", [&](auto& c) { return run(c.Restore_PostRestoreJobAsync(Restore("n", "u"))); },
         "POST", "/api/apps/restore", Answer(200, "{}"), Unexpected + "200)."},
    });
}

// Missing arguments are reported one at a time, in a fixed order. With both values absent the
// error names "app", and "id" is named only once the app is given. The second download operation
// takes optional app values, so there the id alone is required.
TEST_F(BackupsTest, RequiredArgumentsAndUnwritableRequests) {
    // The calls run while the list below is being built, so every outcome already exists when
    // ExpectArgumentNull compares the parameter names.
    auto run = [](auto task) { return Outcome(std::move(task)); };
    ExpectArgumentNull({
        {run(client.BackupContent_GetBackupContentAsync(std::nullopt, std::nullopt)), "app"},
        {run(client.BackupContent_GetBackupContentAsync("a", std::nullopt)), "id"},
        {run(client.Backups_DeleteBackupAsync(std::nullopt, std::nullopt)), "app"},
        {run(client.Backups_DeleteBackupAsync("a", std::nullopt)), "id"},
        {run(client.BackupContent_GetBackupContentV2Async(std::nullopt, "i", "a")), "id"},
        {run(client.Backups_GetBackupsAsync(std::nullopt)), "app"},
        {run(client.Backups_PostBackupAsync(std::nullopt)), "app"},
        {run(client.Restore_PostRestoreJobAsync(std::nullopt)), "request"},
    });
    (void)As<Platform::Contracts::JsonError>(run(client.Restore_PostRestoreJobAsync(Restore("n", std::nullopt))));
    // Checked last so that it covers the null arguments as well as the request without a url. Both
    // kinds of failure have to happen before the client contacts the peer.
    EXPECT_TRUE(peer.Requests().empty());
}

// Status 206 and status 200 both give a readable file, and an empty body is a valid file rather
// than an error.
TEST_F(BackupsTest, DownloadsAreStreamedFiles) {
    // Replies are scripted before the calls, because SyncWait blocks this thread until the
    // operation has finished.
    peer.Script("GET", "/api/apps/a/backups/b", Answer(206, "partial", "application/zip"));
    peer.Script("GET", "/api/apps/backups/e", Answer(200));
    FileResponse partial = Platform::SyncWait(client.BackupContent_GetBackupContentAsync("a", "b"));
    EXPECT_TRUE(partial.IsPartial());
    // istreambuf_iterator reads raw characters, including whitespace that operator>> would skip,
    // and {} is the end-of-stream iterator. Reading this way consumes the stream, so the body is
    // taken once.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(partial.Stream()), {}), "partial");
    FileResponse empty = Platform::SyncWait(client.BackupContent_GetBackupContentV2Async("e", std::nullopt, "a"));
    EXPECT_EQ(empty.StatusCode(), 200);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(empty.Stream()), {}), "");
}

TEST_F(BackupsTest, JobsAsRead) {
    // A job that has only just been created: the id is empty, the counts are zero and "stopped" is
    // an explicit null. These values must be accepted, while the loop further down shows that a
    // missing count is refused.
    const std::string running =
        R"({"_links":{},"id":"","started":"2024-01-01T00:00:00Z","stopped":null,"handledEvents":0,)"
        R"("handledAssets":0,"status":"Created"})";
    peer.Script("GET", "/api/apps/a/backups", Answer(200, R"({"_links":{},"items":[)" + Job + "," + running + "]}"));
    const BackupJobsDto jobs = Platform::SyncWait(client.Backups_GetBackupsAsync("a"));
    // Stops the test on a wrong size, since the checks below index both items.
    ASSERT_EQ(jobs.Items.size(), 2u);
    EXPECT_EQ(jobs.Items[0].Status, JobStatus::Completed);
    EXPECT_EQ(jobs.Items[0].HandledAssets, 4);
    // The offset is kept as written instead of being converted to UTC: +02:00 gives 2 * 60 = 120
    // minutes.
    EXPECT_EQ(jobs.Items[0].Started.offsetMinutes, 120);
    // Item 0 has no "stopped" key and item 1 has it as null. Both must read as an empty value.
    EXPECT_FALSE(jobs.Items[0].Stopped);
    EXPECT_FALSE(jobs.Items[1].Stopped);
    EXPECT_EQ(jobs.Items[1].Status, JobStatus::Created);

    // Removes one required key per pass and leaves the others in place, so a failure can only come
    // from the key named in the trace.
    for (const char* missing : {"handledEvents", "handledAssets", "status"}) {
        SCOPED_TRACE(missing);
        // Parsed afresh in each pass. Reusing one object would pile up the removals, and later
        // passes would no longer test a single missing key.
        auto body = Json::parse(Job);
        body.erase(missing);
        // The same route is scripted again for every pass, and the request that follows has to
        // receive this newest body.
        peer.Script("GET", "/api/apps/a/backups", Answer(200, R"({"_links":{},"items":[)" + body.dump() + "]}"));
        // Only the start of the text is compared, which leaves the details after the fixed prefix
        // open.
        EXPECT_TRUE(std::string(As<ApiException>(Outcome(client.Backups_GetBackupsAsync("a")))->what())
                        .starts_with(NotDeserialized));
    }

    peer.Script("GET", "/api/apps/restore",
                Answer(200, R"({"url":"u","log":["one","two"],"started":"2024-01-01T00:00:00Z",)"
                            R"("stopped":"2024-01-01T00:01:00Z","status":"Failed"})"));
    const RestoreJobDto job = Platform::SyncWait(client.Restore_GetRestoreJobAsync());
    // The order of the log lines is part of the check. The outer parentheses are needed because
    // the preprocessor would otherwise split the macro arguments at the comma inside the braces.
    EXPECT_EQ(job.Log, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(job.Stopped);
    EXPECT_EQ(job.Status, JobStatus::Failed);
    peer.Script("GET", "/api/apps/restore", Answer(200, RestoreJob));
    EXPECT_TRUE(Platform::SyncWait(client.Restore_GetRestoreJobAsync()).Log.empty());
}

// The restore address may be a signed URL: it travels, but no error text carries the request body.
TEST_F(BackupsTest, ErrorTextsCarryNoSignedAddress) {
    peer.Script("POST", "/api/apps/restore", Answer(400, ErrorBody));
    // Kept in a named variable so that the exception lives through both text checks below.
    const std::exception_ptr error =
        Outcome(client.Restore_PostRestoreJobAsync(Restore("n", "https://s/b?sig=s3cr3t")));
    // The guard keeps the checks from dereferencing a null pointer when the failure has another
    // type.
    if (const auto* failure = As<ApiException>(error)) {
        // what() and ToString() are searched separately, since either text could include the
        // request body on its own.
        EXPECT_EQ(std::string(failure->what()).find("s3cr3t"), std::string::npos);
        EXPECT_EQ(failure->ToString().find("s3cr3t"), std::string::npos);
    }
    // Shows that the search above means something: the signature really was in the body sent.
    // Without this line the test would also pass if the url had been dropped from the request.
    EXPECT_NE(OnlyRequest().body.find("sig=s3cr3t"), std::string::npos);
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
