// The scene drawn in a real window off screen (SDL's offscreen driver): poster textures reach the GPU once per
// sprite and leave with it, and the window's mouse and keys reach the widgets and the engine's input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Input.h"
#include "platform/frontend/DesktopWindow.h"
#include "platform/frontend/Layout.h"
#include "platform/frontend/SceneRenderer.h"
#include "platform/image/Texture.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/Window.h"

using namespace Platform;

namespace {

std::shared_ptr<Sprite> SolidSprite(std::uint8_t red) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 4 * 6; ++i) rgba.insert(rgba.end(), {red, 10, 10, 255});
    auto texture = std::make_shared<Texture>(4, 6, std::move(rgba));
    return Sprite::Create(texture, Rect{0, 0, 4, 6}, Vector2{0.5f, 0.5f});
}

class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window_ = std::make_unique<DesktopWindow>(DesktopWindow::Options{"test", 1280, 720});
        HeadlessHost::Options options;
        options.beforeFrame = [this] { window_->BeginFrame(); };
        options.afterFrame = [this] {
            renderer_->Draw();
            window_->EndFrame();
        };
        host_ = std::make_unique<HeadlessHost>(options);
        renderer_ = std::make_unique<SceneRenderer>(host_->scene(), window_->fonts());

        Scene& scene = host_->scene();
        GameObject& page = scene.CreateObject("Home");
        page.AddComponent<Window>().Open();
        GameObject& row = scene.CreateObject("Tiles", &page);
        shared_ = SolidSprite(200);
        own_ = SolidSprite(100);
        for (int i = 0; i < 3; ++i) {
            GameObject& tile = scene.CreateObject("Tile " + std::to_string(i), &row);
            scene.CreateObject("Text", &tile).AddComponent<TextLabel>().text = "Tile " + std::to_string(i);
            scene.CreateObject("Image", &tile).AddComponent<Image>().sprite = i < 2 ? shared_ : own_;
            tile.AddComponent<Button>().onClick.Subscribe([this, i] { clicked_.push_back(i); });
        }
    }
    void TearDown() override {
        renderer_.reset();
        host_.reset();
        window_.reset();
    }

    static void Push(SDL_Event event) { SDL_PushEvent(&event); }

    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::shared_ptr<Sprite> shared_, own_;
    std::vector<int> clicked_;
};

TEST_F(SceneRendererTest, EachSpriteIsUploadedOnceAndFreedWithIt) {
    host_->RunFrames(5);
    EXPECT_EQ(renderer_->TextureUploads(), 2);
    EXPECT_EQ(renderer_->TextureCount(), 2u);

    own_->Destroy();
    host_->RunFrames(2);
    EXPECT_EQ(renderer_->TextureCount(), 1u);
    EXPECT_EQ(renderer_->TextureUploads(), 2);

    // A sprite nobody holds any more goes too.
    for (GameObject* object : host_->scene().Objects()) {
        if (auto* image = object->GetComponent<Image>()) image->sprite.reset();
    }
    shared_.reset();
    host_->RunFrames(2);
    EXPECT_EQ(renderer_->TextureCount(), 0u);
}

TEST_F(SceneRendererTest, MouseAndKeysReachTheWidgetsAndTheEngine) {
    host_->RunFrames(2);
    // The middle of the second tile.
    const int x = static_cast<int>(PagePadding + PosterWidth + TileSpacing + PosterWidth / 2);
    const int y = static_cast<int>(20 + PosterHeight / 2);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    Push(motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = x;
    button.button.y = y;
    button.button.clicks = 1;
    Push(button);
    host_->RunFrames(1);
    button.type = SDL_MOUSEBUTTONUP;
    Push(button);
    host_->RunFrames(2);
    EXPECT_EQ(clicked_, std::vector<int>{1});
    // The engine sees the pointer in its 1920 x 1080 screen, origin at the bottom left.
    EXPECT_NEAR(Input::mousePosition().x, x * 1.5f, 0.01f);
    EXPECT_NEAR(Input::mousePosition().y, (720 - y) * 1.5f, 0.01f);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    bool backSeen = false;
    host_->RunUntil([&] { return backSeen = backSeen || Input::GetKeyDown(KeyCode::Escape); }, 3);
    EXPECT_TRUE(backSeen);
}

}  // namespace
