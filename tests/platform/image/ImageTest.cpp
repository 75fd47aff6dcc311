// Decoding PNG and JPEG bytes into textures, off the main thread and back; compression; sprites; destroying.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/engine/HeadlessHost.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/Texture.h"
#include "tests/platform/image/TestImages.h"

using namespace Platform;

namespace {

// Runs frames until `done` holds; the pool thread needs real time, so this spins rather than counting frames.
bool RunUntil(HeadlessHost& host, const std::function<bool()>& done) {
    // The limit turns an answer that never comes into a false result instead of a test that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is checked before each frame, so no frame runs if it already holds.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        host.RunFrames(1);
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TEST(DecodeImage, PngKeepsEveryPixel) {
    const auto pixels = TestImages::Pixels(5, 3);
    const DecodedImage image = DecodeImage(TestImages::Bytes(TestImages::Png(5, 3, pixels)));
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    // PNG is lossless, so the bytes are compared exactly, alpha included.
    EXPECT_EQ(image.rgba, pixels);
}

TEST(DecodeImage, JpegGivesItsSizeAndNearlyItsColours) {
    const auto pixels = TestImages::Pixels(8, 8);
    const DecodedImage image = DecodeImage(TestImages::Bytes(TestImages::Jpeg(8, 8)));
    // These are fatal because the checks below read single bytes, which a shorter buffer would not
    // have.
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 8);
    ASSERT_EQ(image.rgba.size(), pixels.size());
    // JPEG has no alpha: it comes back opaque. The colour of a smooth gradient survives within a few steps.
    EXPECT_EQ(image.rgba[3], 255);
    // Byte 36 is the red of pixel 9, which is column 1 of row 1 in an image 8 wide.
    EXPECT_NEAR(image.rgba[4 * 9], pixels[4 * 9], 16);
}

TEST(DecodeImage, RefusesWhatIsNoImage) {
    const std::string png = TestImages::Png(6, 6);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The last two start as a real PNG does, so a decoder that looks only at the 8-byte signature
    // would accept them.
    const Case cases[] = {
        {"empty", ""},
        {"text", "<html>not found</html>"},
        {"signature only", png.substr(0, 8)},
        {"cut in half", png.substr(0, png.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(DecodeImage(TestImages::Bytes(c.bytes)), ImageDecodeError);
    }
}

TEST(DecodeImageAsync, DecodesOffTheMainThreadAndAnswersOnIt) {
    HeadlessHost host;
    const auto mainThread = std::this_thread::get_id();
    std::shared_ptr<Texture> texture;
    std::thread::id answeredOn;
    DecodeImageAsync(
        TestImages::Bytes(TestImages::Png(4, 2)),
        [&](std::shared_ptr<Texture> decoded) {
            // A filled `texture` is what the loop below waits for, so the thread is noted first.
            // Both variables are captured by reference and have to outlive the answer.
            answeredOn = std::this_thread::get_id();
            texture = std::move(decoded);
        },
        [](std::exception_ptr) { ADD_FAILURE() << "decoding failed"; });
    // No frame has run since the call, so an answer here could only have come from inside it.
    EXPECT_EQ(texture, nullptr) << "answered inside the call";
    ASSERT_TRUE(RunUntil(host, [&] { return texture != nullptr; }));
    EXPECT_EQ(answeredOn, mainThread);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->pixels(), TestImages::Pixels(4, 2));
}

TEST(DecodeImageAsync, TaskFailsForBadBytes) {
    HeadlessHost host;
    Task<std::shared_ptr<Texture>> good = DecodeImageAsync(TestImages::Bytes(TestImages::Png(2, 2)));
    // Both tasks are under way before the first frame runs, so the bad bytes are also shown not to
    // disturb the good decode.
    Task<std::shared_ptr<Texture>> bad = DecodeImageAsync(TestImages::Bytes("GIF? no"));
    ASSERT_TRUE(RunUntil(host, [&] { return good.IsCompleted() && bad.IsCompleted(); }));
    EXPECT_EQ(good.GetResult()->width(), 2);
    // The error from the decoding is kept in the task and thrown here, where the result is asked
    // for.
    EXPECT_THROW(bad.GetResult(), ImageDecodeError);
}

TEST(DecodeImageAsync, NeedsARunningFrameLoop) {
    // No host exists in this test. The task comes back already failed, rather than waiting for
    // frames that nobody runs.
    Task<std::shared_ptr<Texture>> task = DecodeImageAsync(TestImages::Bytes(TestImages::Png(2, 2)));
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_THROW(task.GetResult(), std::logic_error);
}

TEST(Compress, HighQualityKeepsTheSizeAndQuantisesColourTo565) {
    // 100 is between levels of 5 and of 6 bits; 0 and 255 are levels of both.
    Texture texture(2, 1, {100, 100, 100, 77, 0, 255, 255, 1});
    Compress(texture, CompressionQuality::High);
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.height(), 1);
    // In 5 bits 100 becomes level 12 of 31, which widens to 99; in 6 bits it becomes level 25 of
    // 63, which widens to 101. The alphas 77 and 1 pass through unchanged.
    EXPECT_EQ(texture.pixels(), (std::vector<std::uint8_t>{99, 101, 99, 77, 0, 255, 255, 1}));
}

TEST(Compress, LowQualityHalvesTheSizeAveragingBlocks) {
    // 3 x 2: the left output pixel averages a 2 x 2 block, the right one the odd column's 2 pixels. Alpha is
    // not quantised, so it shows the averages exactly.
    std::vector<std::uint8_t> rgba;
    // The alphas form the rows 10 20 50 and 30 40 70. The left block gives (10 + 20 + 30 + 40) / 4
    // = 25 and the odd column (50 + 70) / 2 = 60.
    for (std::uint8_t alpha : {10, 20, 50, 30, 40, 70}) rgba.insert(rgba.end(), {0, 0, 0, alpha});
    Texture texture(3, 2, rgba);
    Compress(texture, CompressionQuality::Low);
    // The odd width is rounded up, 3 to 2, so the last column is not lost.
    ASSERT_EQ(texture.width(), 2);
    ASSERT_EQ(texture.height(), 1);
    EXPECT_EQ(texture.pixels()[3], 25);
    EXPECT_EQ(texture.pixels()[7], 60);
}

TEST(SpriteAndTexture, DestroyFreesWhatTheyHold) {
    auto texture = std::make_shared<Texture>(4, 4, TestImages::Pixels(4, 4));
    auto sprite = Sprite::Create(texture, Rect{0, 0, 4, 4}, Vector2{0.5f, 0.5f});
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 4, 4}));
    EXPECT_EQ(sprite->pivot(), (Vector2{0.5f, 0.5f}));

    sprite->Destroy();
    EXPECT_TRUE(sprite->IsDestroyed());
    EXPECT_EQ(sprite->texture(), nullptr);
    // The one owner left is the local variable; a higher count would mean that destroying the
    // sprite had not released its share.
    EXPECT_EQ(texture.use_count(), 1) << "the sprite still holds its texture";
    EXPECT_FALSE(texture->IsDestroyed()) << "others may still show the texture";

    texture->Destroy();
    EXPECT_TRUE(texture->IsDestroyed());
    EXPECT_EQ(texture->width(), 0);
    EXPECT_TRUE(texture->pixels().empty());
    // Clearing a vector empties it but keeps its memory; a capacity of 0 shows that the memory was
    // given back, even while the Texture object itself lives on.
    EXPECT_EQ(texture->pixels().capacity(), 0u);
}
