// The thumbnail cache against real PNG bytes from a loopback server and real files in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/catalogue/NetUtils.h"
#include "app/catalogue/ThumbnailCache.h"
#include "platform/engine/Application.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Log.h"
#include "platform/ui/Picture.h"
#include "tests/platform/image/TestImages.h"
#include "tests/support/LoopbackServer.h"

using namespace Platform;
using Flickvane::App::NetUtils;
using Flickvane::App::ThumbnailCache;
using Key = ThumbnailCache::Key;
using Reply = LoopbackServer::Reply;

namespace {

constexpr auto None = TextureCompression::None;
constexpr auto Low = TextureCompression::LowQuality;

// Combines the process id and the test name, so neither parallel processes nor tests of this
// fixture share a folder. gtest has a current test just while one is running, so this must not be
// called from static initialisation.
std::filesystem::path TestFolder() {
    return std::filesystem::temp_directory_path() / ("flickvane-thumbs-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What one asker was told.
struct Asker {
    // Holds the pointers as they were handed out, including a null one for an empty location.
    // Sharing ownership lets a test look at a sprite after the cache has evicted it.
    std::vector<std::shared_ptr<Sprite>> sprites;
    int failures = 0;
    int answers() const { return static_cast<int>(sprites.size()) + failures; }
};

// The order of the members matters: the host reads the folder's path, the component is created in
// the host's scene, and the cache comes last so that it is destroyed while the host and its
// widgets still exist.
struct ThumbnailCacheTest : ::testing::Test {
    std::filesystem::path folder = TestFolder();
    LoopbackServer server;
    HeadlessHost host{[this] {
        HeadlessHost::Options options;
        options.persistentDataPath = folder.string();
        options.pacingSeconds = 0.004;
        options.logAnalytics = false;
        return options;
    }()};
    std::shared_ptr<RecordingLogSink> log = std::make_shared<RecordingLogSink>();
    NetUtils& netUtils = host.scene().CreateObject("NetUtils").AddComponent<NetUtils>();
    // A limit of 1000 is far above what the tests load, so nothing is evicted unless a test sets a
    // smaller limit.
    std::unique_ptr<ThumbnailCache> cache = std::make_unique<ThumbnailCache>(1000);

    ThumbnailCacheTest() {
        // Clears what an earlier run with the same process id may have left. An old thumbnail
        // would otherwise be taken for a disk copy and change the request counts.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Log::AddSink(log);
    }
    ~ThumbnailCacheTest() override {
        // The log is shared by the whole process, so the sink has to be taken out again or it
        // would go on recording during later tests.
        Log::RemoveSink(log);
        std::filesystem::remove_all(folder);
    }

    // A widget that asks the cache only when the test does.
    Picture& Widget(const std::string& name) { return host.scene().CreateObject(name).AddComponent<Picture>(); }

    // The callbacks hold a reference to the asker, so it must live until the last answer. The
    // failure itself is dropped and just counted.
    void Ask(const std::string& url, Picture* widget, Asker& asker, TextureCompression compression = None) {
        cache->Get(
            url, compression, widget, [&asker](std::shared_ptr<Sprite> sprite) { asker.sprites.push_back(sprite); },
            [&asker](std::exception_ptr) { ++asker.failures; });
    }

    // Loads `url` for `widget` and waits for the sprite.
    std::shared_ptr<Sprite> Load(const std::string& url, Picture* widget, TextureCompression compression = None) {
        Task<std::shared_ptr<Sprite>> task = cache->Get(url, compression, widget);
        EXPECT_TRUE(host.RunUntil([&] { return task.IsCompleted(); }, 2000)) << url << " did not load";
        // A failed load gives null and not an exception, which is why callers check the pointer
        // before using it.
        return task.IsCompletedSuccessfully() ? task.GetResult() : nullptr;
    }

    bool RunUntil(const std::function<bool()>& done) { return host.RunUntil(done, 2000); }

    // Builds the path from the same key and folder functions that the cache offers, so it follows
    // a changed data path.
    std::filesystem::path FileOf(const std::string& url, TextureCompression compression = None) const {
        return ThumbnailCache::CacheDir() / Key{url, compression}.FileName();
    }
    // Null means that the cache has no entry for the key, while an empty set means that the sprite
    // is held without a user. The pointer leads into the cache's own map, so it should be read at
    // once and not kept across a change.
    const ThumbnailCache::Users* UsersOf(const std::string& url, TextureCompression compression = None) const {
        auto found = cache->instances().find(Key{url, compression});
        return found == cache->instances().end() ? nullptr : &found->second;
    }
};

}  // namespace

TEST_F(ThumbnailCacheTest, ThreeAskersInOneFrameShareOneDownload) {
    const std::string png = TestImages::Png(8, 6);
    server.Route("GET", "/a.png", Reply{.body = png});
    const std::string url = server.Url("/a.png");
    Picture& first = Widget("first");
    Picture& second = Widget("second");
    Picture& third = Widget("third");
    Asker a, b, c;
    // All three calls come before any frame runs. The first starts the load and the others join
    // it.
    Ask(url, &first, a);
    Ask(url, &second, b);
    Ask(url, &third, c);
    // The first asker is answered twice, once for the load it started and once for its queued
    // request; the others once each. The extra frames below would bring out any answer beyond
    // these four.
    ASSERT_TRUE(RunUntil([&] { return a.answers() == 2 && b.answers() == 1 && c.answers() == 1; }));
    host.RunFrames(3);

    // One request also means that no size probe was sent, as there was no disk copy to compare.
    EXPECT_EQ(server.RequestCount("/a.png"), 1);
    ASSERT_EQ(a.sprites.size(), 2u) << "the first asker is told twice";
    ASSERT_EQ(b.sprites.size(), 1u);
    ASSERT_EQ(c.sprites.size(), 1u);
    const auto sprite = a.sprites[0];
    ASSERT_NE(sprite, nullptr);
    for (const auto& told : {a.sprites[1], b.sprites[0], c.sprites[0]}) EXPECT_EQ(told, sprite);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 8, 6}));
    EXPECT_EQ(sprite->pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->texture()->pixels(), TestImages::Pixels(8, 6));

    // Every asker shows the sprite, so every one is its user.
    EXPECT_EQ(*UsersOf(url), (ThumbnailCache::Users{&first, &second, &third}));
    EXPECT_TRUE(cache->requests().empty());
    // The file holds the downloaded bytes as they came, not a picture encoded again. The size
    // comparison with the remote file depends on that.
    EXPECT_EQ(ReadFile(FileOf(url)), png);
}

TEST_F(ThumbnailCacheTest, AHitIsAnsweredInsideGetAndTakesTheKeyOutOfFreed) {
    server.Route("GET", "/a.png", Reply{.body = TestImages::Png(4, 4)});
    const std::string url = server.Url("/a.png");
    Picture& first = Widget("first");
    Picture& second = Widget("second");
    const auto sprite = Load(url, &first);
    ASSERT_NE(sprite, nullptr);
    // Null callbacks are allowed here. The sprite has lost its last user but stays in memory, and
    // its key is noted as freed.
    cache->Free(url, None, &first, nullptr, nullptr);
    EXPECT_EQ(cache->freed(), (std::vector<Key>{{url, None}}));

    Asker asker;
    // No frame runs between this call and the checks, so the answer must have come before Get
    // returned.
    Ask(url, &second, asker);
    ASSERT_EQ(asker.sprites.size(), 1u) << "not answered inside Get";
    EXPECT_EQ(asker.sprites[0], sprite);
    // A key left in the list would mark a sprite that is shown again as free to evict.
    EXPECT_TRUE(cache->freed().empty());
    EXPECT_EQ(*UsersOf(url), (ThumbnailCache::Users{&second}));
    host.RunFrames(3);
    // A hit answers once, unlike the load above, whose first asker is told twice.
    EXPECT_EQ(asker.answers(), 1);
    EXPECT_EQ(server.RequestCount("/a.png"), 1);
}

TEST_F(ThumbnailCacheTest, DiskCopyIsUsedOnlyWhenTheRemoteSizeMatchesAndDecodes) {
    const std::string diskPng = TestImages::Png(4, 4, 1);
    const std::string otherPng = TestImages::Png(6, 6, 2);
    // Equal sizes would turn the second case into a match, and the disk copy would be used.
    ASSERT_NE(diskPng.size(), otherPng.size());
    struct Case {
        const char* name;
        std::string onDisk;
        std::string served;  // what the probe and a download get
        bool withNetUtils;
        // One request is either the probe alone (first case) or the download alone (no probe
        // possible). Two are a probe followed by a download, because the sizes differ or the bytes
        // on disk do not decode.
        int requests;  // probe and downloads together
        // Tells which picture was decoded: 4 for the one on disk, 6 for the one served.
        int width;
        std::string fileAfter;
    };
    const Case cases[] = {
        // The served bytes are no image, so only the disk copy can give a sprite.
        {"equal size: the disk copy, no download", diskPng, std::string(diskPng.size(), 'x'), true, 1, 4, diskPng},
        {"different size: downloaded and replaced", diskPng, otherPng, true, 2, 6, otherPng},
        {"equal size but undecodable: downloaded again", std::string(otherPng.size(), 'x'), otherPng, true, 2, 6,
         otherPng},
        {"no probe possible: downloaded", diskPng, otherPng, false, 1, 6, otherPng},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new path for each case keeps a sprite from the case before from answering out of
        // memory.
        const std::string path = "/disk" + std::to_string(index++) + ".png";
        server.Route("GET", path, Reply{.body = c.served});
        const std::string url = server.Url(path);
        std::ofstream(FileOf(url), std::ios::binary) << c.onDisk;
        // The component is not created again afterwards, so this case has to stay at the end of
        // the table.
        if (!c.withNetUtils) host.scene().Destroy(netUtils.gameObject());  // the last case

        const auto sprite = Load(url, &Widget(c.name));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->texture()->width(), c.width);
        EXPECT_EQ(server.RequestCount(path), c.requests);
        EXPECT_EQ(ReadFile(FileOf(url)), c.fileAfter);
    }
}

TEST_F(ThumbnailCacheTest, EachCompressionIsItsOwnSpriteAndFile) {
    server.Route("GET", "/a.png", Reply{.body = TestImages::Png(8, 6)});
    const std::string url = server.Url("/a.png");
    Picture& widget = Widget("widget");
    // Address and compression together form the key, so the second load is not a hit on the first,
    // and one widget can be a user of both.
    const auto plain = Load(url, &widget, None);
    const auto low = Load(url, &widget, Low);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(low, nullptr);
    EXPECT_NE(plain, low);
    EXPECT_EQ(plain->rect(), (Rect{0, 0, 8, 6}));
    EXPECT_EQ(low->rect(), (Rect{0, 0, 4, 3})) << "low quality halves the texture";
    EXPECT_EQ(cache->resources().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(FileOf(url, None)));
    EXPECT_TRUE(std::filesystem::exists(FileOf(url, Low)));
    EXPECT_NE(FileOf(url, None), FileOf(url, Low));
    // Position 0 means that the file name begins with the UniqueID, so a file can still be matched
    // to its address by eye.
    EXPECT_EQ(FileOf(url, None).filename().string().find(Key{url, None}.UniqueID()), 0u);
    EXPECT_EQ(FileOf(url, Low).filename().string().find(Key{url, Low}.UniqueID()), 0u);
}

TEST_F(ThumbnailCacheTest, FreeingEvictsUnusedSpritesAboveTheLimit) {
    for (const char* path : {"/a.png", "/b.png", "/c.png"}) {
        server.Route("GET", path, Reply{.body = TestImages::Png(2, 2)});
    }
    struct Case {
        const char* name;
        // Three sprites are loaded and one is freed. With limit 3 the count fits and the sprite
        // stays; with limit 2 it goes and two remain; with limit 1 it goes too, and the two in use
        // keep the cache at two.
        int limit;
        bool aEvicted;
    };
    const Case cases[] = {
        {"within the limit: kept as freed", 3, false},
        {"above the limit: evicted", 2, true},
        // The two sprites still shown cannot go; that leaves the cache above its limit, which is no failure.
        {"still above the limit after evicting: evicted and a success", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cache for each case, so that sprites and users of the case before do not count
        // towards the limit.
        cache = std::make_unique<ThumbnailCache>(c.limit);
        std::vector<Picture*> widgets;
        std::vector<std::shared_ptr<Sprite>> sprites;
        for (const char* path : {"/a.png", "/b.png", "/c.png"}) {
            widgets.push_back(&Widget(path));
            sprites.push_back(Load(server.Url(path), widgets.back()));
            ASSERT_NE(sprites.back(), nullptr);
        }
        int successes = 0;
        int failures = 0;
        cache->Free(
            server.Url("/a.png"), None, widgets[0], [&] { ++successes; }, [&](std::exception_ptr) { ++failures; });
        // Checked without running a frame: Free evicts and reports before it returns.
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(failures, 0);

        const Key a{server.Url("/a.png"), None};
        EXPECT_EQ(cache->resources().contains(a), !c.aEvicted);
        EXPECT_EQ(cache->instances().contains(a), !c.aEvicted);
        EXPECT_EQ(cache->freed(), c.aEvicted ? std::vector<Key>{} : std::vector<Key>{a});
        // The test still owns a pointer to the sprite, so its destruction comes from the eviction
        // itself and not from the last owner letting go. Code that keeps such a pointer has to
        // expect a destroyed sprite.
        EXPECT_EQ(sprites[0]->IsDestroyed(), c.aEvicted);
        EXPECT_FALSE(sprites[1]->IsDestroyed());
        EXPECT_FALSE(sprites[2]->IsDestroyed());
        EXPECT_EQ(cache->resources().size(), c.aEvicted ? 2u : 3u);
    }
}

TEST_F(ThumbnailCacheTest, EvictionTakesTheOldestFreedAndReleasesTextureAndSprite) {
    for (const char* path : {"/a.png", "/b.png", "/c.png", "/d.png"}) {
        server.Route("GET", path, Reply{.body = TestImages::Png(3, 3)});
    }
    cache = std::make_unique<ThumbnailCache>(3);
    std::vector<Picture*> widgets;
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (const char* path : {"/a.png", "/b.png", "/c.png"}) {
        widgets.push_back(&Widget(path));
        sprites.push_back(Load(server.Url(path), widgets.back()));
        ASSERT_NE(sprites.back(), nullptr);
    }
    // B is freed before A, against the order of loading, so the check can tell eviction by time of
    // freeing from eviction by time of loading.
    cache->Free(server.Url("/b.png"), None, widgets[1], nullptr, nullptr);
    cache->Free(server.Url("/a.png"), None, widgets[0], nullptr, nullptr);
    EXPECT_EQ(cache->resources().size(), 3u) << "nothing above the limit yet";

    // Taken now because the sprite gives up its texture when it is evicted, and the texture could
    // not be reached through it afterwards.
    const std::shared_ptr<Texture> bTexture = sprites[1]->texture();
    Picture& fourth = Widget("fourth");
    const auto d = Load(server.Url("/d.png"), &fourth);
    cache->Free(server.Url("/d.png"), None, &fourth, nullptr, nullptr);
    // Four held, limit three: B was freed first, so B goes; A and D wait in the order they were freed.
    EXPECT_TRUE(sprites[1]->IsDestroyed());
    EXPECT_EQ(sprites[1]->texture(), nullptr);
    EXPECT_TRUE(bTexture->IsDestroyed());
    EXPECT_TRUE(bTexture->pixels().empty());
    EXPECT_EQ(cache->freed(), (std::vector<Key>{{server.Url("/a.png"), None}, {server.Url("/d.png"), None}}));
    EXPECT_EQ(cache->resources().size(), 3u);
    EXPECT_FALSE(sprites[0]->IsDestroyed());
    EXPECT_FALSE(d->IsDestroyed());
}

TEST_F(ThumbnailCacheTest, AFailedLoadAnswersEveryAskerAndALaterAskLoadsAgain) {
    struct Case {
        const char* name;
        Reply failing;
    };
    const Case cases[] = {
        {"download error", Reply{.status = 404, .body = "gone"}},
        {"undecodable bytes", Reply{.body = "<html>maintenance</html>"}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/fail" + std::to_string(index++) + ".png";
        server.Route("GET", path, c.failing);
        const std::string url = server.Url(path);
        Picture& first = Widget("first");
        Picture& second = Widget("second");
        Asker a, b;
        Ask(url, &first, a);
        Ask(url, &second, b);
        // The failure follows the same pattern as a success, with two answers for the asker that
        // started the load and one for the other, so nobody is left waiting.
        ASSERT_TRUE(RunUntil([&] { return a.answers() == 2 && b.answers() == 1; }));
        host.RunFrames(3);
        EXPECT_EQ(a.failures, 2) << "the first asker is told twice";
        EXPECT_EQ(b.failures, 1);
        const std::string failed = "Failed " + url + ": ";
        const auto entries = log->Entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
            // The text has to be longer than the fixed beginning, which means that a reason
            // follows the address.
            return e.text.starts_with(failed) && e.text.size() > failed.size();
        })) << "the line says why";
        // The failed load must leave nothing behind under its key. A request left in the list
        // would make the next asker join a load that is already over.
        EXPECT_TRUE(cache->requests().empty());
        EXPECT_FALSE(cache->resources().contains(Key{url, None}));
        EXPECT_EQ(UsersOf(url), nullptr);

        // The same address now serves a real picture. The load succeeds because the failure was
        // not remembered, and the first widget is not a user, as it did not ask again.
        server.Route("GET", path, Reply{.body = TestImages::Png(2, 2)});
        EXPECT_NE(Load(url, &second), nullptr);
        EXPECT_EQ(*UsersOf(url), (ThumbnailCache::Users{&second}));
        cache->Free(url, None, &second, nullptr, nullptr);
    }
}

TEST_F(ThumbnailCacheTest, AWriteFailureStillShowsThePicture) {
    server.Route("GET", "/a.png", Reply{.body = TestImages::Png(2, 2)});
    const std::string url = server.Url("/a.png");
    // The folder has a child, so it can be neither opened as a file nor replaced by a rename or a
    // plain remove.
    std::filesystem::create_directories(FileOf(url) / "squatter");  // a folder where the file should go
    // The picture is decoded from the downloaded bytes, so a failed write must not turn the load
    // into a failure.
    EXPECT_NE(Load(url, &Widget("widget")), nullptr);
    EXPECT_TRUE(cache->requests().empty());
    EXPECT_TRUE(std::filesystem::is_directory(FileOf(url)));
}

// A thumbnail folder that cannot be created, or whose files cannot be written: every picture is still shown,
// from memory, and the folder's failure is logged once, not once per picture.
TEST_F(ThumbnailCacheTest, PicturesAreShownFromMemoryWhenTheFolderCannotBeWritten) {
    struct Case {
        const char* name;
        // Called after the routes are set and before the first load, with the addresses whose
        // files the last case blocks.
        std::function<void(const std::vector<std::string>& urls)> spoil;
    };
    const Case cases[] = {
        {"the folder's name is taken by a file",
         [&](const auto&) { std::ofstream(folder / "thumbs") << "not a folder"; }},
        {"the data folder lies below a file",
         [&](const auto&) {
             // No directory can be created below a regular file, so the whole path to the
             // thumbnail folder fails and not just its last part.
             std::ofstream(folder / "file") << "not a folder";
             Application::State().persistentDataPath = (folder / "file" / "data").string();
         }},
        {"every write fails",
         [&](const auto& urls) {
             for (const auto& url : urls) std::filesystem::create_directories(FileOf(url) / "squatter");
         }},
    };
    // The data path belongs to the application's shared state and one case changes it. It is put
    // back before each case and once more at the end.
    const std::string data = Application::State().persistentDataPath;
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the obstacle that the case before has put there, so each case fails for its own
        // reason.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Application::State().persistentDataPath = data;
        // A new cache starts without having reported the folder, so each case expects its own
        // single line.
        cache = std::make_unique<ThumbnailCache>(1000);
        log->Clear();
        std::vector<std::string> urls;
        for (int i = 0; i < 3; ++i) {
            // The index runs on through all cases, from /memory0.png to /memory8.png, so no
            // address is used twice.
            const std::string path = "/memory" + std::to_string(index++) + ".png";
            server.Route("GET", path, Reply{.body = TestImages::Png(2, 2)});
            urls.push_back(server.Url(path));
        }
        c.spoil(urls);
        for (const auto& url : urls) EXPECT_NE(Load(url, &Widget("widget")), nullptr) << url;
        const auto texts = log->Texts();
        // Three pictures are loaded but one line is expected. The check on the total below also
        // rules out a separate line for each failed write.
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const std::string& t) { return t.starts_with("Pictures are kept in memory only"); }),
                  1)
            << testing::PrintToString(texts);
        EXPECT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
    }
    Application::State().persistentDataPath = data;
}

TEST_F(ThumbnailCacheTest, AWidgetThatLetsGoOrIsDestroyedWhileLoadingIsNotEnteredAsAUser) {
    server.Route("GET", "/a.png", Reply{.body = TestImages::Png(2, 2)});
    const std::string url = server.Url("/a.png");
    Picture& stays = Widget("stays");
    Picture& leaves = Widget("leaves");
    Asker a, b;
    Ask(url, &stays, a);
    Ask(url, &leaves, b);
    // Lets go while the picture is still loading. The load goes on for the other widget, and this
    // one must not be entered when it ends, as nothing would take it out again.
    cache->Free(url, None, &leaves, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return a.answers() == 2; }));
    EXPECT_EQ(*UsersOf(url), (ThumbnailCache::Users{&stays}));

    // Nobody left at all: the sprite is held as unused, so that eviction can take it.
    server.Route("GET", "/b.png", Reply{.body = TestImages::Png(2, 2)});
    Asker c;
    Ask(server.Url("/b.png"), &leaves, c);
    cache->Free(server.Url("/b.png"), None, &leaves, nullptr, nullptr);
    // Letting go neither stops the load nor silences the callbacks: the asker still gets both
    // answers.
    ASSERT_TRUE(RunUntil([&] { return c.answers() == 2; }));
    EXPECT_EQ(cache->freed(), (std::vector<Key>{{server.Url("/b.png"), None}}));

    // A first asker destroyed meanwhile is answered once, through its queued request, and is not entered.
    server.Route("GET", "/c.png", Reply{.body = TestImages::Png(2, 2)});
    Picture& doomed = Widget("doomed");
    Asker d;
    Ask(server.Url("/c.png"), &doomed, d);
    host.scene().Destroy(doomed.gameObject());
    ASSERT_TRUE(RunUntil([&] { return d.answers() == 1; }));
    host.RunFrames(3);
    EXPECT_EQ(d.answers(), 1);
    // The entry exists but is empty, so the sprite is held without a user. Entering the destroyed
    // widget would leave a dangling pointer in the set.
    EXPECT_EQ(*UsersOf(server.Url("/c.png")), ThumbnailCache::Users{});
    EXPECT_EQ(cache->freed(), (std::vector<Key>{{server.Url("/b.png"), None}, {server.Url("/c.png"), None}}));

    // Above the limit, a load that ends with nobody asking evicts at once: the oldest unused sprite goes first.
    cache->maxResourceCount = 2;
    server.Route("GET", "/d.png", Reply{.body = TestImages::Png(2, 2)});
    Asker e;
    Ask(server.Url("/d.png"), &leaves, e);
    cache->Free(server.Url("/d.png"), None, &leaves, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return e.answers() == 2; }));
    EXPECT_EQ(cache->resources().size(), 2u);
    EXPECT_EQ(cache->resources().count(Key{server.Url("/a.png"), None}), 1u) << "a sprite in use stays";
    EXPECT_EQ(cache->freed(), (std::vector<Key>{{server.Url("/d.png"), None}}));
}

TEST_F(ThumbnailCacheTest, EmptyAndUnknownLocations) {
    Picture& widget = Widget("widget");
    Asker asker;
    Ask("", &widget, asker);
    ASSERT_EQ(asker.sprites.size(), 1u);
    // An empty location counts as a success with no picture, and it is answered at once with a
    // single call.
    EXPECT_EQ(asker.sprites[0], nullptr);

    int calls = 0;
    cache->Free(
        "", None, &widget, [&] { ++calls; }, [&](std::exception_ptr) { ++calls; });
    // The callback form stays silent for an empty location and calls neither function, while the
    // awaited form below still has to complete or its caller would wait for ever.
    EXPECT_EQ(calls, 0);
    Task<> emptyFree = cache->Free("", None, &widget);
    EXPECT_TRUE(emptyFree.IsCompletedSuccessfully()) << "an awaited free of an empty location completes at once";

    // Freeing a key that is not held is a success too. It must not enter the key in the freed
    // list, because there would be no sprite behind it to evict.
    Task<> unknownFree = cache->Free(server.Url("/never.png"), None, &widget);
    EXPECT_TRUE(unknownFree.IsCompletedSuccessfully());
    EXPECT_TRUE(cache->freed().empty());
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_TRUE(cache->Init(nullptr).IsCompletedSuccessfully());
}

TEST(ThumbnailCacheNames, UniqueIdDropsSeparatorsAndFileNamesAreSafeAndDistinct) {
    // The slash and the dot are dropped, then an underscore and the name of the compression are
    // added.
    EXPECT_EQ((Key{"img/a1.jpg", None}.UniqueID()), "imga1jpg_None");
    EXPECT_EQ((Key{"img/a1.jpg", Low}.UniqueID()), "imga1jpg_LowQuality");

    // At most 120 characters, an underscore and 32 hex digits make 153 characters at the longest.
    // With no dot or slash allowed, an address such as the first one below cannot lead out of the
    // thumbnail folder.
    const std::regex safe("[A-Za-z0-9_-]{1,120}_[0-9a-f]{32}");
    const std::vector<std::string> locations = {
        "../../etc/passwd",
        "http://h/a/../../../x.png",
        "http://h/" + std::string(1000, 'a') + ".png",
        "http://h/" + std::string(1000, 'a') + ".jpg",
        "http://h/a b?c=d&e=\xC3\xA9#f\\g",
        // These three share one UniqueID.
        "http://h/ab.png",
        "http:/h/a/bpng",
        "http.h.a.b.png",
    };
    std::vector<std::string> names;
    for (const auto& location : locations) {
        // Eight locations in three compressions give 24 names. The two long addresses differ just
        // in their ending, beyond the first 120 characters, so their names have to differ in the
        // hex digits.
        for (auto compression : {None, TextureCompression::HighQuality, Low}) {
            const std::string name = Key{location, compression}.FileName();
            SCOPED_TRACE(location + " -> " + name);
            EXPECT_TRUE(std::regex_match(name, safe));
            names.push_back(name);
        }
    }
    // Sorting puts equal names next to each other, so looking at neighbours is enough to find a
    // duplicate.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "two keys share a file";
}

TEST_F(ThumbnailCacheTest, LocationsDifferingOnlyInSeparatorsKeepTheirOwnFiles) {
    server.Route("GET", "/x/ab.png", Reply{.body = TestImages::Png(2, 2, 1)});
    server.Route("GET", "/x.ab/png", Reply{.body = TestImages::Png(2, 2, 2)});
    const std::string first = server.Url("/x/ab.png");
    const std::string second = server.Url("/x.ab/png");
    // Both addresses lose their separators and end in the same "xabpng". If they did not share the
    // UniqueID, the rest of the test would prove nothing.
    ASSERT_EQ((Key{first, None}.UniqueID()), (Key{second, None}.UniqueID()));
    const auto one = Load(first, &Widget("one"));
    const auto two = Load(second, &Widget("two"));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // Both pictures measure 2 by 2, so the size alone could not tell them apart. With a shared
    // file the second load could pick up the first picture, which the pixels would show.
    EXPECT_EQ(two->texture()->pixels(), TestImages::Pixels(2, 2, 2));
    EXPECT_EQ(ReadFile(FileOf(first)), TestImages::Png(2, 2, 1));
    EXPECT_EQ(ReadFile(FileOf(second)), TestImages::Png(2, 2, 2));
}

TEST_F(ThumbnailCacheTest, PictureWidgetsShowCachedSprites) {
    server.Route("GET", "/a.png", Reply{.body = TestImages::Png(2, 2)});
    server.Route("GET", "/b.png", Reply{.body = TestImages::Png(3, 3)});
    // The cache is installed for all pictures at once. The destructor takes it out even when an
    // ASSERT leaves the test early, and it runs before the fixture tears down the host with its
    // widgets.
    struct Installed {
        Installed() { Picture::SetCache(std::make_shared<ThumbnailCache>(0)); }
        ~Installed() { Picture::SetCache(nullptr); }
    } installed;
    Picture& tile = Widget("tile");
    Picture& details = Widget("details");
    tile.SetPath(server.Url("/a.png"));
    details.SetPath(server.Url("/a.png"));
    ASSERT_TRUE(RunUntil([&] { return tile.sprite() && details.sprite(); }));
    EXPECT_EQ(tile.sprite(), details.sprite());
    EXPECT_EQ(server.RequestCount("/a.png"), 1);

    // With a limit of 0 a sprite goes as soon as its last widget lets go.
    const auto a = tile.sprite();
    tile.SetPath(server.Url("/b.png"));
    EXPECT_FALSE(a->IsDestroyed()) << "still shown by the other widget";
    // Destroying a widget counts as letting go, just like a new path. No frame runs before the
    // check, so the release and the eviction happen inside Destroy.
    host.scene().Destroy(details.gameObject());
    EXPECT_TRUE(a->IsDestroyed());
    // This relies on SetPath having dropped the old sprite at once. Had it stayed, the wait would
    // end immediately and the size below would still be 2 by 2.
    ASSERT_TRUE(RunUntil([&] { return tile.sprite() != nullptr; }));
    EXPECT_EQ(tile.sprite()->rect(), (Rect{0, 0, 3, 3}));
}
