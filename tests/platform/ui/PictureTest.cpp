// The picture widget against a cache that records what it is asked and answers when the test says so.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/ui/Picture.h"
#include "platform/ui/PictureCache.h"
#include "platform/ui/Widgets.h"

using namespace Platform;

namespace {

// Logs Get and Free calls in order. With `answer` set a Get completes inside the call; otherwise
// its callbacks wait in `pending` until a test runs them, which is how late and out-of-order
// answers are produced.
class RecordingCache : public PictureCache {
public:
    struct Call {
        std::string op;
        std::string location;
        TextureCompression compression;
        // Compared by address and not followed, so a logged call can still be checked after its
        // widget is destroyed.
        Picture* instance;
        bool operator==(const Call&) const = default;
    };
    struct Pending {
        OnSprite onSuccess;
        OnFailure onFailure;
    };

    std::vector<Call> calls;
    // Running a callback does not remove its entry, so indexes keep the order of the Gets and one
    // entry can be answered more than once.
    std::vector<Pending> pending;    // Gets not answered yet
    std::shared_ptr<Sprite> answer;  // when set, Get answers with it at once

    Task<> Init(Behaviour*) override { return CompletedTask(); }
    void Get(const std::string& location, TextureCompression compression, Picture* instance, OnSprite onSuccess,
             OnFailure onFailure) override {
        // Logged before the answer is given, so calls made from inside the callback come after
        // this one in the list.
        calls.push_back({"Get", location, compression, instance});
        if (answer) {
            onSuccess(answer);
        } else {
            pending.push_back({std::move(onSuccess), std::move(onFailure)});
        }
    }
    Task<std::shared_ptr<Sprite>> Get(const std::string&, TextureCompression, Picture*) override {
        // Marks the test as failed but still returns a finished task, so a caller awaiting it
        // would not hang.
        ADD_FAILURE() << "the widget uses the callback form";
        return FromResult(std::shared_ptr<Sprite>());
    }
    void Free(const std::string& location, TextureCompression compression, Picture* instance, OnFreed onSuccess,
              OnFailure) override {
        calls.push_back({"Free", location, compression, instance});
        if (onSuccess) onSuccess();
    }
    Task<> Free(const std::string&, TextureCompression, Picture*) override {
        ADD_FAILURE() << "the widget uses the callback form";
        return CompletedTask();
    }
};

std::shared_ptr<Sprite> MakeSprite() {
    // One pixel of four bytes. Each call builds its own texture and sprite, so comparing pointers
    // tells one answer from another.
    auto texture = std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{1, 2, 3, 4});
    return Sprite::Create(texture, Rect{0, 0, 1, 1}, Vector2{0.5f, 0.5f});
}

// Members are built in declaration order, which the references rely on: the scene comes before the
// object, and the object before its components.
struct PictureTest : ::testing::Test {
    Scene scene;
    std::shared_ptr<RecordingCache> cache = std::make_shared<RecordingCache>();
    GameObject& object = scene.CreateObject("Tile");
    Image& image = object.AddComponent<Image>();
    Picture& picture = object.AddComponent<Picture>();

    PictureTest() { Picture::SetCache(cache); }
    // The cache is static and so shared by all pictures. This body runs before the members are
    // destroyed, so it is cleared before the scene goes and does not carry over into the next
    // test.
    ~PictureTest() override { Picture::SetCache(nullptr); }

    using Call = RecordingCache::Call;
    static constexpr auto None = TextureCompression::None;
    static constexpr auto Low = TextureCompression::LowQuality;
};

}  // namespace

TEST_F(PictureTest, PathChangesFreeTheOldPictureBeforeGettingTheNew) {
    cache->answer = MakeSprite();
    // Set before the path, because SetPath is what sends the request.
    picture.compression = Low;
    picture.SetPath("a");
    EXPECT_EQ(picture.sprite(), cache->answer);
    EXPECT_EQ(image.sprite, cache->answer);

    // The old picture is freed under the compression it was asked with.
    picture.compression = None;
    picture.SetPath("b");
    picture.SetPath("b");  // unchanged: nothing to do
    // Refresh asks again even though the path is the same, giving the second Free and Get of "b";
    // the empty path then only frees.
    picture.Refresh();
    picture.SetPath("");
    EXPECT_EQ(picture.sprite(), nullptr);
    EXPECT_EQ(image.sprite, nullptr);
    EXPECT_EQ(cache->calls, (std::vector<Call>{{"Get", "a", Low, &picture},
                                               {"Free", "a", Low, &picture},
                                               {"Get", "b", None, &picture},
                                               {"Free", "b", None, &picture},
                                               {"Get", "b", None, &picture},
                                               {"Free", "b", None, &picture}}));
}

TEST_F(PictureTest, AnswersForAnEarlierPathAreDropped) {
    picture.SetPath("a");
    picture.SetPath("b");
    // Leaving "a" does not withdraw its callbacks, so both answers can still arrive: index 0
    // belongs to "a" and index 1 to "b".
    ASSERT_EQ(cache->pending.size(), 2u);
    EXPECT_TRUE(picture.IsLoading());
    cache->pending[0].onSuccess(MakeSprite());
    EXPECT_EQ(picture.sprite(), nullptr);
    // The dropped answer must not end the loading state either, as "b" is still outstanding.
    EXPECT_TRUE(picture.IsLoading());
    auto b = MakeSprite();
    cache->pending[1].onSuccess(b);
    cache->pending[1].onSuccess(b);  // caches may answer an asker twice
    EXPECT_EQ(picture.sprite(), b);
    EXPECT_FALSE(picture.IsLoading());
}

TEST_F(PictureTest, AFailureShowsNothingAndLeavesNothingToFree) {
    picture.SetPath("a");
    ASSERT_EQ(cache->pending.size(), 1u);
    cache->pending[0].onFailure(std::make_exception_ptr(std::runtime_error("404")));
    EXPECT_EQ(picture.sprite(), nullptr);
    EXPECT_FALSE(picture.IsLoading());
    ASSERT_TRUE(picture.error());
    // The error belongs to the old path and is cleared as soon as a new one is set, before "b" is
    // answered. The log has no Free for "a": a failed Get gave the widget nothing to hand back.
    picture.SetPath("b");
    EXPECT_FALSE(picture.error());
    EXPECT_EQ(cache->calls, (std::vector<Call>{{"Get", "a", None, &picture}, {"Get", "b", None, &picture}}));
}

TEST_F(PictureTest, DestroyingTheWidgetFreesItsPictureAndIgnoresLateAnswers) {
    picture.SetPath("a");
    // The callbacks are copied out so that they can be run after the widget is gone.
    RecordingCache::Pending late = cache->pending.at(0);
    // Keeps the address for the comparison below; once the object is destroyed, the pointer may be
    // compared but not followed.
    Picture* gone = &picture;
    scene.Destroy(object);
    // The request had not been answered yet, and is freed all the same.
    EXPECT_EQ(cache->calls.back(), (Call{"Free", "a", None, gone}));
    late.onSuccess(MakeSprite());  // the widget is gone: must not be touched
}

TEST_F(PictureTest, WithoutACacheNothingLoadsUntilARefreshAfterInstalling) {
    Picture::SetCache(nullptr);
    picture.SetPath("a");
    EXPECT_EQ(picture.sprite(), nullptr);
    EXPECT_FALSE(picture.IsLoading());
    // Installing a cache starts no load by itself: the log below holds one Get, which comes from
    // Refresh. It holds no Free either, since nothing had been asked for while there was no cache.
    Picture::SetCache(cache);
    cache->answer = MakeSprite();
    picture.Refresh();
    EXPECT_EQ(cache->calls, (std::vector<Call>{{"Get", "a", None, &picture}}));
    EXPECT_EQ(picture.sprite(), cache->answer);
}

// A list's picture, while a front end reports what is near the screen, is held only while it is near: the cache
// can then evict what scrolled away. Without such reports (headless) it loads at once, as any picture.
TEST_F(PictureTest, AListPictureIsAskedForOnlyWhileItIsNearTheScreen) {
    picture.loadsWhenShown = true;
    picture.SetPath("a");
    EXPECT_EQ(cache->calls, (std::vector<Call>{{"Get", "a", None, &picture}})) << "headless: at once";
    picture.SetPath("");
    // Drops the record of the headless part, so that index 0 and the list checked at the end start
    // with "b".
    cache->calls.clear();
    cache->pending.clear();

    // From here on the picture waits for SetShown(true). Neither a new path nor a Refresh may
    // reach the cache before that.
    Picture::SetShowingReported(true);
    picture.SetPath("b");
    picture.Refresh();
    EXPECT_TRUE(cache->calls.empty()) << "not near the screen yet";
    picture.SetShown(true);
    ASSERT_EQ(cache->pending.size(), 1u);
    // Hiding gives the request back at once, answered or not, so the answer that follows belongs
    // to nothing the widget still wants.
    picture.SetShown(false);  // scrolled away before its picture came
    cache->pending[0].onSuccess(MakeSprite());
    EXPECT_EQ(picture.sprite(), nullptr) << "a late answer is not shown";
    cache->answer = MakeSprite();
    // Showing it again sends a new Get instead of reusing the late answer.
    picture.SetShown(true);
    EXPECT_EQ(picture.sprite(), cache->answer);
    picture.SetShown(false);
    EXPECT_EQ(picture.sprite(), nullptr);
    EXPECT_EQ(picture.path(), "b") << "the path stays for the next time it is near";
    // Two rounds of being shown and hidden, each a Get paired with a Free, so the cache is left
    // holding nothing for this widget.
    EXPECT_EQ(cache->calls, (std::vector<Call>{{"Get", "b", None, &picture},
                                               {"Free", "b", None, &picture},
                                               {"Get", "b", None, &picture},
                                               {"Free", "b", None, &picture}}));
    // The setting is static and would otherwise make list pictures in later tests wait as well.
    Picture::SetShowingReported(false);
}

TEST(TextureCompressionNames, AreTheEnumeratorNames) {
    EXPECT_EQ(ToString(TextureCompression::None), "None");
    EXPECT_EQ(ToString(TextureCompression::HighQuality), "HighQuality");
    EXPECT_EQ(ToString(TextureCompression::LowQuality), "LowQuality");
}
