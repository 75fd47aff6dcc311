// The bookmark store against real files in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/catalogue/Bookmarks.h"
#include "platform/engine/HeadlessHost.h"

using Flickvane::App::Bookmarks;
using Platform::HeadlessHost;

namespace {

// Runs `body` without the rights that let root ignore file permissions; false when they cannot be dropped.
// The raw system calls change this thread's ids only (the C library's wrappers would change every thread's).
template <class Body>
bool WithoutFileRights(Body body) {
    // Without root the file permissions already bind, so the body runs on the calling thread.
    if (::geteuid() != 0) {
        body();
        return true;
    }
    // The thread writes both variables and the caller reads them after join, which orders the
    // accesses without a lock.
    bool dropped = false;
    std::exception_ptr error;
    std::thread([&] {
        // The group goes first, because a thread that has given up root may no longer change its
        // group ids. When either call fails the body is not run and the result is false.
        if (::syscall(SYS_setresgid, 65534, 65534, 65534) != 0) return;
        if (::syscall(SYS_setresuid, 65534, 65534, 65534) != 0) return;
        dropped = true;
        // An exception that left the thread's function would end the process, so it is carried
        // over and rethrown in the caller after join.
        try {
            body();
        } catch (...) {
            error = std::current_exception();
        }
    }).join();
    if (error) std::rethrow_exception(error);
    return dropped;
}

// Members are built in the order written: file and host take their paths from folder, so folder
// has to stay first. The process id in the name keeps test processes running side by side apart.
struct BookmarksTest : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("flickvane-bookmarks-" + std::to_string(::getpid()));
    std::filesystem::path file = folder / "bookmarks-zavuzod.txt";
    HeadlessHost host{[this] {
        HeadlessHost::Options options;
        options.persistentDataPath = folder.string();
        return options;
    }()};

    std::shared_ptr<Platform::RecordingLogSink> log = std::make_shared<Platform::RecordingLogSink>();

    BookmarksTest() {
        std::filesystem::create_directories(folder);
        // Set explicitly because the umask could withhold access from the unprivileged id that
        // WithoutFileRights switches to.
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        Platform::Log::AddSink(log);
    }
    ~BookmarksTest() override {
        Platform::Log::RemoveSink(log);
        // A test may have made the folder read-only, and then its contents could not be deleted
        // without root.
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        std::filesystem::remove_all(folder);
    }

    // Entries of other kinds are passed over, so a matching warning does not satisfy a check.
    bool Logged(const std::string& part) const {
        for (const auto& entry : log->Entries()) {
            if (entry.kind == Platform::LogKind::Error && entry.text.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next step reads it.
    void Store(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    // A file that cannot be opened gives empty text rather than an error.
    std::string Stored(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace

// Init writes the file back in normal form even when nothing was damaged, so each case compares
// both the bytes on disk and the list in memory.
TEST_F(BookmarksTest, InitLoadsAndRewritesTheFile) {
    struct Case {
        const char* name;
        const char* stored;  // null: no file
        const char* rewritten;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"no file starts empty", nullptr, R"({"Entries":[]})", {}},
        {"duplicates are dropped, first occurrence kept",
         R"({"Entries":["a","b","a"]})",
         R"({"Entries":["a","b"]})",
         {"a", "b"}},
        {"other members are kept in place",
         R"({"Old":["x"],"Entries":["a"]})",
         R"({"Old":["x"],"Entries":["a"]})",
         {"a"}},
        {"a file without Entries gets them", R"({"Old":["x"]})", R"({"Old":["x"],"Entries":[]})", {}},
        {"whitespace and non-ASCII ids",
         "{ \"Entries\" : [ \"caf\xC3\xA9\" ] }",
         "{\"Entries\":[\"caf\xC3\xA9\"]}",
         {"caf\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case's Init wrote. Removing a file that does not exist is no
        // error, as in the first round.
        std::filesystem::remove(file);
        if (c.stored != nullptr) Store(c.stored);
        Bookmarks store;
        store.Init();
        EXPECT_EQ(Stored(file), c.rewritten);
        EXPECT_EQ(store.Get(), c.entries);
        EXPECT_FALSE(std::filesystem::exists(folder / "bookmarks-zavuzod.txt.bad"));
    }
}

// Besides text that is not JSON, the inputs hold valid JSON of the wrong shape: a null or text
// Entries, an array at the top, and a number among the ids.
TEST_F(BookmarksTest, DamagedFilesAreMovedAsideBeforeStartingEmpty) {
    const char* unreadable[] = {
        "not json", R"({"Entries":null})", R"(["a"])", R"({"Entries":["a",5]})", R"({"Entries":"a"})", ""};
    for (const char* stored : unreadable) {
        SCOPED_TRACE(stored);
        // With the previous round's copy still there, this round's file would go to ".bad.1" and
        // the check below would read the old one.
        std::filesystem::remove(folder / "bookmarks-zavuzod.txt.bad");
        Store(stored);
        Bookmarks store;
        store.Init();
        EXPECT_TRUE(store.Get().empty());
        EXPECT_EQ(Stored(file), R"({"Entries":[]})");
        EXPECT_EQ(Stored(folder / "bookmarks-zavuzod.txt.bad"), stored) << "the old file is kept, not overwritten";
    }
}

// With ".bad" and ".bad.1" taken, the next free name is ".bad.2"; the two earlier copies keep
// their contents.
TEST_F(BookmarksTest, AMovedAsideFileNeverReplacesAnEarlierOne) {
    std::ofstream(folder / "bookmarks-zavuzod.txt.bad") << "first";
    std::ofstream(folder / "bookmarks-zavuzod.txt.bad.1") << "second";
    Store("third");
    Bookmarks store;
    store.Init();
    EXPECT_EQ(Stored(folder / "bookmarks-zavuzod.txt.bad"), "first");
    EXPECT_EQ(Stored(folder / "bookmarks-zavuzod.txt.bad.1"), "second");
    EXPECT_EQ(Stored(folder / "bookmarks-zavuzod.txt.bad.2"), "third");
    EXPECT_EQ(Stored(file), R"({"Entries":[]})");
}

TEST_F(BookmarksTest, AFileThatCannotBeReadIsLeftUntouched) {
    Store(R"({"Entries":["a"]})");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    Bookmarks store;
    // Only the store's calls run with reduced rights; the results are checked afterwards on the
    // outer thread.
    const bool ran = WithoutFileRights([&] {
        EXPECT_NO_THROW(store.Init());
        EXPECT_NO_THROW(store.Add("b"));
    });
    // When the rights could not be dropped, Init and Add did not run and the checks below would
    // mean nothing.
    if (!ran) GTEST_SKIP() << "file rights cannot be dropped here";
    EXPECT_EQ(store.Get(), std::vector<std::string>{"b"}) << "starts empty and keeps changes in memory";
    EXPECT_TRUE(Logged(file.string())) << "the error line names the file";
    EXPECT_TRUE(Logged("Permission denied")) << "permission is reported as such, not as an I/O error";
    EXPECT_EQ(Stored(file), R"({"Entries":["a"]})") << "never written over";
    EXPECT_FALSE(std::filesystem::exists(folder / "bookmarks-zavuzod.txt.bad"));
}

TEST_F(BookmarksTest, AValidFileInAFolderThatCannotBeWrittenIsUsed) {
    Store(R"({"Entries":["a","a"]})");
    // Readable and searchable but not writable: the file can be loaded, while no new file can be
    // created beside it.
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    Bookmarks store;
    const bool ran = WithoutFileRights([&] {
        EXPECT_NO_THROW(store.Init());
        EXPECT_NO_THROW(store.Add("b"));
    });
    if (!ran) GTEST_SKIP() << "file rights cannot be dropped here";
    // Loading drops the second "a" and Add appends "b", both in memory; the file on disk keeps its
    // two "a" entries.
    EXPECT_EQ(store.Get(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Logged("Could not write the bookmark file"));
    EXPECT_EQ(Stored(file), R"({"Entries":["a","a"]})");
}

TEST_F(BookmarksTest, AFailedWriteKeepsTheChangeAndTheNextChangeWritesAgain) {
    Bookmarks store;
    store.Init();
    // A directory where the temporary file goes makes every write fail, as a full disk would.
    std::filesystem::create_directory(folder / "bookmarks-zavuzod.txt.tmp");
    EXPECT_NO_THROW(store.Add("a"));
    EXPECT_TRUE(store.Has("a"));
    EXPECT_TRUE(Logged("Could not write the bookmark file"));
    EXPECT_EQ(Stored(file), R"({"Entries":[]})");

    // With the obstacle gone, adding "b" writes the whole list, so the "a" from the failed write
    // reaches the disk as well.
    std::filesystem::remove(folder / "bookmarks-zavuzod.txt.tmp");
    store.Add("b");
    EXPECT_EQ(Stored(file), R"({"Entries":["a","b"]})");
}

TEST_F(BookmarksTest, AddAndRemoveWriteOnlyWhenTheListChanges) {
    Store(R"({"Entries":["a"],"Old":["x"]})");
    Bookmarks store;
    store.Init();
    // Held across the Add below: its size becomes 2 without a second call to Get.
    const auto& live = store.Get();
    store.Add("b");
    EXPECT_EQ(Stored(file), R"({"Entries":["a","b"],"Old":["x"]})");
    EXPECT_EQ(live.size(), 2u) << "Get returns the live list";

    // "a" is already in the list and "zz" is not, so neither call changes it and the marker must
    // survive.
    Store("marker");  // any write would replace this
    store.Add("a");
    store.Remove("zz");
    EXPECT_EQ(Stored(file), "marker");

    store.Add("A");
    EXPECT_TRUE(store.Has("A"));
    EXPECT_TRUE(store.Has("a")) << "ids differing in case are different bookmarks";
    // The list was a, b, A; removing "a" leaves b, A in their old order, and "Old" stays behind
    // "Entries".
    store.Remove("a");
    EXPECT_EQ(Stored(file), R"({"Entries":["b","A"],"Old":["x"]})");
    EXPECT_FALSE(std::filesystem::exists(folder / "bookmarks-zavuzod.txt.tmp"));
}

// The path is matched by whole components: a trailing slash is ignored, an earlier "Assets" is
// kept, and "MyAssets" does not count, so that path comes back unchanged.
TEST(BookmarksRoot, EditorRootReplacesOnlyTheLastAssetsComponent) {
    struct Case {
        const char* dataPath;
        const char* root;
    };
    const Case cases[] = {{"/home/dev/Assets/game/Assets", "/home/dev/Assets/game/Temp"},
                          {"/home/dev/game/Assets/", "/home/dev/game/Temp"},
                          {"/home/dev/MyAssets", "/home/dev/MyAssets"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataPath);
        HeadlessHost::Options options;
        options.isEditor = true;
        options.dataPath = c.dataPath;
        options.persistentDataPath = "/unused";
        // Root takes no argument, so each case reaches it through a host made for that case.
        HeadlessHost host(options);
        EXPECT_EQ(Bookmarks::Root(), std::filesystem::path(c.root));
    }
}
