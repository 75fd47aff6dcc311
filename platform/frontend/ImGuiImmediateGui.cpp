/*
 * Draws simple widgets into one transparent, auto-sized ImGui window that opens with the first
 * call of a pass. Widgets, boxes and rows all go through Item, which opens the panel and sets a
 * row's later items beside the one before. Stacks record the open boxes and rows, so EndPass can
 * close what a caller left open before it ends the window. Box sizes measured in one frame give
 * the backgrounds of the next.
 */
#include "platform/frontend/ImGuiImmediateGui.h"

#include <imgui.h>

namespace Platform {

namespace {
ImVec4 ToImGui(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void ImGuiImmediateGui::Open() {
    // Later calls of the pass stop here, so the box count and both stacks are reset only when the
    // panel opens.
    if (open_ && frame_ == ImGui::GetFrameCount()) return;
    frame_ = ImGui::GetFrameCount();
    open_ = true;
    boxIndex_ = 0;
    boxStack_.clear();
    rowHasItem_.clear();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos({viewport->Pos.x + viewport->Size.x - 16, viewport->Pos.y + 16}, ImGuiCond_Always, {1, 0});
    ImGui::SetNextWindowBgAlpha(0.0f);
    ImGui::Begin("##immediate", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
}

void ImGuiImmediateGui::EndPass() {
    if (!open_) return;
    while (!rowHasItem_.empty()) EndHorizontal();
    while (!boxStack_.empty()) EndBox();
    ImGui::SetWindowFontScale(1);
    ImGui::End();
    open_ = false;
}

void ImGuiImmediateGui::Item() {
    Open();
    if (!rowHasItem_.empty()) {
        // The first item of a row starts its line; only the ones after it join it.
        if (rowHasItem_.back()) ImGui::SameLine();
        rowHasItem_.back() = true;
    }
}

void ImGuiImmediateGui::SetScale(float x, float) {
    Open();
    // Scales are meant for the engine's 1920 x 1080 screen, whose default text is smaller than ours.
    const float screen = ImGui::GetIO().DisplaySize.y / 1080.0f;
    // In a window 1080 pixels high a scale of 2 gives 2 x 1 x 0.75 = 1.5; zero or less counts as
    // 1.
    ImGui::SetWindowFontScale((x > 0 ? x : 1) * screen * 0.75f);
}

void ImGuiImmediateGui::BeginBox(Color background) {
    Item();
    const auto index = static_cast<std::size_t>(boxIndex_++);
    // A box is matched with its last frame's size by its order of opening. A new one starts at 0 x
    // 0, so its first background is 16 x 16.
    if (boxWidths_.size() <= index) {
        boxWidths_.resize(index + 1, 0);
        boxHeights_.resize(index + 1, 0);
    }
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(at, {at.x + boxWidths_[index] + 16, at.y + boxHeights_[index] + 16},
                                              ImGui::ColorConvertFloat4ToU32(ToImGui(background)), 8);
    ImGui::SetCursorScreenPos({at.x + 8, at.y + 8});
    ImGui::BeginGroup();
    ImGui::PushID(static_cast<int>(index));
    boxStack_.push_back(index);
}

void ImGuiImmediateGui::EndBox() {
    if (boxStack_.empty()) return;
    const std::size_t index = boxStack_.back();
    boxStack_.pop_back();
    ImGui::PopID();
    ImGui::EndGroup();
    // EndGroup turns the whole content into the last item, whose rectangle is the size without the
    // padding.
    const ImVec2 size = ImGui::GetItemRectSize();
    boxWidths_[index] = size.x;
    boxHeights_[index] = size.y;
    ImGui::Dummy({0, 8});
}

void ImGuiImmediateGui::BeginHorizontal() {
    Item();
    ImGui::BeginGroup();
    rowHasItem_.push_back(false);
}

void ImGuiImmediateGui::EndHorizontal() {
    if (rowHasItem_.empty()) return;
    rowHasItem_.pop_back();
    ImGui::EndGroup();
}

void ImGuiImmediateGui::Label(const std::string& text) {
    Item();
    ImGui::TextUnformatted(text.c_str());
}

bool ImGuiImmediateGui::Toggle(bool value, const std::string& text) {
    Item();
    bool shown = value;
    ImGui::Checkbox(text.c_str(), &shown);
    return shown;
}

bool ImGuiImmediateGui::Button(const std::string& text, std::optional<Color> tint) {
    Item();
    if (tint) ImGui::PushStyleColor(ImGuiCol_Button, ToImGui(*tint));
    const bool pressed = ImGui::Button(text.c_str());
    if (tint) ImGui::PopStyleColor();
    return pressed;
}

}  // namespace Platform
