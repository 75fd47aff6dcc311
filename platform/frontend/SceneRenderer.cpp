/*
 * Draws the scene's object tree with ImGui and turns input on it into events for the frame loop.
 * Draw sorts the open windows into tab bars, pages and overlays; a Frame then walks their children
 * and picks a widget by layout role first and by component second. Input does not change objects
 * during the walk: each change is posted to the loop with its target's owner handle. Sprites
 * become GL textures when first drawn and are freed once gone or idle. Pictures found near the
 * view are gathered during the walk and reported at its end.
 */
#include "platform/frontend/SceneRenderer.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/engine/Time.h"
#include "platform/engine/Vectors.h"
#include "platform/frontend/ImGuiImmediateGui.h"
#include "platform/frontend/Layout.h"
#include "platform/image/Texture.h"
#include "platform/media/PlayerWidgets.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/LayoutRole.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Popups.h"
#include "platform/ui/View.h"
#include "platform/ui/Widgets.h"

namespace Platform {

void ApplyCatalogueStyle(ImGuiStyle& style) {
    style.WindowRounding = 0;
    style.WindowBorderSize = 0;
    style.ChildBorderSize = 0;
    style.FrameRounding = 6;
    style.GrabRounding = 6;
    style.PopupRounding = 8;
    style.ScrollbarRounding = 6;
    style.ScrollbarSize = 10;
    style.FramePadding = {12, 7};
    style.ItemSpacing = {12, 10};
    ImVec4* c = style.Colors;
    c[ImGuiCol_WindowBg] = CatalogueBackground();
    // Transparent, because the rows are child windows and the page's background has to show
    // through them.
    c[ImGuiCol_ChildBg] = {0, 0, 0, 0};
    c[ImGuiCol_PopupBg] = {0.13f, 0.13f, 0.15f, 0.98f};
    c[ImGuiCol_Text] = {0.93f, 0.93f, 0.93f, 1};
    c[ImGuiCol_TextDisabled] = {0.6f, 0.6f, 0.62f, 1};
    c[ImGuiCol_Button] = {0.2f, 0.2f, 0.22f, 1};
    c[ImGuiCol_ButtonHovered] = {0.32f, 0.32f, 0.35f, 1};
    // The accent colour as fractions: 229, 9 and 20 out of 255 are about 0.9, 0.04 and 0.08. The
    // check mark and slider grab repeat it, so a change of AccentColour has to be made in these
    // places too.
    c[ImGuiCol_ButtonActive] = {0.9f, 0.04f, 0.08f, 1};
    c[ImGuiCol_FrameBg] = {0.17f, 0.17f, 0.19f, 1};
    c[ImGuiCol_FrameBgHovered] = {0.24f, 0.24f, 0.27f, 1};
    c[ImGuiCol_FrameBgActive] = {0.28f, 0.28f, 0.31f, 1};
    c[ImGuiCol_CheckMark] = {0.9f, 0.04f, 0.08f, 1};
    c[ImGuiCol_SliderGrab] = {0.9f, 0.04f, 0.08f, 1};
    c[ImGuiCol_SliderGrabActive] = {1, 0.2f, 0.2f, 1};
    c[ImGuiCol_ScrollbarBg] = {0, 0, 0, 0};
    c[ImGuiCol_ModalWindowDimBg] = {0, 0, 0, 0.6f};
}

// A GL texture made from a sprite. The weak pointers keep neither the sprite nor its pixels alive;
// they show whether the cached entry still belongs to the objects it was made from, since the
// cache is keyed by a plain address.
struct SceneRenderer::Uploaded {
    std::weak_ptr<Sprite> sprite;
    std::weak_ptr<Texture> texture;
    GLuint id = 0;
    // The frame number of the last draw; FreeGoneTextures measures idleness from it.
    long long lastDrawn = 0;
};

namespace {

constexpr float FadeSeconds = 0.25;
constexpr float CardWidth = 220;
constexpr float CardHeight = 110;
// Views a column asks for at a time as its end comes near.
constexpr std::size_t ColumnBatch = 4;

// ImGui carries a GL texture name in its pointer-sized texture id.
ImTextureID ToImTexture(unsigned id) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id));  // NOLINT(performance-no-int-to-ptr)
}

// A caption for a widget whose screen declared none: "PlayPause" -> "Play Pause".
std::string Humanize(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A space goes only between a small letter and a capital, so "HDVideo" stays whole and
        // "Play_Pause" changes only its underscore. The casts matter: the character functions are
        // undefined for negative values, which UTF-8 bytes can be where char is signed.
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(name[i - 1]))) {
            out += ' ';
        }
        out += c == '_' ? ' ' : c;
    }
    return out;
}

std::string CaptionOf(const GameObject& object) {
    const auto* layout = object.GetComponent<Layout>();
    return layout != nullptr && !layout->caption.empty() ? layout->caption : Humanize(object.name);
}

// Derives the hue from a 32-bit FNV-1a hash of the text, so a card has the same colour in every
// frame and every run. The multiplication is meant to wrap. Saturation and brightness are fixed,
// so cards differ in hue alone; an empty text gives hue 61 of 360.
ImU32 CardColour(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const float hue = static_cast<float>(hash % 360) / 360.0f;
    float r = 0, g = 0, b = 0;
    ImGui::ColorConvertHSVtoRGB(hue, 0.55f, 0.45f, r, g, b);
    return ImGui::ColorConvertFloat4ToU32({r, g, b, 1});
}

// The search starts at the parent, so a window does not count as its own ancestor. Draw uses this
// to leave nested windows to DrawObject, which finds them while drawing the outer one.
bool HasWindowAncestor(const GameObject& object) {
    for (const GameObject* at = object.parent(); at != nullptr; at = at->parent()) {
        if (at->GetComponent<Window>() != nullptr) return true;
    }
    return false;
}

// The picture an object shows: its picture widget's, else its image's.
std::shared_ptr<Sprite> SpriteOf(const GameObject& object) {
    if (const auto* picture = object.GetComponent<Picture>(); picture != nullptr && picture->sprite()) {
        return picture->sprite();
    }
    if (const auto* image = object.GetComponent<Image>(); image != nullptr && image->sprite) return image->sprite;
    return nullptr;
}

// What a tile shows, gathered from the tile and its direct children. Holding the sprite by shared
// pointer keeps it alive while the tile is drawn.
struct TileContent {
    std::string text;
    std::shared_ptr<Sprite> sprite;
    Picture* picture = nullptr;  // the widget that loads the tile's picture, if any
};

// The tile's own sprite and picture widget win over those of its children, and among the active
// children the first with a value wins. The text comes only from child labels, skipping empty
// ones. Deeper descendants are not looked at, and DrawOwn does not draw a tile's children
// separately, so nothing else of them appears.
TileContent ContentOf(const GameObject& tile) {
    TileContent content;
    content.sprite = SpriteOf(tile);
    content.picture = tile.GetComponent<Picture>();
    for (const GameObject* child : tile.children()) {
        if (!child->activeSelf()) continue;
        if (const auto* label = child->GetComponent<TextLabel>(); label != nullptr && content.text.empty()) {
            content.text = label->text;
        }
        if (!content.sprite) content.sprite = SpriteOf(*child);
        if (content.picture == nullptr) content.picture = child->GetComponent<Picture>();
    }
    return content;
}

// The length of the UTF-8 sequence that starts with `lead`.
std::size_t SequenceLength(unsigned char lead) {
    // The high bits of the first byte tell the length: 0xE4 shifted right by 4 is 0xE, so three
    // bytes. A byte that can't start a sequence counts as 1, so a caller stepping through bad text
    // still moves on.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

}  // namespace

std::string FitLine(ImFont* font, float size, const std::string& text, float width) {
    if (font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str()).x <= width) return text;
    // The ellipsis character is used only if the font has its own glyph for it; otherwise the
    // fallback glyph would be drawn, so three dots stand in.
    const char* ellipsis = font->FindGlyphNoFallback(0x2026) != nullptr ? "\u2026" : "...";
    // The ellipsis takes its share of the width first. If it alone is wider than `width`, the room
    // is negative, the first character already fails the test below and the result is just the
    // ellipsis.
    const float room = width - font->CalcTextSizeA(size, FLT_MAX, 0, ellipsis).x;
    std::size_t end = 0;
    for (std::size_t next = 0; next < text.size();) {
        // Steps over whole characters, so that a cut never splits a well-formed sequence. The
        // minimum keeps a sequence broken off at the end of the text from reaching past it.
        next += std::min(SequenceLength(static_cast<unsigned char>(text[next])), text.size() - next);
        if (font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + next).x > room) break;
        end = next;
    }
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end) + ellipsis;
}

std::vector<std::string> FitTwoLines(ImFont* font, float size, const std::string& text, float width) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // ImGui takes the scale relative to the font's own size here, not the size in pixels that
    // FitLine uses.
    const char* wrap = font->CalcWordWrapPositionA(size / font->FontSize, begin, end, width);
    // Reaching the end means that one line is enough; stopping at the beginning means that no
    // break was found. Both cases go to FitLine, which cuts if it must.
    if (wrap >= end || wrap == begin) return {FitLine(font, size, text, width)};
    // The first line ends at the break. The blanks on both sides of it are dropped, so the first
    // line has none trailing and the second starts with a word.
    std::string first(begin, wrap);
    while (!first.empty() && first.back() == ' ') first.pop_back();
    while (wrap < end && (*wrap == ' ' || *wrap == '\n')) ++wrap;
    return {first, FitLine(font, size, std::string(wrap, end), width)};
}

// Per-frame drawing state.
struct SceneRenderer::Frame {
    explicit Frame(SceneRenderer& owner) : renderer(owner) {}
    SceneRenderer& renderer;
    std::vector<Window*> overlays;  // open windows that are not pages, drawn over everything
    // The window whose children are being drawn: a page, or later an overlay. Together with
    // `videoPage` it decides which objects are placed by their rectangles.
    const Window* page = nullptr;
    bool videoPage = false;
    // The page's position and size in window pixels, read after its ImGui window has begun;
    // PlaceAt scales the engine's rectangles with them.
    ImVec2 pageOrigin{0, 0};
    ImVec2 pageSize{0, 0};
    // Filled while one page is drawn and read at its end, so it is cleared before each page.
    std::vector<PointerEventTrigger*> touchAreas;
    float pictureShare = 1;  // of the width a large picture may take

    // Widgets change the scene through this and not directly: a click may add or remove objects
    // while the loops here still iterate over their parent's children. Actions capture raw
    // component pointers, which is why the object's owner handle goes with them.
    void Act(const GameObject& object, std::function<void()> action) { renderer.Post(object, std::move(action)); }

    // A picture near the screen this frame: it may ask for its sprite.
    void Near(Picture* picture) {
        // The owner handle is stored beside the raw pointer, so that ReportShownPictures can tell
        // later whether the picture still exists. Marking one twice in a frame keeps the first
        // entry.
        if (picture != nullptr) renderer.nearNow_.try_emplace(picture, picture->gameObject().Owner());
    }

    // `only`, when given, picks the children drawn.
    void DrawChildren(GameObject& object, const std::function<bool(const GameObject&)>& only = {}) {
        bool lastWasButton = false;
        for (GameObject* child : object.children()) {
            if (!child->activeSelf() || (only && !only(*child))) continue;
            // Only buttons laid out by the flow join a row. A child skipped above leaves
            // `lastWasButton` as it was, so a hidden object between two buttons does not break
            // their row.
            const bool isButton = child->GetComponent<Button>() != nullptr && Layout::Of(*child) == LayoutRole::Flow;
            // Buttons side by side form a row of buttons.
            if (isButton && lastWasButton) ImGui::SameLine();
            DrawObject(*child);
            lastWasButton = isButton;
        }
    }

    void DrawObject(GameObject& object) {
        if (!object.activeSelf()) return;
        if (auto* window = object.GetComponent<Window>()) {
            // A nested window is never drawn in the flow of its parent. An open one is queued and
            // gets its own panel after the pages; a closed one is left out with all it holds.
            if (window->IsOpen()) overlays.push_back(window);
            return;
        }
        const auto* group = object.GetComponent<CanvasGroup>();
        // A group this faint counts as hidden: its whole subtree is skipped, so its controls can't
        // be clicked either.
        if (group != nullptr && group->alpha < 0.02f) return;
        // Multiplying by the current alpha makes nested groups and the page's fade add up: a group
        // at 0.5 within another at 0.5 is drawn at 0.25.
        if (group != nullptr) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * group->alpha);

        // On the video screen, a placed object sits at its rectangle and leaves the flow where it was.
        // Only the screen's own parts are placed: inside them, the flow lays the controls out.
        const bool screenPart = videoPage && page != nullptr && object.parent() == &page->gameObject();
        const auto* rect = screenPart ? object.GetComponent<RectTransform>() : nullptr;
        const ImVec2 flow = ImGui::GetCursorScreenPos();
        if (rect != nullptr) PlaceAt(*rect, object);

        DrawOwn(object);

        // PlaceAt leaves a group and an item width open. They are closed here in reverse order,
        // and the cursor goes back so that the next object flows as if this one took no space.
        if (rect != nullptr) {
            ImGui::PopItemWidth();
            ImGui::EndGroup();
            ImGui::SetCursorScreenPos(flow);
        }
        if (group != nullptr) ImGui::PopStyleVar();
    }

    // Scales the engine's rectangle to the page and turns its y axis over. On a 960 x 540 page at
    // the origin both scales are 0.5, so a rectangle at x 100, y 0 with height 200 starts at x 50
    // and at y 540 - 100 = 440. The group and item width opened here are closed by DrawObject.
    void PlaceAt(const RectTransform& rect, const GameObject& object) {
        const float sx = pageSize.x / ReferenceWidth;
        const float sy = pageSize.y / ReferenceHeight;
        const Rect r = rect.ScreenRect();
        const ImVec2 topLeft{pageOrigin.x + r.x * sx, pageOrigin.y + pageSize.y - (r.y + r.height) * sy};
        if (object.GetComponent<CanvasGroup>() != nullptr) {
            // Controls over a picture read better on a shade.
            ImGui::GetWindowDrawList()->AddRectFilledMultiColor(
                topLeft, {topLeft.x + r.width * sx, topLeft.y + r.height * sy}, IM_COL32(0, 0, 0, 0),
                IM_COL32(0, 0, 0, 0), IM_COL32(0, 0, 0, 200), IM_COL32(0, 0, 0, 200));
        }
        ImGui::SetCursorScreenPos({topLeft.x + PagePadding / 2, topLeft.y + 8});
        ImGui::BeginGroup();
        // The content starts half a padding in from the left, so taking a whole padding off the
        // width leaves the same margin on the right. Narrow rectangles still get controls 120
        // pixels wide.
        ImGui::PushItemWidth(std::max(120.0f, r.width * sx - PagePadding));
    }

    void DrawOwn(GameObject& object) {
        // Roles with a case of their own return from the switch after dealing with the children
        // themselves. Anything else falls through to the component checks below.
        switch (Layout::Of(object)) {
            case LayoutRole::PosterTile:
            case LayoutRole::CardTile:
                DrawTile(object, ContentOf(object), Layout::Of(object) == LayoutRole::PosterTile);
                return;
            case LayoutRole::Row:
                DrawRow(object);
                return;
            case LayoutRole::Column:
                DrawChildren(object);
                // Asked after the children are drawn, because only then is the cursor at the
                // column's end. The request is repeated in later frames while that end stays near
                // and values are waiting.
                if (auto* list = object.GetComponent<ListViewBase>(); list != nullptr && list->WaitingCount() > 0) {
                    // The end of what is made so far is near: the next few.
                    if (NearVertically(ImGui::GetCursorScreenPos().y, 0)) {
                        Act(object, [list] { list->ShowMore(ColumnBatch); });
                    }
                }
                return;
            case LayoutRole::Grid:
                DrawGrid(object);
                return;
            case LayoutRole::TouchArea:
                // The trigger is only noted here. Whether a click belongs to it is known once all
                // widgets of the page are drawn, so Draw delivers it then.
                if (auto* trigger = object.GetComponent<PointerEventTrigger>()) touchAreas.push_back(trigger);
                DrawChildren(object);
                return;
            case LayoutRole::Title:
                if (const auto* label = object.GetComponent<TextLabel>()) DrawTitle(label->text, TitleFont(object));
                DrawChildren(object);
                return;
            case LayoutRole::Heading:
            case LayoutRole::Section:
                if (const auto* label = object.GetComponent<TextLabel>(); label != nullptr && !label->text.empty()) {
                    ImGui::Dummy({0, 4});
                    DrawTitle(label->text, renderer.fonts_.bold);
                }
                DrawChildren(object);
                return;
            default:
                break;
        }
        // Set when a child's label has become the button's text, so that the label is not drawn a
        // second time. The button's other children are then left out too.
        bool childrenDone = false;
        // The first component that matches decides the widget, so the order counts: a button that
        // also has an image is drawn as a button.
        if (auto* toggle = object.GetComponent<Toggle>()) {
            bool value = toggle->isOn();
            // ImGui changes a local copy and the new value is posted. The part after "##" is not
            // shown but makes the id unique, so that two widgets with the same caption don't react
            // as one.
            if (ImGui::Checkbox((CaptionOf(object) + "##" + Id(object)).c_str(), &value)) {
                Act(object, [toggle, value] { toggle->SetIsOn(value); });
            }
        } else if (auto* field = object.GetComponent<InputField>()) {
            DrawInputField(object, *field);
        } else if (auto* slider = object.GetComponent<Slider>()) {
            DrawSlider(object, *slider);
        } else if (auto* bar = object.GetComponent<SegmentsBar>()) {
            DrawSegments(*bar, object.name);
        } else if (auto* button = object.GetComponent<Button>()) {
            std::string text = CaptionOf(object);
            for (const GameObject* child : object.children()) {
                const auto* label = child->GetComponent<TextLabel>();
                // Only an active label with text and no children of its own may name the button;
                // without one the caption stays.
                if (label != nullptr && child->activeSelf() && !label->text.empty() && child->children().empty()) {
                    text = label->text;
                    childrenDone = true;
                    break;
                }
            }
            if (ImGui::Button((text + "##" + Id(object)).c_str())) Act(object, [button] { button->Click(); });
        } else if (const auto* label = object.GetComponent<TextLabel>()) {
            DrawText(label->text);
        } else if ((object.GetComponent<Picture>() != nullptr || object.GetComponent<Image>() != nullptr) &&
                   object.GetComponent<MaterialImage>() == nullptr) {
            DrawPicture(object);
        }
        if (!childrenDone) DrawChildren(object);
    }

    // Names can repeat within a scene, so the object's address serves as its ImGui id. It stays
    // the same for the object's lifetime, which ImGui needs to follow a press or a drag across
    // frames.
    static std::string Id(const GameObject& object) {
        return std::to_string(reinterpret_cast<std::uintptr_t>(&object));
    }

    // A screen's title is large on the page itself, and bold inside an overlay.
    ImFont* TitleFont(const GameObject& object) const {
        const bool onPage = object.parent() != nullptr && object.parent()->GetComponent<Window>() != nullptr &&
                            object.parent()->GetComponent<Window>()->isPage;
        return onPage ? renderer.fonts_.title : renderer.fonts_.bold;
    }

    static void DrawTitle(const std::string& text, ImFont* font) {
        if (text.empty()) return;
        ImGui::PushFont(font);
        const std::string line = FitLine(font, font->FontSize, text, ImGui::GetContentRegionAvail().x);
        ImGui::TextUnformatted(line.c_str());
        ImGui::PopFont();
    }

    static void DrawText(const std::string& text) {
        if (text.empty()) return;
        // Long texts wrap at 880 pixels at most. ImGui wants the wrap position relative to the
        // window, so the cursor's x is added to the width.
        const float wrap = std::min(ImGui::GetContentRegionAvail().x, 880.0f);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
    }

    // Draws a large picture, or a grey 16:9 box while there is no texture. The picture is marked
    // as near before the sprite is looked up, since a missing sprite is the very case in which it
    // must be asked for.
    void DrawPicture(const GameObject& object) {
        Near(object.GetComponent<Picture>());
        const auto sprite = SpriteOf(object);
        const float maxWidth = std::min(ImGui::GetContentRegionAvail().x * pictureShare, 760.0f);
        float width = maxWidth, height = maxWidth * 9 / 16;
        const unsigned texture = sprite ? renderer.TextureOf(sprite) : 0;
        if (texture != 0 && sprite->rect().width > 0 && sprite->rect().height > 0) {
            // The height is capped at 380 and the width worked out again from it, so the
            // proportions hold. With a width of 760, a 1000 x 1500 sprite would be 1140 high; it
            // becomes 380 high and about 253 wide.
            height = std::min(380.0f, width * sprite->rect().height / sprite->rect().width);
            width = height * sprite->rect().width / sprite->rect().height;
        }
        const ImVec2 p0 = ImGui::GetCursorScreenPos();
        const ImVec2 p1{p0.x + width, p0.y + height};
        ImDrawList* draw = ImGui::GetWindowDrawList();
        if (texture != 0) {
            const auto [uv0, uv1] = Uv(*sprite);
            draw->AddImageRounded(ToImTexture(texture), p0, p1, uv0, uv1, IM_COL32_WHITE, 10);
        } else {
            draw->AddRectFilled(p0, p1, IM_COL32(40, 40, 46, 255), 10);
        }
        // Painting into the draw list does not move the cursor; this reserves the space so that
        // the next item goes below.
        ImGui::Dummy({width, height});
    }

    static std::pair<ImVec2, ImVec2> Uv(const Sprite& sprite) {
        const auto& texture = sprite.texture();
        if (!texture || texture->width() == 0 || texture->height() == 0) return {{0, 0}, {1, 1}};
        const float w = static_cast<float>(texture->width());
        const float h = static_cast<float>(texture->height());
        // For a texture of 100 x 200 and a rectangle at y 150 with height 50, v runs from 1 -
        // 200/200 = 0 to 1 - 150/200 = 0.25, the top quarter of the picture.
        const Rect& r = sprite.rect();
        // Sprite rectangles count rows from the bottom; the pixels start at the top row.
        return {{r.x / w, 1 - (r.y + r.height) / h}, {(r.x + r.width) / w, 1 - r.y / h}};
    }

    static ImVec2 TileSize(bool poster) {
        return poster ? ImVec2{PosterWidth, TileHeight} : ImVec2{CardWidth, CardHeight};
    }

    void DrawTile(GameObject& tile, const TileContent& content, bool poster) {
        const ImVec2 size = TileSize(poster);
        const ImVec2 p0 = ImGui::GetCursorScreenPos();
        // The invisible button takes the tile's space in the layout and catches the pointer;
        // everything visible is painted over it afterwards.
        ImGui::InvisibleButton(("##tile" + Id(tile)).c_str(), size);
        const bool hovered = ImGui::IsItemHovered();
        // This reacts to the press, not the release. A tile without a button is drawn the same way
        // but ignores the click.
        if (ImGui::IsItemClicked()) {
            if (auto* button = tile.GetComponent<Button>()) Act(tile, [button] { button->Click(); });
        }
        ImDrawList* draw = ImGui::GetWindowDrawList();
        if (!poster) {
            const ImVec2 p1{p0.x + size.x, p0.y + size.y};
            draw->AddRectFilled(p0, p1, CardColour(content.text), 10);
            if (hovered) draw->AddRect(p0, p1, IM_COL32_WHITE, 10, 0, 2);
            ImFont* font = renderer.fonts_.bold;
            const std::string text = FitLine(font, font->FontSize, content.text, size.x - 16);
            const ImVec2 textSize = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.c_str());
            draw->AddText(font, font->FontSize, {p0.x + (size.x - textSize.x) / 2, p0.y + (size.y - textSize.y) / 2},
                          IM_COL32_WHITE, text.c_str());
            return;
        }
        // Only the picture rises under the pointer. The button's area and the caption stay where
        // they are, so the lift can't move the tile away from the pointer and make it flicker.
        const float lift = hovered ? 4 : 0;
        const ImVec2 poster0{p0.x, p0.y - lift};
        const ImVec2 poster1{p0.x + PosterWidth, p0.y + PosterHeight - lift};
        // Textures are made only here and in DrawPicture, so a tile that is merely near the view
        // loads its picture without taking GPU memory.
        const unsigned texture = content.sprite ? renderer.TextureOf(content.sprite) : 0;
        if (texture != 0) {
            const auto [uv0, uv1] = Uv(*content.sprite);
            draw->AddImageRounded(ToImTexture(texture), poster0, poster1, uv0, uv1, IM_COL32_WHITE, 6);
        } else {
            draw->AddRectFilled(poster0, poster1, IM_COL32(38, 38, 44, 255), 6);
        }
        if (hovered) draw->AddRect(poster0, poster1, AccentColour(), 6, 0, 2.5f);
        ImFont* font = renderer.fonts_.regular;
        const float fontSize = font->FontSize * 0.88f;
        float y = p0.y + PosterHeight + 5;
        for (const std::string& line : FitTwoLines(font, fontSize, content.text, PosterWidth - 4)) {
            draw->AddText(font, fontSize, {p0.x + 2, y}, hovered ? IM_COL32_WHITE : IM_COL32(205, 205, 210, 255),
                          line.c_str());
            y += fontSize + 2;
        }
    }

    // The tiles of a row or grid, and the values of its list view that still wait for a tile.
    struct Tiles {
        // The active children, in order; the position in this list is the tile's place in the row
        // or grid.
        std::vector<GameObject*> made;
        // Made tiles plus waiting values. The scroll range is computed from this, so it has room
        // for tiles that don't exist yet.
        std::size_t count = 0;
        ListViewBase* list = nullptr;
        bool poster = true;
    };
    static Tiles TilesOf(GameObject& container) {
        Tiles tiles;
        tiles.made.reserve(container.children().size());
        for (GameObject* child : container.children()) {
            if (child->activeSelf()) tiles.made.push_back(child);
        }
        tiles.list = container.GetComponent<ListViewBase>();
        tiles.count = tiles.made.size() + (tiles.list != nullptr ? tiles.list->WaitingCount() : 0);
        // The first tile decides the size for the whole container. An empty one is measured as
        // posters until a tile exists.
        if (!tiles.made.empty()) tiles.poster = Layout::Of(*tiles.made.front()) != LayoutRole::CardTile;
        return tiles;
    }

    // Asks the list for tiles up to `needed`, when it has values waiting.
    void Want(const GameObject& container, const Tiles& tiles, std::size_t needed) {
        // With 12 tiles made and 20 needed, 8 more are asked for. Nothing is posted if there is no
        // list, nothing waits or enough tiles exist.
        if (tiles.list == nullptr || tiles.list->WaitingCount() == 0 || needed <= tiles.made.size()) return;
        ListViewBase* list = tiles.list;
        const std::size_t more = needed - tiles.made.size();
        // The list and number are captured as copies, because `tiles` belongs to the caller's
        // frame and won't outlive it.
        Act(container, [list, more] { list->ShowMore(more); });
    }

    // Whether the part of the page's height from `top` on is on screen or within half a screen of it.
    static bool NearVertically(float top, float height) {
        // For a window at y 60 that is 1000 high, a part counts as near if it ends below -440 and
        // starts above 1560.
        const float viewTop = ImGui::GetWindowPos().y;
        const float viewHeight = ImGui::GetWindowHeight();
        return top + height > viewTop - viewHeight / 2 && top < viewTop + 1.5f * viewHeight;
    }

    // Draws a sideways scrolling strip in a child window. The work per frame depends on the width
    // in view and not on the number of values; TilesOf, which lists the children, is the
    // exception.
    void DrawRow(GameObject& container) {
        const Tiles tiles = TilesOf(container);
        const ImVec2 size = TileSize(tiles.poster);
        const float step = size.x + TileSpacing;
        const float available = ImGui::GetContentRegionAvail().x;
        // The scrollbar's height is added so that the bar lies below the tiles and not over their
        // captions.
        const float height = size.y + ImGui::GetStyle().ScrollbarSize + 10;
        const int count = static_cast<int>(tiles.count);
        const ImVec2 top = ImGui::GetCursorScreenPos();
        // The scroll position is kept per container, because a row off screen opens no child
        // window to read it from, yet MarkNear needs to know which tiles would be in view.
        float& scrollX = renderer.rowScroll_[&container];
        if (!ImGui::IsRectVisible({available, height})) {
            // Off screen: no drawing, but a row about to come into view gets its pictures ready.
            if (NearVertically(top.y, height)) MarkNear(container, tiles, scrollX, available, step);
            // The same size as the row would have, so the page's height and scroll position don't
            // jump when a row leaves the view.
            ImGui::Dummy({available, height});
            return;
        }
        ImGui::BeginChild(("##row" + Id(container)).c_str(), {available, height}, false,
                          ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        scrollX = ImGui::GetScrollX();
        // Only the tiles in view are drawn: a row may hold thousands.
        const int first = std::clamp(static_cast<int>(scrollX / step), 0, count);
        const int last = std::clamp(static_cast<int>((scrollX + available) / step) + 2, 0, count);
        for (int i = first; i < last && i < static_cast<int>(tiles.made.size()); ++i) {
            // Starting 6 pixels down leaves room for the 4-pixel lift of a hovered poster, which
            // the child window would otherwise clip.
            ImGui::SetCursorPos({static_cast<float>(i) * step, 6});
            GameObject& tile = *tiles.made[static_cast<std::size_t>(i)];
            DrawTile(tile, ContentOf(tile), tiles.poster);
        }
        MarkNear(container, tiles, scrollX, available, step);
        // An item of no width at the end of the last place stretches the content over all values,
        // including those waiting. Without it the scroll range would end at the last tile drawn.
        ImGui::SetCursorPos({static_cast<float>(count) * step - TileSpacing, 6});
        ImGui::Dummy({0, size.y});
        // The wheel over a row scrolls it sideways when shifted or tilted, and the page otherwise.
        const ImGuiIO& io = ImGui::GetIO();
        if (ImGui::IsWindowHovered() && io.MouseWheelH != 0) {
            // The child window ignores the wheel by its flag, so the sideways part is applied by
            // hand, one tile for each unit of the wheel.
            ImGui::SetScrollX(ImGui::GetScrollX() - io.MouseWheelH * step);
        }
        ImGui::EndChild();
    }

    // The tiles of a row within half a view's width of the part in view.
    void MarkNear(GameObject& container, const Tiles& tiles, float scrollX, float available, float step) {
        const int count = static_cast<int>(tiles.count);
        // With the scroll at 500 and a width of 1000 this goes from (500 - 500)/164 = 0 to
        // 2000/164 + 1 = 13. The clamp catches the negative start at the row's left end.
        const int first = std::clamp(static_cast<int>((scrollX - available / 2) / step), 0, count);
        const int last = std::clamp(static_cast<int>((scrollX + 1.5f * available) / step) + 1, 0, count);
        for (int i = first; i < last && i < static_cast<int>(tiles.made.size()); ++i) {
            Near(ContentOf(*tiles.made[static_cast<std::size_t>(i)]).picture);
        }
        // Tiles that are near but not made yet are requested, so they can exist before the user
        // scrolls to them.
        Want(container, tiles, static_cast<std::size_t>(last));
    }

    // Draws tiles in as many columns as fit, going only through the rows near the view. Positions
    // are computed from the index and not left to the flow, so skipped rows need no placeholders.
    void DrawGrid(GameObject& container) {
        const Tiles tiles = TilesOf(container);
        const ImVec2 size = TileSize(tiles.poster);
        const float step = size.x + TileSpacing;
        const float rowStep = size.y + ImGui::GetStyle().ItemSpacing.y;
        const float available = ImGui::GetContentRegionAvail().x;
        // The last column needs no gap after it, hence the added spacing: a width of 1000 holds
        // 1014/164 = 6 posters. At least one column remains in a narrow window, which also keeps
        // the divisions below valid.
        const int columns = std::max(1, static_cast<int>((available + TileSpacing) / step));
        const int count = static_cast<int>(tiles.count);
        // Rounds up, so a last row that is only partly filled counts: 20 tiles in 6 columns are
        // (20 + 5)/6 = 4 rows.
        const int rows = (count + columns - 1) / columns;
        const ImVec2 p0 = ImGui::GetCursorScreenPos();
        const float viewTop = ImGui::GetWindowPos().y;
        const float viewHeight = ImGui::GetWindowHeight();
        // Rows on screen are drawn; rows within half a screen of it get their pictures ready.
        const int firstNear = std::clamp(static_cast<int>((viewTop - viewHeight / 2 - p0.y) / rowStep), 0, rows);
        // The grid's start p0.y moves up as the page scrolls. With the view at 60, 1000 high, p0.y
        // at -940 and rows 279 apart, rows 3 to 7 are shown and rows 1 to 8 are near. Both ends of
        // the ranges are exclusive.
        const int lastNear = std::clamp(static_cast<int>((viewTop + 1.5f * viewHeight - p0.y) / rowStep) + 1, 0, rows);
        const int firstShown = std::clamp(static_cast<int>((viewTop - p0.y) / rowStep), 0, rows);
        const int lastShown = std::clamp(static_cast<int>((viewTop + viewHeight - p0.y) / rowStep) + 1, 0, rows);
        const int made = static_cast<int>(tiles.made.size());
        for (int row = firstNear; row < lastNear; ++row) {
            for (int column = 0; column < columns; ++column) {
                const int i = row * columns + column;
                // The values after the made tiles have nothing to draw yet, and later columns only
                // have higher indexes.
                if (i >= made) break;
                GameObject& tile = *tiles.made[static_cast<std::size_t>(i)];
                const TileContent content = ContentOf(tile);
                Near(content.picture);
                if (row < firstShown || row >= lastShown) continue;
                ImGui::SetCursorScreenPos(
                    {p0.x + static_cast<float>(column) * step, p0.y + static_cast<float>(row) * rowStep});
                DrawTile(tile, content, tiles.poster);
            }
        }
        // Asks for enough tiles to fill the rows up to the last near one.
        Want(container, tiles, static_cast<std::size_t>(lastNear) * static_cast<std::size_t>(columns));
        ImGui::SetCursorScreenPos(p0);
        // Reserves the grid's full height from its start, whatever was drawn, so the page scrolls
        // over all rows. The last gap is left out because ImGui adds its own after the item; for
        // an empty grid the maximum turns the negative height into 0.
        ImGui::Dummy({available, std::max(0.0f, static_cast<float>(rows) * rowStep - ImGui::GetStyle().ItemSpacing.y)});
    }

    void DrawInputField(GameObject& object, InputField& field) {
        ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x, 640.0f));
        // ImGui edits a copy, and a difference from the field is posted as its new text. The
        // submission is posted after it, so the field's text is queued first.
        std::string text = field.text;
        const bool submitted = ImGui::InputTextWithHint(("##" + Id(object)).c_str(), "Search", &text,
                                                        ImGuiInputTextFlags_EnterReturnsTrue);
        if (text != field.text) Act(object, [&field, text] { field.text = text; });
        // Both the Enter key and leaving the field after an edit submit the text, so a click
        // elsewhere is enough.
        if (submitted || ImGui::IsItemDeactivatedAfterEdit()) {
            Act(object, [&field, text] { field.SubmitText(text); });
        }
    }
    // Draws a slider and reproduces the pointer events that its trigger expects. They are posted
    // in the order of a real drag: down, then value and drag, then up, even if all fall into one
    // frame.
    void DrawSlider(GameObject& object, Slider& slider) {
        auto* trigger = object.GetComponent<PointerEventTrigger>();
        float value = slider.value;
        const std::string label = CaptionOf(object);
        // The time line spans the controls; other sliders are short.
        const bool timeline = trigger != nullptr && object.GetComponent<RectTransform>() != nullptr;
        ImGui::SetNextItemWidth(timeline ? ImGui::GetContentRegionAvail().x : 180);
        const bool changed =
            ImGui::SliderFloat(("##" + Id(object)).c_str(), &value, slider.minValue, slider.maxValue, "");
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        // The trigger's handlers get the pointer in the engine's coordinates, with y counted from
        // the bottom.
        const Vector3 engine =
            ToEngineScreen(pointer.x, pointer.y, ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y);
        PointerEventData data;
        data.position = {engine.x, engine.y};
        data.hovered = &object;
        if (trigger != nullptr && ImGui::IsItemActivated())
            Act(object, [trigger, data] { trigger->PointerDown(data); });
        if (changed) {
            // Value and drag go into one event, value first, so the drag handler finds the slider
            // already at its new position.
            Act(object, [&slider, trigger, value, data] {
                slider.SetValue(value);
                if (trigger != nullptr) trigger->Drag(data);
            });
        }
        if (trigger != nullptr && ImGui::IsItemDeactivated())
            Act(object, [trigger, data] { trigger->PointerUp(data); });
        // Has to be asked before the caption below is drawn, because ImGui's item queries refer to
        // the last item.
        const bool hovered = ImGui::IsItemHovered();
        // The hover state of the frame before. Enter and exit are posted only when it changes; a
        // slider seen for the first time starts as not hovered.
        bool& was = renderer.hovered_[&object];
        if (trigger != nullptr && hovered != was) {
            if (hovered) {
                Act(object, [trigger, data] { trigger->PointerEnter(data); });
            } else {
                Act(object, [trigger, data] { trigger->PointerExit(data); });
            }
        }
        was = hovered;
        if (!timeline) {
            ImGui::SameLine();
            ImGui::TextDisabled("%s", label.c_str());
        }
    }

    static void DrawSegments(const SegmentsBar& bar, const std::string& name) {
        if (bar.segments.empty()) return;
        const float width = ImGui::CalcItemWidth();
        const ImVec2 p0 = ImGui::GetCursorScreenPos();
        // The object's name picks the colour, and "Progress" is looked for before "Buffered".
        // Renaming such an object changes its look.
        const ImU32 colour = name.find("Progress") != std::string::npos   ? AccentColour()
                             : name.find("Buffered") != std::string::npos ? IM_COL32(150, 150, 160, 200)
                                                                          : IM_COL32(80, 80, 90, 200);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        for (const auto& [from, to] : bar.segments) {
            // Segments are fractions of the bar: 0.25 to 0.5 on a width of 400 covers pixels 100
            // to 200. Values outside 0 to 1 are cut to the bar.
            draw->AddRectFilled({p0.x + width * std::clamp(from, 0.0f, 1.0f), p0.y},
                                {p0.x + width * std::clamp(to, 0.0f, 1.0f), p0.y + 4}, colour, 2);
        }
        ImGui::Dummy({width, 4});
    }
};

SceneRenderer::SceneRenderer(Scene& scene, FrameLoop& loop, const WindowFonts& fonts)
    : scene_(scene), loop_(loop), fonts_(fonts) {}

SceneRenderer::~SceneRenderer() {
    // Deleting textures needs a current GL context, so the renderer has to go before the window's
    // context does.
    for (auto& [sprite, uploaded] : textures_) glDeleteTextures(1, &uploaded->id);
}

void SceneRenderer::Post(const GameObject& target, std::function<void()> deliver) {
    loop_.PostUserEvent(target.Owner(), std::move(deliver));
}

// Returns the GL texture for a sprite and uploads it on first use. A result of 0 means there is
// nothing to show, and callers paint a plain box instead. Each call also marks the texture as
// drawn in this frame, which keeps FreeGoneTextures from removing it.
unsigned SceneRenderer::TextureOf(const std::shared_ptr<Sprite>& sprite) {
    const auto& texture = sprite->texture();
    if (sprite->IsDestroyed() || !texture || texture->IsDestroyed() || texture->width() == 0) return 0;
    auto found = textures_.find(sprite.get());
    if (found != textures_.end()) {
        Uploaded& uploaded = *found->second;
        // The address alone proves nothing, since a new sprite may have been given the place of a
        // destroyed one. A sprite that has changed its texture fails this test as well and is
        // uploaded again.
        if (uploaded.sprite.lock() == sprite && uploaded.texture.lock() == texture) {
            uploaded.lastDrawn = frame_;
            return uploaded.id;
        }
        glDeleteTextures(1, &found->second->id);  // the address now belongs to another sprite
        textures_.erase(found);
    }
    auto uploaded = std::make_unique<Uploaded>();
    uploaded->sprite = sprite;
    uploaded->texture = texture;
    uploaded->lastDrawn = frame_;
    glGenTextures(1, &uploaded->id);
    glBindTexture(GL_TEXTURE_2D, uploaded->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // These settings belong to the whole GL context and may have been left otherwise by another
    // upload; the rows here are packed without gaps.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    ++uploads_;
    // Read before the move below, which leaves `uploaded` empty.
    const unsigned id = uploaded->id;
    textures_.emplace(sprite.get(), std::move(uploaded));
    return id;
}

// Runs before the frame's scene is drawn: a draw list holds only texture names, so a texture
// deleted after its use in the frame would be missing when the list is rendered.
void SceneRenderer::FreeGoneTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        const auto sprite = it->second->sprite.lock();
        const auto texture = it->second->texture.lock();
        // A sprite the cache keeps for later costs no GPU memory while nobody draws it.
        const bool gone = !sprite || sprite->IsDestroyed() || !texture || texture->IsDestroyed() ||
                          sprite->texture() != texture || frame_ - it->second->lastDrawn > TextureIdleFrames;
        if (gone) {
            glDeleteTextures(1, &it->second->id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Counts the pictures near the view at the last Draw that still have something to wait for. One
// without a path, with a sprite or an error, or without any cache to load from is not waiting. The
// owner is checked first, because the raw pointer may be dangling.
std::size_t SceneRenderer::LoadingPictureCount() const {
    std::size_t loading = 0;
    for (const auto& [picture, alive] : shown_) {
        if (alive.expired()) continue;
        const bool done = picture->path().empty() || picture->sprite() || picture->error() || !Picture::Cache();
        if (!done) ++loading;
    }
    return loading;
}

// Compares this frame's near pictures with those of the last one and posts only the differences,
// so a picture that stays in view gets no repeated event. A picture destroyed in between is
// dropped without one.
void SceneRenderer::ReportShownPictures() {
    for (const auto& [picture, alive] : shown_) {
        if (alive.expired() || nearNow_.count(picture) != 0) continue;
        Picture* gone = picture;
        loop_.PostUserEvent(alive, [gone] { gone->SetShown(false); });
    }
    for (const auto& [picture, alive] : nearNow_) {
        // Two handles of which neither sorts before the other share one owner, so this is the same
        // picture as before. Comparing addresses alone would leave a new picture at an old address
        // without its event.
        const auto before = shown_.find(picture);
        // Another picture may have taken the address of one destroyed since.
        if (before != shown_.end() && !before->second.expired() && !before->second.owner_before(alive) &&
            !alive.owner_before(before->second)) {
            continue;
        }
        Picture* near = picture;
        loop_.PostUserEvent(alive, [near] { near->SetShown(true); });
    }
    shown_ = std::move(nearNow_);
    // A map that was moved from has no guaranteed content, so it is emptied before the next frame
    // fills it.
    nearNow_.clear();
}

// Builds one frame and must run within an ImGui frame. The behaviours' panel is closed first, as
// its window would otherwise still be open around the scene. Pages come next, then overlays, the
// question and the notice.
void SceneRenderer::Draw() {
    if (gui_) gui_->EndPass();
    ++frame_;
    FreeGoneTextures();
    // Frame-loop time, so that a scripted run (faster than real time) shows the same frames.
    const double now = Time::time();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();

    Frame frame(*this);
    std::vector<Window*> bars, pages;
    for (Window* window : Window::Of(scene_)) {
        GameObject* object = &window->gameObject();
        if (!window->IsOpen() || !object->activeInHierarchy()) {
            // Forgetting the time lets the window fade in anew when it opens again. While it stays
            // open, try_emplace below keeps the first time.
            openedAt_.erase(window);
            continue;
        }
        openedAt_.try_emplace(window, now);
        if (HasWindowAncestor(*object)) continue;
        if (Layout::Of(*object) == LayoutRole::TabBar) {
            bars.push_back(window);
        } else if (window->isPage) {
            pages.push_back(window);
        } else {
            frame.overlays.push_back(window);
        }
    }
    // The video page shows the video of the surface among its parts.
    VideoSurface* video = nullptr;
    const Window* videoWindow = nullptr;
    for (Window* page : pages) {
        if (Layout::Of(page->gameObject()) != LayoutRole::VideoPage) continue;
        videoWindow = page;
        for (const GameObject* child : page->gameObject().children()) {
            // Only direct children of the page are searched; if there are several surfaces, the
            // last one is used.
            for (const auto& behaviour : child->behaviours()) {
                if (auto* surface = dynamic_cast<VideoSurface*>(behaviour.get())) video = surface;
            }
        }
    }
    // Comes before the pages are drawn, which read the surface's texture and its size.
    if (video != nullptr) video->RenderVideo();

    // The opacity of a window from the time since it opened: 0.1 s of the 0.25 s give 0.4. A
    // window with no recorded time is fully visible.
    auto fade = [&](const Window* window) {
        const auto at = openedAt_.find(window);
        return at == openedAt_.end() ? 1.0f
                                     : std::clamp(static_cast<float>((now - at->second) / FadeSeconds), 0.0f, 1.0f);
    };
    // Clicking a page must not raise it above an overlay, hence the flag that stops focus from
    // changing the order.
    const ImGuiWindowFlags screenFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    float top = viewport->Pos.y;
    // The bar gives way while a video page is open. `top` moves down only when the bar is drawn,
    // so pages otherwise use the full height.
    if (!bars.empty() && videoWindow == nullptr) {
        ImGui::SetNextWindowPos(viewport->Pos);
        ImGui::SetNextWindowSize({viewport->Size.x, TabBarHeight});
        // The window's colour is read when it begins, so it is pushed before Begin. The button
        // colour is pushed inside and popped before End.
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.05f, 0.05f, 0.055f, 1});
        ImGui::Begin("##tabbar", nullptr, screenFlags);
        ImGui::SetCursorPos({PagePadding, 12});
        ImGui::PushFont(fonts_.title);
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(AccentColour()), "FLICKVANE");
        ImGui::PopFont();
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0, 0, 0, 0});
        for (Window* bar : bars) {
            for (GameObject* child : bar->gameObject().children()) {
                if (!child->activeSelf()) continue;
                auto* button = child->GetComponent<Button>();
                const auto* tab = child->GetComponent<Layout>();
                if (button == nullptr) continue;
                ImGui::SameLine(0, 24);
                ImGui::SetCursorPosY(14);
                // The tab of the screen on show is marked: white and underlined, the others grey.
                const bool current = tab != nullptr && tab->target != nullptr && tab->target->IsOpen();
                ImGui::PushStyleColor(ImGuiCol_Text, current ? ImVec4{1, 1, 1, 1} : ImVec4{0.62f, 0.62f, 0.65f, 1});
                if (ImGui::Button((CaptionOf(*child) + "##" + Frame::Id(*child)).c_str())) {
                    frame.Act(*child, [button] { button->Click(); });
                }
                ImGui::PopStyleColor();
                if (current) {
                    const ImVec2 min = ImGui::GetItemRectMin();
                    const ImVec2 max = ImGui::GetItemRectMax();
                    ImGui::GetWindowDrawList()->AddRectFilled({min.x + 8, max.y + 2}, {max.x - 8, max.y + 5},
                                                              AccentColour(), 1.5f);
                }
            }
        }
        ImGui::PopStyleColor();
        ImGui::End();
        ImGui::PopStyleColor();
        top += TabBarHeight;
    }

    for (Window* page : pages) {
        GameObject& object = page->gameObject();
        const bool isVideo = page == videoWindow;
        frame.page = page;
        frame.videoPage = isVideo;
        frame.touchAreas.clear();
        const float alpha = fade(page);
        const ImVec2 origin{viewport->Pos.x, isVideo ? viewport->Pos.y : top};
        // The page fills what is left below its origin: in a window 720 high with the bar drawn,
        // it starts at 60 and is 660 high.
        const ImVec2 size{viewport->Size.x, viewport->Pos.y + viewport->Size.y - origin.y};
        ImGui::SetNextWindowPos(origin);
        ImGui::SetNextWindowSize(size);
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, alpha);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, isVideo ? ImVec2{24, 20} : ImVec2{PagePadding, 20});
        if (isVideo) ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0, 0, 0, 1});
        ImGuiWindowFlags flags = screenFlags;
        if (isVideo) flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
        ImGui::Begin(("##page" + Frame::Id(object)).c_str(), nullptr, flags);
        frame.pageOrigin = ImGui::GetWindowPos();
        frame.pageSize = ImGui::GetWindowSize();
        // Opening slides the page up a little as it fades in.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (1 - alpha) * 24);
        if (isVideo && video != nullptr && video->VideoTexture() != 0) {
            const float vw = static_cast<float>(video->VideoTextureWidth());
            const float vh = static_cast<float>(video->VideoTextureHeight());
            // The smaller of the two scales fits the whole video in. A 640 x 480 video on a 1280 x
            // 720 page is scaled by min(2, 1.5) = 1.5 to 960 x 720, which leaves black bars of 160
            // pixels left and right.
            const float scale = std::min(size.x / vw, size.y / vh);
            const ImVec2 p0{origin.x + (size.x - vw * scale) / 2, origin.y + (size.y - vh * scale) / 2};
            ImGui::GetWindowDrawList()->AddImage(ToImTexture(video->VideoTexture()), p0,
                                                 {p0.x + vw * scale, p0.y + vh * scale});
        }
        const auto* scroll = object.GetComponent<ScrollRect>();
        if (scroll != nullptr) {
            // The app moved its scroll view (1 is the top): follow it. Its own echo of the user's scroll is no move.
            Scroll& seen = scrolls_[scroll];
            const float position = scroll->verticalNormalizedPosition;
            if (std::fabs(position - seen.app) > 1e-4f && std::fabs(position - seen.posted) > 1e-4f) {
                // The app counts from 1 at the top down to 0, ImGui in pixels from the top: with
                // 800 to scroll, a position of 0.75 is 200 pixels.
                ImGui::SetScrollY((1 - position) * ImGui::GetScrollMaxY());
            }
            seen.app = position;
        }
        if (Layout::Of(object) == LayoutRole::TitledPage) Frame::DrawTitle(page->title, fonts_.title);
        GameObject* hero = nullptr;
        for (GameObject* child : object.children()) {
            if (child->activeSelf() && Layout::Of(*child) == LayoutRole::HeroPicture) {
                hero = child;
                break;
            }
        }
        if (hero != nullptr && !isVideo) {
            // A screen led by its picture (a film's details): the picture, its texts beside it, and its
            // sections below both.
            frame.pictureShare = 0.45f;
            ImGui::BeginGroup();
            frame.DrawPicture(*hero);
            ImGui::EndGroup();
            // Back to the full width, so that pictures in the texts and sections are not shrunk as
            // well.
            frame.pictureShare = 1;
            ImGui::SameLine(0, 32);
            ImGui::BeginGroup();
            // The two passes divide the children between them: everything but the picture and the
            // sections goes beside the picture, and the sections follow below. The conditions have
            // to stay complementary, or a child would be drawn twice or not at all.
            frame.DrawChildren(object, [hero](const GameObject& child) {
                return &child != hero && Layout::Of(child) != LayoutRole::Section;
            });
            ImGui::EndGroup();
            ImGui::Dummy({0, 8});
            frame.DrawChildren(object,
                               [](const GameObject& child) { return Layout::Of(child) == LayoutRole::Section; });
        } else {
            frame.DrawChildren(object);
        }
        ImGui::Dummy({0, 24});
        if (scroll != nullptr) {
            const float max = ImGui::GetScrollMaxY();
            // A page too short to scroll counts as being at the top.
            const float position = max > 0 ? 1 - ImGui::GetScrollY() / max : 1;
            Scroll& seen = scrolls_[scroll];
            // A new position is posted only if it is neither what the app last had nor what was
            // last posted. Otherwise the same value would be queued in each frame until the app
            // takes it over.
            if (std::fabs(position - seen.app) > 1e-4f && std::fabs(position - seen.posted) > 1e-4f) {
                auto* target = const_cast<ScrollRect*>(scroll);
                frame.Act(object, [target, position] { target->verticalNormalizedPosition = position; });
                seen.posted = position;
            }
        }
        // A click on the screen itself, on none of its widgets, is a touch of its touch areas.
        if (ImGui::IsWindowHovered() && !ImGui::IsAnyItemHovered() && !ImGui::IsAnyItemActive()) {
            const ImVec2 pointer = ImGui::GetIO().MousePos;
            const Vector3 engine = ToEngineScreen(pointer.x, pointer.y, viewport->Size.x, viewport->Size.y);
            PointerEventData data;
            data.position = {engine.x, engine.y};
            // Comes after the page's children, as only then are the touch areas collected and
            // ImGui knows whether a widget is under the pointer. Press and release are separate
            // events, and each area gets both.
            for (PointerEventTrigger* trigger : frame.touchAreas) {
                if (ImGui::IsMouseClicked(0))
                    frame.Act(trigger->gameObject(), [trigger, data] { trigger->PointerDown(data); });
                if (ImGui::IsMouseReleased(0))
                    frame.Act(trigger->gameObject(), [trigger, data] { trigger->PointerUp(data); });
            }
        }
        ImGui::End();
        if (isVideo) ImGui::PopStyleColor();
        ImGui::PopStyleVar(2);
    }

    // Windows over the pages (an ad over the movie, say), each in a panel of its own.
    for (std::size_t i = 0; i < frame.overlays.size(); ++i) {
        // Drawing an overlay can append to this list and move its storage, so the loop goes by
        // index and copies the pointer. Windows added on the way get their turn in later rounds.
        Window* overlay = frame.overlays[i];
        GameObject& object = overlay->gameObject();
        ImGui::SetNextWindowPos({viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y / 2},
                                ImGuiCond_Always, {0.5f, 0.5f});
        ImGui::SetNextWindowSizeConstraints({360, 120}, {viewport->Size.x * 0.8f, viewport->Size.y * 0.8f});
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, fade(overlay));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.12f, 0.12f, 0.14f, 0.97f});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 12);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {24, 20});
        ImGui::Begin(
            ("##overlay" + Frame::Id(object)).c_str(), nullptr,
            ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
        ImGui::PushFont(fonts_.bold);
        ImGui::TextUnformatted(overlay->title.c_str());
        ImGui::PopFont();
        // With the video mode off, children of the overlay follow the flow even if they have a
        // rectangle.
        frame.page = overlay;
        frame.videoPage = false;
        frame.DrawChildren(object);  // may add windows nested in this one
        ImGui::End();
        ImGui::PopStyleVar(3);
        ImGui::PopStyleColor();
    }

    if (auto* ask = scene_.FindObjectOfType<AskPopup>(); ask != nullptr && ask->current()) {
        const auto& question = *ask->current();
        // Opened only when it isn't open already. If ImGui closes the popup while the question
        // stands, it is opened again.
        if (!ImGui::IsPopupOpen("##ask")) ImGui::OpenPopup("##ask");
        ImGui::SetNextWindowPos({viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y / 2},
                                ImGuiCond_Always, {0.5f, 0.5f});
        ImGui::SetNextWindowSizeConstraints({380, 0}, {640, viewport->Size.y * 0.8f});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {24, 20});
        if (ImGui::BeginPopupModal(
                "##ask", nullptr,
                ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
            ImGui::PushFont(fonts_.bold);
            ImGui::TextUnformatted(question.header.c_str());
            ImGui::PopFont();
            // The popup takes its size from its content, so the text needs a fixed wrap position;
            // there is no given width to wrap to.
            ImGui::PushTextWrapPos(560);
            ImGui::TextUnformatted(question.body.c_str());
            ImGui::PopTextWrapPos();
            ImGui::Dummy({0, 8});
            ImGui::PushStyleColor(ImGuiCol_Button, ImGui::ColorConvertU32ToFloat4(AccentColour()));
            // The answer is posted and not given here, because `question` refers to the popup's
            // current entry and is still read for the second button.
            if (ImGui::Button(question.positive.c_str())) frame.Act(ask->gameObject(), [ask] { ask->Answer(true); });
            ImGui::PopStyleColor();
            ImGui::SameLine();
            if (ImGui::Button(question.negative.c_str())) frame.Act(ask->gameObject(), [ask] { ask->Answer(false); });
            ImGui::EndPopup();
        }
        // Popped whether or not the popup was drawn, unlike EndPopup, which ImGui allows only
        // after BeginPopupModal returned true.
        ImGui::PopStyleVar();
    }
    if (auto* notice = scene_.FindObjectOfType<NotificationPopup>(); notice != nullptr && notice->current()) {
        // The pivot puts the notice's bottom centre 40 pixels above the window's lower edge, so
        // longer texts grow upwards. It takes no input, so clicks reach the page under it.
        ImGui::SetNextWindowPos({viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y - 40},
                                ImGuiCond_Always, {0.5f, 1});
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.16f, 0.16f, 0.18f, 0.96f});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {20, 14});
        ImGui::Begin("##notice", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
        ImGui::PushFont(fonts_.bold);
        ImGui::TextUnformatted(notice->current()->title.c_str());
        ImGui::PopFont();
        ImGui::TextUnformatted(notice->current()->body.c_str());
        ImGui::End();
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor();
    }

    // Stays last: pictures in overlays are marked as well, and one marked after this call would
    // count for the next frame.
    ReportShownPictures();
}

}  // namespace Platform
