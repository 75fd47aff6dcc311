// The scene drawn in a real window off screen (SDL's offscreen driver), laid out by the roles the objects
// declare: poster textures reach the GPU once per sprite and leave with it, the window's mouse and keys reach
// the widgets in the next frame's update step, list pictures are held only near the screen, the tab of the
// open screen is marked, a titled page shows its title and long texts end in an ellipsis.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/frontend/DesktopWindow.h"
#include "platform/frontend/Layout.h"
#include "platform/frontend/SceneRenderer.h"
#include "platform/frontend/WindowHost.h"
#include "platform/image/Texture.h"
#include "platform/ui/LayoutRole.h"
#include "platform/ui/Picture.h"
#include "platform/ui/View.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/Window.h"

using namespace Platform;

namespace {

// Each call makes a new 4 x 6 texture, 24 opaque pixels of one colour, so two calls give two
// textures for the renderer to upload, even for the same red.
std::shared_ptr<Sprite> SolidSprite(std::uint8_t red) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 4 * 6; ++i) rgba.insert(rgba.end(), {red, 10, 10, 255});
    auto texture = std::make_shared<Texture>(4, 6, std::move(rgba));
    return Sprite::Create(texture, Rect{0, 0, 4, 6}, Vector2{0.5f, 0.5f});
}

// Answers every ask at once with one sprite and counts who holds a picture.
class CountingCache : public PictureCache {
public:
    std::shared_ptr<Sprite> sprite = SolidSprite(220);
    // The same location may stand here more than once, one entry for each picture that asked, so
    // tests count entries rather than look for one.
    std::vector<std::string> held;  // one entry per Get not yet freed
    int gets = 0;

    // There is nothing to prepare, so the task comes back already completed.
    Task<> Init(Behaviour*) override { return CompletedTask(); }
    void Get(const std::string& location, TextureCompression, Picture*, OnSprite onSuccess, OnFailure) override {
        ++gets;
        held.push_back(location);
        if (onSuccess) onSuccess(sprite);
    }
    // The task forms of Get and Free leave `gets` and `held` alone, so the counts cover the
    // callback forms only.
    Task<std::shared_ptr<Sprite>> Get(const std::string&, TextureCompression, Picture*) override {
        return FromResult(sprite);
    }
    void Free(const std::string& location, TextureCompression, Picture*, OnFreed onSuccess, OnFailure) override {
        // Only one entry goes per call, so a location asked for twice needs two calls to leave the
        // list. A location that is not held changes nothing and is still answered as a success.
        if (const auto at = std::find(held.begin(), held.end(), location); at != held.end()) held.erase(at);
        if (onSuccess) onSuccess();
    }
    Task<> Free(const std::string&, TextureCompression, Picture*) override { return CompletedTask(); }
};

// A list item that shows a text and a picture, like a movie tile.
struct TileState : StateRecord {
    std::string text;
};
class TestTile : public ViewOf<TestTile, TileState> {
public:
    // Builds the tile's objects under `parent` and keeps plain pointers to the label and the
    // picture, which belong to the scene's objects. Render writes through both pointers, so they
    // have to be set before it runs.
    static TestTile& Create(Scene& scene, GameObject* parent) {
        GameObject& object = Declare(scene.CreateObject("Tile", parent), LayoutRole::PosterTile);
        auto& tile = object.AddComponent<TestTile>();
        tile.label = &scene.CreateObject("Text", &object).AddComponent<TextLabel>();
        GameObject& image = scene.CreateObject("Image", &object);
        image.AddComponent<Image>();
        tile.picture = &image.AddComponent<Picture>();
        // Puts off asking the cache until the tile is shown; the grid test relies on this when it
        // expects no gets right after AddMany.
        tile.picture->loadsWhenShown = true;
        object.AddComponent<Button>();
        return tile;
    }
    TextLabel* label = nullptr;
    Picture* picture = nullptr;

protected:
    // The path follows from the text, so the state "0" asks the cache for "poster/0", the location
    // the grid test counts.
    void Render() override {
        label->text = state().text;
        picture->SetPath("poster/" + state().text);
    }
};

// Runs a frame's updates: the last frame whose updates ran.
class UpdateProbe : public Behaviour {
public:
    int lastUpdate = 0;

protected:
    // A click handler that reads lastUpdate can tell whether it ran before or after this frame's
    // updates.
    void Update() override { lastUpdate = Time::frameCount(); }
};

class SceneRendererTest : public ::testing::Test {
protected:
    // The driver has to be in the environment before the DesktopWindow is made, since SDL reads it
    // when its video starts.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        host_ = std::make_unique<WindowHost>(std::make_unique<DesktopWindow>(DesktopWindow::Options{"test", 1280, 720}),
                                             Host::Options{});
        probe_ = &scene().CreateObject("Probe").AddComponent<UpdateProbe>();
    }
    void TearDown() override {
        // The host goes while the cache is still set, so a picture that lets go during the
        // teardown still finds it. The cache is static and would otherwise stay for the next test.
        host_.reset();
        Picture::SetCache(nullptr);
    }

    Scene& scene() { return host_->scene(); }
    SceneRenderer& renderer() { return host_->renderer(); }
    // SDL copies the event into its queue, so callers may change and push the same struct again;
    // it takes effect when a frame is run.
    static void Push(SDL_Event event) { SDL_PushEvent(&event); }

    // The title names both the scene object and its Window. It is set before the window opens.
    GameObject& OpenPage(const std::string& title = "Page") {
        GameObject& page = scene().CreateObject(title);
        page.AddComponent<Window>().title = title;
        page.GetComponent<Window>()->Open();
        return page;
    }

    // Three tiles in a row, two of them showing one sprite; taps are recorded with the frame they reach.
    void RowOfThree(GameObject& page) {
        GameObject& row = Declare(scene().CreateObject("Tiles", &page), LayoutRole::Row);
        shared_ = SolidSprite(200);
        own_ = SolidSprite(100);
        for (int i = 0; i < 3; ++i) {
            GameObject& tile = Declare(scene().CreateObject("Tile " + std::to_string(i), &row), LayoutRole::PosterTile);
            scene().CreateObject("Text", &tile).AddComponent<TextLabel>().text = "Tile " + std::to_string(i);
            // Tiles 0 and 1 share a sprite and tile 2 has its own: three images, but two textures
            // to upload.
            scene().CreateObject("Image", &tile).AddComponent<Image>().sprite = i < 2 ? shared_ : own_;
            tile.AddComponent<Button>().onClick.Subscribe([this, i] {
                clicked_.push_back(i);
                // Stores the frame of the click beside the last frame whose updates ran; their
                // difference shows at which point of the frame the click arrived.
                clickFrames_.emplace_back(Time::frameCount(), probe_->lastUpdate);
            });
        }
    }

    // Clicks at a place given in window pixels, with rows counted from the top. It runs three
    // frames in all, one with the button down and two after its release.
    void MoveAndClick(int x, int y) {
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
        // The press gets a frame of its own, so that the widgets see the button held before it is
        // let go.
        host_->RunFrames(1);
        button.type = SDL_MOUSEBUTTONUP;
        Push(button);
        // The first frame takes in the release and the second delivers the click in its update
        // step.
        host_->RunFrames(2);
    }

    // Scrolls down by `clicks` in each of `frames` frames, so Wheel(10, 30) turns the wheel 300
    // clicks. SDL counts a turn towards the user as negative, hence the minus sign. The pointer is
    // put back at the left edge, halfway down the window, before each turn.
    void Wheel(int clicks, int frames) {
        for (int i = 0; i < frames; ++i) {
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.x = 8;
            motion.motion.y = 360;
            Push(motion);
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.y = -clicks;
            Push(wheel);
            host_->RunFrames(1);
        }
    }

    // Pixels of the accent colour in the band under the tab bar's buttons, right of the name on its left.
    std::pair<int, int> MarkedColumns() {
        const WindowPixels pixels = host_->window().ReadLastFrame();
        // These starting values are the answer when no pixel matches: first is then the width and
        // last is -1. Callers test first <= last before they use the columns.
        int first = pixels.width, last = -1;
        for (int y = 40; y < static_cast<int>(TabBarHeight); ++y) {
            for (int x = 260; x < pixels.width; ++x) {
                // Four bytes per pixel, row after row: with a width of 1280, column 260 of row 40
                // starts at byte (40 * 1280 + 260) * 4 = 205840.
                const auto* p = &pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
                if (p[0] > 200 && p[1] < 40 && p[2] < 50) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return {first, last};
    }

    // Light pixels in rows [top, bottom) of the window.
    int LightPixels(int top, int bottom) {
        const WindowPixels pixels = host_->window().ReadLastFrame();
        int light = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                const auto* p = &pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
                // All three channels have to be high, so white and light grey count, while the
                // accent colour, with its low green and blue, does not.
                if (p[0] > 180 && p[1] > 180 && p[2] > 180) ++light;
            }
        }
        return light;
    }

    std::unique_ptr<WindowHost> host_;
    // Owned by the scene, so it is valid only as long as host_ is.
    UpdateProbe* probe_ = nullptr;
    std::shared_ptr<Sprite> shared_, own_;
    std::vector<int> clicked_;
    // The frame of each click, then the last frame whose updates had run by then.
    std::vector<std::pair<int, int>> clickFrames_;
};

TEST_F(SceneRendererTest, EachSpriteIsUploadedOnceAndFreedWithIt) {
    RowOfThree(OpenPage());
    host_->RunFrames(5);
    EXPECT_EQ(renderer().TextureUploads(), 2);
    EXPECT_EQ(renderer().TextureCount(), 2u);

    // Destroying is enough although own_ and the third tile still hold the sprite. The unchanged
    // upload count below shows that the tile does not bring the texture back.
    own_->Destroy();
    host_->RunFrames(2);
    EXPECT_EQ(renderer().TextureCount(), 1u);
    EXPECT_EQ(renderer().TextureUploads(), 2);

    // A sprite nobody holds any more goes too.
    for (GameObject* object : scene().Objects()) {
        if (auto* image = object->GetComponent<Image>()) image->sprite.reset();
    }
    // The fixture's own pointer has to go as well as the images'; either one would keep the sprite
    // alive and its texture on the GPU.
    shared_.reset();
    host_->RunFrames(2);
    EXPECT_EQ(renderer().TextureCount(), 0u);
}

TEST_F(SceneRendererTest, MouseAndKeysReachTheWidgetsInTheNextUpdateStep) {
    RowOfThree(OpenPage());
    host_->RunFrames(2);
    // The middle of the second tile.
    const int x = static_cast<int>(PagePadding + PosterWidth + TileSpacing + PosterWidth / 2);
    const int y = static_cast<int>(20 + PosterHeight / 2);
    MoveAndClick(x, y);
    EXPECT_EQ(clicked_, std::vector<int>{1});
    // Delivered in a frame's update step, before that frame's updates: not from inside the drawing, which
    // follows the updates of the frame before.
    ASSERT_EQ(clickFrames_.size(), 1u);
    // A click delivered in frame 7 before its updates finds the probe still at 6. Delivered while
    // frame 7 is drawn, it would find 7 and the two numbers would be equal.
    EXPECT_EQ(clickFrames_[0].second, clickFrames_[0].first - 1);
    // The engine sees the pointer in its 1920 x 1080 screen, origin at the bottom left.
    EXPECT_NEAR(Input::mousePosition().x, x * 1.5f, 0.01f);
    // The factor 1.5 is 1920 / 1280 and also 1080 / 720. Window rows count down and engine rows
    // up, so row 200 becomes (720 - 200) * 1.5 = 780.
    EXPECT_NEAR(Input::mousePosition().y, (720 - y) * 1.5f, 0.01f);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    bool backSeen = false;
    // The flag keeps its value once set, so a key that is down for a single frame is not missed by
    // the check after the run.
    host_->RunUntil([&] { return backSeen = backSeen || Input::GetKeyDown(KeyCode::Escape); }, 3);
    EXPECT_TRUE(backSeen);
}

TEST_F(SceneRendererTest, ListPicturesAreHeldOnlyNearTheScreenAndTilesMadeAsTheGridScrolls) {
    auto cache = std::make_shared<CountingCache>();
    Picture::SetCache(cache);
    GameObject& page = OpenPage();
    auto& scroll = page.AddComponent<ScrollRect>();
    GameObject& grid = Declare(scene().CreateObject("Grid", &page), LayoutRole::Grid);
    GameObject& templates = scene().CreateObject("Templates", &page);
    // The template is a real tile in the scene; its inactive parent keeps it off the page.
    templates.SetActive(false);
    const TestTile& tileTemplate = TestTile::Create(scene(), &templates);
    auto& list = ListView<TileState>::For(grid);
    list.SetTemplate(&tileTemplate);
    // Set before AddMany, so that 600 states make 40 views at first and the rest wait for the
    // scrolling.
    list.LimitViews(40);
    std::vector<TileState> states(600);
    for (std::size_t i = 0; i < states.size(); ++i) states[i].text = std::to_string(i);
    list.AddMany(states);
    EXPECT_EQ(list.Items().size(), 40u);
    EXPECT_EQ(cache->gets, 0) << "nothing is asked before it is near the screen";

    host_->RunFrames(3);
    // 7 columns; the rows on screen and within a screen below it.
    const std::size_t nearFirst = cache->held.size();
    // The bounds are rows of 7: more than 14 pictures and fewer than 84, which leaves room for
    // changes in tile size but not for holding the whole list.
    EXPECT_GT(nearFirst, 7u * 2);
    EXPECT_LT(nearFirst, 7u * 12);
    EXPECT_EQ(renderer().ShownPictureCount(), nearFirst);
    EXPECT_GE(list.Items().size(), nearFirst) << "tiles are made for the rows near the screen";
    EXPECT_LT(list.Items().size(), states.size());
    // Exactly one entry after three frames: a picture that stays near the screen is not asked for
    // again in each frame.
    EXPECT_EQ(std::count(cache->held.begin(), cache->held.end(), "poster/0"), 1);

    // Far down the grid: the first pictures are let go, those near the new place asked, more tiles made.
    Wheel(10, 30);
    EXPECT_LT(scroll.verticalNormalizedPosition, 1.0f) << "the user's scroll reaches the tree in an update";
    EXPECT_EQ(std::count(cache->held.begin(), cache->held.end(), "poster/0"), 0);
    // Two rows more are allowed than at the top of the grid, since there are now rows above the
    // screen that may be near it too.
    EXPECT_LT(cache->held.size(), 7u * 14) << "only pictures near the screen are held";
    EXPECT_GT(list.Items().size(), nearFirst + 7 * 4);
    // The count of gets never goes down, so a higher number means new pictures were asked for,
    // whatever was freed meanwhile.
    EXPECT_GT(cache->gets, static_cast<int>(nearFirst));

    // A page that closes lets go of every picture.
    page.GetComponent<Window>()->Close();
    // Closing leaves the page and its tiles in the scene; the pictures are let go in the frames
    // that follow.
    host_->RunFrames(2);
    EXPECT_TRUE(cache->held.empty());
}

TEST_F(SceneRendererTest, AColumnMakesItsViewsAsItsEndComesNear) {
    GameObject& page = OpenPage();
    page.AddComponent<ScrollRect>();
    GameObject& column = Declare(scene().CreateObject("Rows", &page), LayoutRole::Column);
    GameObject& templates = scene().CreateObject("Templates", &page);
    templates.SetActive(false);
    auto& list = ListView<TileState>::For(column);
    list.SetTemplate(&TestTile::Create(scene(), &templates));
    // Two views do not fill the screen, so the list has to make more without any scrolling.
    list.LimitViews(2);
    list.AddMany(std::vector<TileState>(30));
    // Ten frames give the list time to grow in steps until its end is far enough below the screen.
    host_->RunFrames(10);
    const std::size_t made = list.Items().size();
    EXPECT_GT(made, 2u) << "the end was on screen";
    EXPECT_LT(made, 12u) << "views far below the screen wait";
    Wheel(10, 20);
    EXPECT_GT(list.Items().size(), made);
}

TEST_F(SceneRendererTest, TheTabOfTheOpenScreenIsMarked) {
    GameObject& bar = Declare(scene().CreateObject("Bar"), LayoutRole::TabBar);
    bar.AddComponent<Window>().isPage = false;
    bar.GetComponent<Window>()->Open();
    std::vector<Window*> screens;
    for (const char* name : {"First", "Second"}) {
        Window& screen = scene().CreateObject(name).AddComponent<Window>();
        screens.push_back(&screen);
        GameObject& tab = Declare(scene().CreateObject(std::string(name) + "Tab", &bar), LayoutRole::Tab, name);
        // Links the tab to the screen whose opening marks it. Declare has put the Layout on the
        // object, so it can be fetched here without a check.
        tab.GetComponent<Layout>()->target = &screen;
        tab.AddComponent<Button>();
    }
    screens[0]->Open();
    host_->RunFrames(2);
    const auto first = MarkedColumns();
    ASSERT_LE(first.first, first.second) << "no tab is marked";
    screens[0]->Close();
    screens[1]->Open();
    host_->RunFrames(2);
    const auto second = MarkedColumns();
    ASSERT_LE(second.first, second.second) << "no tab is marked";
    // The second mark has to begin right of where the first one ended. If the first tab stayed
    // marked, the leftmost column would not move and this would fail.
    EXPECT_GT(second.first, first.second) << "the mark moved to the second tab";
}

TEST_F(SceneRendererTest, ATitledPageShowsItsWindowTitle) {
    GameObject& page = OpenPage("Film-Noir");
    host_->RunFrames(10);  // faded in
    // The Window already has its title here; without the TitledPage role no light pixel may appear
    // in the top 60 rows. The fade has to be over first, or a title still too dark would pass
    // unnoticed.
    EXPECT_EQ(LightPixels(0, 60), 0) << "an untitled page shows nothing";
    Declare(page, LayoutRole::TitledPage);
    host_->RunFrames(1);
    EXPECT_GT(LightPixels(0, 60), 50) << "no title drawn";
}

TEST_F(SceneRendererTest, LongTextsEndInAnEllipsisCutBetweenCharacters) {
    host_->RunFrames(1);
    ImFont* font = host_->window().fonts().regular;
    // Measuring at the font's own size keeps the glyph widths unscaled.
    const float size = font->FontSize;
    EXPECT_EQ(FitLine(font, size, "Short", 200), "Short");
    struct Case {
        const char* name;
        std::string text;
    };
    // In the second text each accented letter takes two bytes, so a cut by bytes could split one.
    // Its last letter is written \x65 because a plain e after \xa9 would be read as one more hex
    // digit of that escape.
    const Case cases[] = {
        {"latin", "The Extraordinarily Long Voyage of the Midnight Lighthouse Keeper"},
        {"two-byte letters", "\xc3\x89t\xc3\xa9 \xc3\xa0 la campagne \xc3\xa9ternelle et ensoleill\xc3\xa9\x65"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = FitLine(font, size, c.text, 150);
        // Fatal, because the checks below index c.text at the length of the kept part, which is
        // inside the text only if the line is shorter.
        ASSERT_LT(line.size(), c.text.size());
        EXPECT_TRUE(line.ends_with("\xe2\x80\xa6") || line.ends_with("...")) << line;
        EXPECT_LE(font->CalcTextSizeA(size, 1e9f, 0, line.c_str()).x, 150.0f);
        // Takes off the ellipsis in whichever form it came, the single character U+2026 or three
        // dots, and leaves the part taken from the text.
        const std::string kept = line.substr(0, line.rfind(line.ends_with("...") ? "..." : "\xe2\x80\xa6"));
        EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0) << "the text is cut, not changed";
        // UTF-8 continuation bytes have 10 as their top bits. For a letter stored as C3 A9, a cut
        // in its middle leaves A9 next, and A9 & C0 is 80; a cut before it leaves C3, which gives
        // C0 and passes.
        EXPECT_NE(static_cast<unsigned char>(c.text[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
    }
    const auto lines = FitTwoLines(font, size, cases[0].text, 150);
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only there, so this asks whether the text
    // starts with the first line.
    EXPECT_EQ(cases[0].text.rfind(lines[0], 0), 0u);
    EXPECT_TRUE(lines[1].ends_with("\xe2\x80\xa6") || lines[1].ends_with("..."));
}

}  // namespace
