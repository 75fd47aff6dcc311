// Text in scripts other than Latin, drawn in a real window off screen (SDL's offscreen driver): each line is
// drawn alone and its pixels compared with those of other lines, so that a glyph drawn as the fallback shows.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/DesktopWindow.h"
#include "platform/frontend/GlyphAtlas.h"

using namespace Platform;

namespace {

class GlyphAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window_ = std::make_unique<DesktopWindow>(DesktopWindow::Options{"test", 640, 120});
    }

    // The pixels of a frame that shows `text` alone, in the regular font.
    std::vector<std::uint8_t> Drawn(const std::string& text) {
        window_->BeginFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({640, 120});
        ImGui::Begin("text", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ImGui::SetCursorPos({10, 10});
        ImGui::TextUnformatted(text.c_str());
        ImGui::End();
        window_->EndFrame();
        return window_->ReadLastFrame().rgba;
    }

    std::unique_ptr<DesktopWindow> window_;
};

TEST_F(GlyphAtlasTest, TextOfEveryScriptIsDrawnWithItsOwnGlyphs) {
    struct Case {
        const char* text;
        const char* asFallback;  // the same count of '?'
    };
    const Case cases[] = {
        {"Туман над пристанью", "????? ??? ?????????"},  // Cyrillic
        {"Ομίχλη", "??????"},                            // Greek
        {"ضباب", "????"},                                // Arabic
        {"東京物語", "????"},                            // CJK, from the fallback font
        {"안개", "??"},                                  // Hangul
    };
    for (const auto& c : cases) window_->AddGlyphs(c.text);
    Drawn("");  // the atlas is built again before this frame
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(Drawn(c.text), Drawn(c.asFallback));
        EXPECT_NE(Drawn(c.text), Drawn("")) << "nothing drawn";
    }
    EXPECT_TRUE(window_->glyphs().Draws(U'東'));
    EXPECT_TRUE(window_->glyphs().Draws(U'Т'));
    // A font small enough to upload on any driver, for a catalogue's worth of scripts.
    EXPECT_LE(window_->glyphs().TextureWidth(), 4096);
    EXPECT_LE(window_->glyphs().TextureHeight(), 4096);
}

TEST_F(GlyphAtlasTest, AGlyphNoFontHasIsDrawnAsABox) {
    // Unassigned, outside the 16-bit plane, invalid UTF-8, and a replacement character in the text itself.
    const char* missing[] = {"\u0378", "\U0001F3AC", "\xC3", "\uFFFD"};
    for (const char* text : missing) window_->AddGlyphs(text);
    Drawn("");
    const auto box = Drawn("\u25A1");
    const auto question = Drawn("?");
    for (const char* text : missing) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(Drawn(text), box);
        EXPECT_NE(Drawn(text), question);
    }
}

// Prose (synopses) needs its glyphs in the regular font only: its many characters stay out of the larger sizes.
TEST_F(GlyphAtlasTest, ProseGlyphsAreBuiltInTheRegularFontOnly) {
    window_->AddGlyphs("港", GlyphUse::RegularOnly);
    window_->AddGlyphs("霧");
    Drawn("");
    EXPECT_NE(Drawn("港"), Drawn("\u25A1"));
    EXPECT_NE(window_->fonts().regular->FindGlyphNoFallback(u'港'), nullptr);
    EXPECT_EQ(window_->fonts().title->FindGlyphNoFallback(u'港'), nullptr);
    EXPECT_NE(window_->fonts().title->FindGlyphNoFallback(u'霧'), nullptr);
    EXPECT_NE(window_->fonts().bold->FindGlyphNoFallback(u'霧'), nullptr);
}

// New glyphs come with a rebuilt atlas whose fonts keep their addresses (the renderer holds them).
TEST_F(GlyphAtlasTest, FontsKeepTheirAddressesWhenGlyphsAreAdded) {
    const WindowFonts before = window_->fonts();
    Drawn("Latin");
    window_->AddGlyphs("映画");
    EXPECT_NE(Drawn("映画"), Drawn("??"));
    EXPECT_EQ(window_->fonts().regular, before.regular);
    EXPECT_EQ(window_->fonts().bold, before.bold);
    EXPECT_EQ(window_->fonts().title, before.title);
    EXPECT_EQ(ImGui::GetIO().FontDefault, before.regular);
}

}  // namespace
