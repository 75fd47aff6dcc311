#include "platform/frontend/SceneRenderer.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <cctype>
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
#include "platform/ui/Picture.h"
#include "platform/ui/Popups.h"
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
    c[ImGuiCol_ChildBg] = {0, 0, 0, 0};
    c[ImGuiCol_PopupBg] = {0.13f, 0.13f, 0.15f, 0.98f};
    c[ImGuiCol_Text] = {0.93f, 0.93f, 0.93f, 1};
    c[ImGuiCol_TextDisabled] = {0.6f, 0.6f, 0.62f, 1};
    c[ImGuiCol_Button] = {0.2f, 0.2f, 0.22f, 1};
    c[ImGuiCol_ButtonHovered] = {0.32f, 0.32f, 0.35f, 1};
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

struct SceneRenderer::Uploaded {
    std::weak_ptr<Sprite> sprite;
    std::weak_ptr<Texture> texture;
    GLuint id = 0;
};

namespace {

constexpr float FadeSeconds = 0.25;
constexpr float CardWidth = 220;
constexpr float CardHeight = 110;

// ImGui carries a GL texture name in its pointer-sized texture id.
ImTextureID ToImTexture(unsigned id) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id));  // NOLINT(performance-no-int-to-ptr)
}

// "MyListTab" -> "My List", "PlayPause" -> "Play Pause".
std::string Humanize(std::string name) {
    if (name.size() > 3 && name.ends_with("Tab")) name.resize(name.size() - 3);
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(name[i - 1]))) {
            out += ' ';
        }
        out += c == '_' ? ' ' : c;
    }
    return out;
}

ImU32 CardColour(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const float hue = static_cast<float>(hash % 360) / 360.0f;
    float r = 0, g = 0, b = 0;
    ImGui::ColorConvertHSVtoRGB(hue, 0.55f, 0.45f, r, g, b);
    return ImGui::ColorConvertFloat4ToU32({r, g, b, 1});
}

bool HasWindowAncestor(const GameObject& object) {
    for (const GameObject* at = object.parent(); at != nullptr; at = at->parent()) {
        if (at->GetComponent<Window>() != nullptr) return true;
    }
    return false;
}

// The picture a tile or picture object shows: its picture widget's, else its image's.
std::shared_ptr<Sprite> SpriteOf(const GameObject& object) {
    if (const auto* picture = object.GetComponent<Picture>(); picture != nullptr && picture->sprite()) {
        return picture->sprite();
    }
    if (const auto* image = object.GetComponent<Image>(); image != nullptr && image->sprite) return image->sprite;
    return nullptr;
}

bool ShowsPicture(const GameObject& object) {
    return object.GetComponent<Picture>() != nullptr || object.GetComponent<Image>() != nullptr;
}

// A tile: a tappable object with a picture of its own or on a child.
bool IsTile(const GameObject& object) {
    if (object.GetComponent<Button>() == nullptr) return false;
    if (object.GetComponent<Picture>() != nullptr) return true;
    for (const GameObject* child : object.children()) {
        if (child->GetComponent<Picture>() != nullptr ||
            (child->GetComponent<Image>() != nullptr && child->GetComponent<MaterialImage>() == nullptr)) {
            return true;
        }
    }
    return false;
}

bool HasPictureWidget(const GameObject& tile) {
    if (tile.GetComponent<Picture>() != nullptr) return true;
    for (const GameObject* child : tile.children()) {
        if (child->GetComponent<Picture>() != nullptr) return true;
    }
    return false;
}

struct TileContent {
    std::string text;
    std::shared_ptr<Sprite> sprite;
    bool poster = true;  // a picture tile; else a coloured card with its text
};

TileContent ContentOf(const GameObject& tile) {
    TileContent content;
    content.sprite = SpriteOf(tile);
    for (const GameObject* child : tile.children()) {
        if (!child->activeSelf()) continue;
        if (const auto* label = child->GetComponent<TextLabel>(); label != nullptr && content.text.empty()) {
            content.text = label->text;
        }
        if (!content.sprite && ShowsPicture(*child)) content.sprite = SpriteOf(*child);
    }
    if (content.text.empty()) content.text = tile.name;
    content.poster = HasPictureWidget(tile) || content.sprite != nullptr;
    return content;
}

// The visible children of `object` when they are tiles (and there is at least one). Containers are filled from
// one template, so their first and last children stand for all: a row may hold thousands.
std::vector<GameObject*> TileChildren(const GameObject& object) {
    const auto& children = object.children();
    if (children.empty() || !IsTile(*children.front()) || !IsTile(*children.back())) return {};
    std::vector<GameObject*> tiles;
    tiles.reserve(children.size());
    for (GameObject* child : children) {
        if (child->activeSelf()) tiles.push_back(child);
    }
    return tiles;
}

// Whether tiles are anywhere below `object`.
bool HoldsTiles(const GameObject& object) {
    if (!TileChildren(object).empty()) return true;
    for (const GameObject* child : object.children()) {
        if (child->activeSelf() && HoldsTiles(*child)) return true;
    }
    return false;
}

// The picture a page starts with, when it starts with one that is not a tile.
GameObject* HeroPicture(const GameObject& page) {
    for (GameObject* child : page.children()) {
        if (!child->activeSelf() || child->GetComponent<Window>() != nullptr) continue;
        const bool picture = child->GetComponent<Picture>() != nullptr && child->GetComponent<Button>() == nullptr;
        return picture ? child : nullptr;
    }
    return nullptr;
}

}  // namespace

// Per-frame drawing state.
struct SceneRenderer::Frame {
    explicit Frame(SceneRenderer& owner) : renderer(owner) {}
    SceneRenderer& renderer;
    std::vector<Window*> overlays;  // open windows that are not pages, drawn over everything
    const Window* page = nullptr;
    bool videoPage = false;
    ImVec2 pageOrigin{0, 0};
    ImVec2 pageSize{0, 0};
    std::vector<PointerEventTrigger*> touchAreas;
    float pictureShare = 1;  // of the width a large picture may take

    void Act(const GameObject& object, std::function<void()> action) {
        renderer.actions_.push_back([alive = object.Owner(), action = std::move(action)] {
            if (!alive.expired()) action();
        });
    }

    // `only`, when given, picks the children drawn.
    void DrawChildren(GameObject& object, const std::function<bool(const GameObject&)>& only = {}) {
        bool lastWasButton = false;
        for (GameObject* child : object.children()) {
            if (!child->activeSelf() || (only && !only(*child))) continue;
            const bool isButton = child->GetComponent<Button>() != nullptr && !IsTile(*child);
            // Buttons side by side form a row of buttons.
            if (isButton && lastWasButton) ImGui::SameLine();
            DrawObject(*child);
            lastWasButton = isButton;
        }
    }

    void DrawObject(GameObject& object) {
        if (!object.activeSelf()) return;
        if (auto* window = object.GetComponent<Window>()) {
            if (window->IsOpen()) overlays.push_back(window);
            return;
        }
        const auto* group = object.GetComponent<CanvasGroup>();
        if (group != nullptr && group->alpha < 0.02f) return;
        if (group != nullptr) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * group->alpha);

        // On the video screen, a placed object sits at its rectangle and leaves the flow where it was.
        // Only the screen's own parts are placed: inside them, the flow lays the controls out.
        const bool screenPart = videoPage && page != nullptr && object.parent() == &page->gameObject();
        const auto* rect = screenPart ? object.GetComponent<RectTransform>() : nullptr;
        const ImVec2 flow = ImGui::GetCursorScreenPos();
        if (rect != nullptr) PlaceAt(*rect, object);

        DrawOwn(object);

        if (rect != nullptr) {
            ImGui::PopItemWidth();
            ImGui::EndGroup();
            ImGui::SetCursorScreenPos(flow);
        }
        if (group != nullptr) ImGui::PopStyleVar();
    }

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
        ImGui::PushItemWidth(std::max(120.0f, r.width * sx - PagePadding));
    }

    void DrawOwn(GameObject& object) {
        if (IsTile(object)) {
            DrawTile(object, ContentOf(object));
            return;
        }
        if (const auto tiles = TileChildren(object); !tiles.empty()) {
            DrawTiles(object, tiles, object.name == "Grid");
            return;
        }
        bool childrenDone = false;
        if (auto* toggle = object.GetComponent<Toggle>()) {
            bool value = toggle->isOn();
            if (ImGui::Checkbox((Humanize(object.name) + "##" + Id(object)).c_str(), &value)) {
                Act(object, [toggle, value] { toggle->SetIsOn(value); });
            }
        } else if (auto* field = object.GetComponent<InputField>()) {
            DrawInputField(object, *field);
        } else if (auto* slider = object.GetComponent<Slider>()) {
            DrawSlider(object, *slider);
        } else if (auto* bar = object.GetComponent<SegmentsBar>()) {
            DrawSegments(*bar, object.name);
        } else if (auto* button = object.GetComponent<Button>()) {
            std::string text = Humanize(object.name);
            for (const GameObject* child : object.children()) {
                const auto* label = child->GetComponent<TextLabel>();
                if (label != nullptr && child->activeSelf() && !label->text.empty() && child->children().empty()) {
                    text = label->text;
                    childrenDone = true;
                    break;
                }
            }
            if (ImGui::Button((text + "##" + Id(object)).c_str())) Act(object, [button] { button->Click(); });
        } else if (const auto* label = object.GetComponent<TextLabel>()) {
            DrawLabel(object, *label);
        } else if (ShowsPicture(object) && object.GetComponent<MaterialImage>() == nullptr) {
            DrawPicture(object);
        } else if (auto* trigger = object.GetComponent<PointerEventTrigger>()) {
            touchAreas.push_back(trigger);
        }
        if (!childrenDone) DrawChildren(object);
    }

    static std::string Id(const GameObject& object) {
        return std::to_string(reinterpret_cast<std::uintptr_t>(&object));
    }

    void DrawLabel(const GameObject& object, const TextLabel& label) {
        if (label.text.empty()) return;
        const bool onPage = object.parent() != nullptr && object.parent()->GetComponent<Window>() != nullptr;
        if (object.name == "Title") {
            ImGui::PushFont(onPage ? renderer.fonts_.title : renderer.fonts_.bold);
            ImGui::TextUnformatted(label.text.c_str());
            ImGui::PopFont();
            return;
        }
        // A label heading its own tiles ("More like this").
        const bool heading = !object.children().empty();
        if (heading) {
            ImGui::Dummy({0, 4});
            ImGui::PushFont(renderer.fonts_.bold);
            ImGui::TextUnformatted(label.text.c_str());
            ImGui::PopFont();
            return;
        }
        const float wrap = std::min(ImGui::GetContentRegionAvail().x, 880.0f);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
        ImGui::TextUnformatted(label.text.c_str());
        ImGui::PopTextWrapPos();
    }

    void DrawPicture(const GameObject& object) {
        const auto sprite = SpriteOf(object);
        const float maxWidth = std::min(ImGui::GetContentRegionAvail().x * pictureShare, 760.0f);
        float width = maxWidth, height = maxWidth * 9 / 16;
        const unsigned texture = sprite ? renderer.TextureOf(sprite) : 0;
        if (texture != 0 && sprite->rect().width > 0 && sprite->rect().height > 0) {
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
        ImGui::Dummy({width, height});
    }

    static std::pair<ImVec2, ImVec2> Uv(const Sprite& sprite) {
        const auto& texture = sprite.texture();
        if (!texture || texture->width() == 0 || texture->height() == 0) return {{0, 0}, {1, 1}};
        const float w = static_cast<float>(texture->width());
        const float h = static_cast<float>(texture->height());
        const Rect& r = sprite.rect();
        // Sprite rectangles count rows from the bottom; the pixels start at the top row.
        return {{r.x / w, 1 - (r.y + r.height) / h}, {(r.x + r.width) / w, 1 - r.y / h}};
    }

    ImVec2 TileSize(bool poster) const {
        return poster ? ImVec2{PosterWidth, TileHeight} : ImVec2{CardWidth, CardHeight};
    }

    void DrawTile(GameObject& tile, const TileContent& content) {
        const ImVec2 size = TileSize(content.poster);
        const ImVec2 p0 = ImGui::GetCursorScreenPos();
        ImGui::InvisibleButton(("##tile" + Id(tile)).c_str(), size);
        const bool hovered = ImGui::IsItemHovered();
        if (ImGui::IsItemClicked()) {
            if (auto* button = tile.GetComponent<Button>()) Act(tile, [button] { button->Click(); });
        }
        ImDrawList* draw = ImGui::GetWindowDrawList();
        if (!content.poster) {
            const ImVec2 p1{p0.x + size.x, p0.y + size.y};
            draw->AddRectFilled(p0, p1, CardColour(content.text), 10);
            if (hovered) draw->AddRect(p0, p1, IM_COL32_WHITE, 10, 0, 2);
            ImFont* font = renderer.fonts_.bold;
            const ImVec2 textSize = font->CalcTextSizeA(font->FontSize, size.x - 16, size.x - 16, content.text.c_str());
            draw->AddText(font, font->FontSize, {p0.x + (size.x - textSize.x) / 2, p0.y + (size.y - textSize.y) / 2},
                          IM_COL32_WHITE, content.text.c_str(), nullptr, size.x - 16);
            return;
        }
        const float lift = hovered ? 4 : 0;
        const ImVec2 poster0{p0.x, p0.y - lift};
        const ImVec2 poster1{p0.x + PosterWidth, p0.y + PosterHeight - lift};
        const unsigned texture = content.sprite ? renderer.TextureOf(content.sprite) : 0;
        if (texture != 0) {
            const auto [uv0, uv1] = Uv(*content.sprite);
            draw->AddImageRounded(ToImTexture(texture), poster0, poster1, uv0, uv1, IM_COL32_WHITE, 6);
        } else {
            draw->AddRectFilled(poster0, poster1, IM_COL32(38, 38, 44, 255), 6);
        }
        if (hovered) draw->AddRect(poster0, poster1, AccentColour(), 6, 0, 2.5f);
        const ImVec4 clip{p0.x, p0.y + PosterHeight, p0.x + PosterWidth, p0.y + TileHeight};
        ImFont* font = renderer.fonts_.regular;
        draw->AddText(font, font->FontSize * 0.88f, {p0.x + 2, p0.y + PosterHeight + 5},
                      hovered ? IM_COL32_WHITE : IM_COL32(205, 205, 210, 255), content.text.c_str(), nullptr,
                      PosterWidth - 4, &clip);
    }

    void DrawTiles(GameObject& container, const std::vector<GameObject*>& tiles, bool grid) {
        const bool poster = ContentOf(*tiles.front()).poster;
        const ImVec2 size = TileSize(poster);
        const float step = size.x + TileSpacing;
        const float available = ImGui::GetContentRegionAvail().x;
        if (grid) {
            const int columns = std::max(1, static_cast<int>((available + TileSpacing) / step));
            const int count = static_cast<int>(tiles.size());
            for (int row = 0; row * columns < count; ++row) {
                // Rows off screen take their place without being drawn.
                if (!ImGui::IsRectVisible({available, size.y})) {
                    ImGui::Dummy({available, size.y});
                    continue;
                }
                for (int column = 0; column < columns && row * columns + column < count; ++column) {
                    if (column > 0) ImGui::SameLine(0, TileSpacing);
                    const int index = row * columns + column;
                    GameObject& tile = *tiles[static_cast<std::size_t>(index)];
                    DrawTile(tile, ContentOf(tile));
                }
            }
            return;
        }
        const float height = size.y + ImGui::GetStyle().ScrollbarSize + 10;
        if (!ImGui::IsRectVisible({available, height})) {
            ImGui::Dummy({available, height});
            return;
        }
        ImGui::BeginChild(("##row" + Id(container)).c_str(), {available, height}, false,
                          ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        // Only the tiles in view are drawn: a row may hold thousands.
        const float scroll = ImGui::GetScrollX();
        const int count = static_cast<int>(tiles.size());
        const int first = std::clamp(static_cast<int>(scroll / step), 0, count);
        const int last = std::clamp(static_cast<int>((scroll + available) / step) + 2, 0, count);
        for (int i = first; i < last; ++i) {
            ImGui::SetCursorPos({static_cast<float>(i) * step, 6});
            GameObject& tile = *tiles[static_cast<std::size_t>(i)];
            DrawTile(tile, ContentOf(tile));
        }
        ImGui::SetCursorPos({static_cast<float>(count) * step - TileSpacing, 6});
        ImGui::Dummy({0, size.y});
        // The wheel over a row scrolls it sideways when shifted or tilted, and the page otherwise.
        const ImGuiIO& io = ImGui::GetIO();
        if (ImGui::IsWindowHovered() && io.MouseWheelH != 0) {
            ImGui::SetScrollX(ImGui::GetScrollX() - io.MouseWheelH * step);
        }
        ImGui::EndChild();
    }

    void DrawInputField(GameObject& object, InputField& field) {
        ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x, 640.0f));
        std::string text = field.text;
        const bool submitted = ImGui::InputTextWithHint(("##" + Id(object)).c_str(), "Search", &text,
                                                        ImGuiInputTextFlags_EnterReturnsTrue);
        if (text != field.text) Act(object, [&field, text] { field.text = text; });
        if (submitted || ImGui::IsItemDeactivatedAfterEdit()) {
            Act(object, [&field, text] { field.SubmitText(text); });
        }
    }

    void DrawSlider(GameObject& object, Slider& slider) {
        auto* trigger = object.GetComponent<PointerEventTrigger>();
        float value = slider.value;
        const std::string label = Humanize(object.name);
        // The time line spans the controls; other sliders are short.
        const bool timeline = trigger != nullptr && object.GetComponent<RectTransform>() != nullptr;
        ImGui::SetNextItemWidth(timeline ? ImGui::GetContentRegionAvail().x : 180);
        const bool changed =
            ImGui::SliderFloat(("##" + Id(object)).c_str(), &value, slider.minValue, slider.maxValue, "");
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        const Vector3 engine =
            ToEngineScreen(pointer.x, pointer.y, ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y);
        PointerEventData data;
        data.position = {engine.x, engine.y};
        data.hovered = &object;
        if (trigger != nullptr && ImGui::IsItemActivated())
            Act(object, [trigger, data] { trigger->PointerDown(data); });
        if (changed) {
            Act(object, [&slider, trigger, value, data] {
                slider.SetValue(value);
                if (trigger != nullptr) trigger->Drag(data);
            });
        }
        if (trigger != nullptr && ImGui::IsItemDeactivated())
            Act(object, [trigger, data] { trigger->PointerUp(data); });
        const bool hovered = ImGui::IsItemHovered();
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
        const ImU32 colour = name.find("Progress") != std::string::npos   ? AccentColour()
                             : name.find("Buffered") != std::string::npos ? IM_COL32(150, 150, 160, 200)
                                                                          : IM_COL32(80, 80, 90, 200);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        for (const auto& [from, to] : bar.segments) {
            draw->AddRectFilled({p0.x + width * std::clamp(from, 0.0f, 1.0f), p0.y},
                                {p0.x + width * std::clamp(to, 0.0f, 1.0f), p0.y + 4}, colour, 2);
        }
        ImGui::Dummy({width, 4});
    }
};

SceneRenderer::SceneRenderer(Scene& scene, const WindowFonts& fonts) : scene_(scene), fonts_(fonts) {}

SceneRenderer::~SceneRenderer() {
    for (auto& [sprite, uploaded] : textures_) glDeleteTextures(1, &uploaded->id);
}

void SceneRenderer::ShowVideoIn(const Window* window, VideoSurface* surface) {
    videoWindow_ = window;
    video_ = surface;
}

unsigned SceneRenderer::TextureOf(const std::shared_ptr<Sprite>& sprite) {
    const auto& texture = sprite->texture();
    if (sprite->IsDestroyed() || !texture || texture->IsDestroyed() || texture->width() == 0) return 0;
    auto found = textures_.find(sprite.get());
    if (found != textures_.end()) {
        const Uploaded& uploaded = *found->second;
        if (uploaded.sprite.lock() == sprite && uploaded.texture.lock() == texture) return uploaded.id;
        glDeleteTextures(1, &found->second->id);  // the address now belongs to another sprite
        textures_.erase(found);
    }
    auto uploaded = std::make_unique<Uploaded>();
    uploaded->sprite = sprite;
    uploaded->texture = texture;
    glGenTextures(1, &uploaded->id);
    glBindTexture(GL_TEXTURE_2D, uploaded->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    ++uploads_;
    const unsigned id = uploaded->id;
    textures_.emplace(sprite.get(), std::move(uploaded));
    return id;
}

void SceneRenderer::FreeGoneTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        const auto sprite = it->second->sprite.lock();
        const auto texture = it->second->texture.lock();
        const bool gone =
            !sprite || sprite->IsDestroyed() || !texture || texture->IsDestroyed() || sprite->texture() != texture;
        if (gone) {
            glDeleteTextures(1, &it->second->id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::Draw() {
    if (gui_) gui_->EndPass();
    FreeGoneTextures();
    actions_.clear();
    // Frame-loop time, so that a scripted run (faster than real time) shows the same frames.
    const double now = Time::time();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();

    Frame frame(*this);
    std::vector<Window*> bars, pages;
    // Looking for windows among every object is costly with thousands of tiles: look again only when the
    // number of objects changed, and now and then.
    const std::vector<GameObject*> objects = scene_.Objects();
    if (objects.size() != objectCountSeen_ || ++framesSinceScan_ >= 30) {
        objectCountSeen_ = objects.size();
        framesSinceScan_ = 0;
        windows_.clear();
        for (GameObject* object : objects) {
            if (auto* window = object->GetComponent<Window>()) windows_.emplace_back(window, object->Owner());
        }
    }
    for (const auto& [window, alive] : windows_) {
        if (alive.expired()) continue;
        GameObject* object = &window->gameObject();
        if (!window->IsOpen() || !object->activeInHierarchy()) {
            openedAt_.erase(window);
            continue;
        }
        openedAt_.try_emplace(window, now);
        if (HasWindowAncestor(*object)) continue;
        if (!window->isPage) {
            bool onlyButtons = !object->children().empty();
            for (const GameObject* child : object->children()) {
                onlyButtons = onlyButtons && child->GetComponent<Button>() != nullptr && !IsTile(*child);
            }
            (onlyButtons ? bars : frame.overlays).push_back(window);
        } else {
            pages.push_back(window);
        }
    }
    const bool videoShown = std::any_of(pages.begin(), pages.end(), [&](Window* w) { return w == videoWindow_; });
    if (videoShown && video_ != nullptr) video_->RenderVideo();

    auto fade = [&](const Window* window) {
        const auto at = openedAt_.find(window);
        return at == openedAt_.end() ? 1.0f
                                     : std::clamp(static_cast<float>((now - at->second) / FadeSeconds), 0.0f, 1.0f);
    };
    const ImGuiWindowFlags screenFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    float top = viewport->Pos.y;
    if (!bars.empty() && !videoShown) {
        ImGui::SetNextWindowPos(viewport->Pos);
        ImGui::SetNextWindowSize({viewport->Size.x, TabBarHeight});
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
                ImGui::SameLine(0, 24);
                ImGui::SetCursorPosY(14);
                auto* button = child->GetComponent<Button>();
                if (ImGui::Button((Humanize(child->name) + "##" + Frame::Id(*child)).c_str())) {
                    frame.Act(*child, [button] { button->Click(); });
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
        const bool video = page == videoWindow_;
        frame.page = page;
        frame.videoPage = video;
        frame.touchAreas.clear();
        const float alpha = fade(page);
        const ImVec2 origin{viewport->Pos.x, video ? viewport->Pos.y : top};
        const ImVec2 size{viewport->Size.x, viewport->Pos.y + viewport->Size.y - origin.y};
        ImGui::SetNextWindowPos(origin);
        ImGui::SetNextWindowSize(size);
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, alpha);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, video ? ImVec2{24, 20} : ImVec2{PagePadding, 20});
        if (video) ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0, 0, 0, 1});
        ImGuiWindowFlags flags = screenFlags;
        if (video) flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
        ImGui::Begin(("##page" + Frame::Id(object)).c_str(), nullptr, flags);
        frame.pageOrigin = ImGui::GetWindowPos();
        frame.pageSize = ImGui::GetWindowSize();
        // Opening slides the page up a little as it fades in.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (1 - alpha) * 24);
        if (video && video_ != nullptr && video_->VideoTexture() != 0) {
            const float vw = static_cast<float>(video_->VideoTextureWidth());
            const float vh = static_cast<float>(video_->VideoTextureHeight());
            const float scale = std::min(size.x / vw, size.y / vh);
            const ImVec2 p0{origin.x + (size.x - vw * scale) / 2, origin.y + (size.y - vh * scale) / 2};
            ImGui::GetWindowDrawList()->AddImage(ToImTexture(video_->VideoTexture()), p0,
                                                 {p0.x + vw * scale, p0.y + vh * scale});
        }
        auto* scroll = object.GetComponent<ScrollRect>();
        if (scroll != nullptr) {
            // The app moved its scroll view (1 is the top): follow it.
            const auto seen = scrollSeen_.find(scroll);
            if (seen == scrollSeen_.end() || std::fabs(seen->second - scroll->verticalNormalizedPosition) > 1e-4f) {
                ImGui::SetScrollY((1 - scroll->verticalNormalizedPosition) * ImGui::GetScrollMaxY());
            }
        }
        if (GameObject* hero = video ? nullptr : HeroPicture(object)) {
            // A screen led by its picture (a film's details): the picture, its texts beside it, and what
            // holds tiles below both.
            frame.pictureShare = 0.45f;
            ImGui::BeginGroup();
            frame.DrawObject(*hero);
            ImGui::EndGroup();
            frame.pictureShare = 1;
            ImGui::SameLine(0, 32);
            ImGui::BeginGroup();
            frame.DrawChildren(object,
                               [hero](const GameObject& child) { return &child != hero && !HoldsTiles(child); });
            ImGui::EndGroup();
            ImGui::Dummy({0, 8});
            frame.DrawChildren(object, [](const GameObject& child) { return HoldsTiles(child); });
        } else {
            frame.DrawChildren(object);
        }
        ImGui::Dummy({0, 24});
        if (scroll != nullptr) {
            const float max = ImGui::GetScrollMaxY();
            const float position = max > 0 ? 1 - ImGui::GetScrollY() / max : 1;
            scroll->verticalNormalizedPosition = position;
            scrollSeen_[scroll] = position;
        }
        // A click on the screen itself, on none of its widgets, is a touch of its touch areas.
        if (ImGui::IsWindowHovered() && !ImGui::IsAnyItemHovered() && !ImGui::IsAnyItemActive()) {
            const ImVec2 pointer = ImGui::GetIO().MousePos;
            const Vector3 engine = ToEngineScreen(pointer.x, pointer.y, viewport->Size.x, viewport->Size.y);
            PointerEventData data;
            data.position = {engine.x, engine.y};
            for (PointerEventTrigger* trigger : frame.touchAreas) {
                if (ImGui::IsMouseClicked(0))
                    frame.Act(trigger->gameObject(), [trigger, data] { trigger->PointerDown(data); });
                if (ImGui::IsMouseReleased(0))
                    frame.Act(trigger->gameObject(), [trigger, data] { trigger->PointerUp(data); });
            }
        }
        ImGui::End();
        if (video) ImGui::PopStyleColor();
        ImGui::PopStyleVar(2);
    }

    // Windows over the pages (an ad over the movie, say), each in a panel of its own.
    for (std::size_t i = 0; i < frame.overlays.size(); ++i) {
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
        frame.page = overlay;
        frame.videoPage = false;
        frame.DrawChildren(object);  // may add windows nested in this one
        ImGui::End();
        ImGui::PopStyleVar(3);
        ImGui::PopStyleColor();
    }

    if (auto* ask = scene_.FindObjectOfType<AskPopup>(); ask != nullptr && ask->current()) {
        const auto& question = *ask->current();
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
            ImGui::PushTextWrapPos(560);
            ImGui::TextUnformatted(question.body.c_str());
            ImGui::PopTextWrapPos();
            ImGui::Dummy({0, 8});
            ImGui::PushStyleColor(ImGuiCol_Button, ImGui::ColorConvertU32ToFloat4(AccentColour()));
            if (ImGui::Button(question.positive.c_str())) frame.Act(ask->gameObject(), [ask] { ask->Answer(true); });
            ImGui::PopStyleColor();
            ImGui::SameLine();
            if (ImGui::Button(question.negative.c_str())) frame.Act(ask->gameObject(), [ask] { ask->Answer(false); });
            ImGui::EndPopup();
        }
        ImGui::PopStyleVar();
    }
    if (auto* notice = scene_.FindObjectOfType<NotificationPopup>(); notice != nullptr && notice->current()) {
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

    // What the user did, now that nothing is being drawn from the tree it may change.
    auto actions = std::move(actions_);
    actions_.clear();
    for (auto& action : actions) action();
}

}  // namespace Platform
