/*
 * Holds the GUI that drawing goes through, and a recorder that turns draw calls into GuiCall
 * entries. The recorder keeps the calls of one frame, told apart by Time::frameCount, and its
 * queries read them through LastFrame. Presses and flips wait in sets, keyed by text, until Button
 * or Toggle draws that text and uses them up.
 */
#include "platform/ui/ImmediateGui.h"

#include "platform/engine/Time.h"

namespace Platform {

namespace {
std::shared_ptr<ImmediateGui>& Installed() {
    static std::shared_ptr<ImmediateGui> gui;
    return gui;
}
}  // namespace

ImmediateGui& ImmediateGui::Current() {
    static RecordingGui fallback;
    const auto& installed = Installed();
    // The reference does not keep an installed GUI alive, so fetch it anew after an Install
    // instead of holding on to it.
    return installed ? *installed : static_cast<ImmediateGui&>(fallback);
}

void ImmediateGui::Install(std::shared_ptr<ImmediateGui> gui) { Installed() = std::move(gui); }

namespace {
GuiCall Call(GuiCall::Kind kind, std::string text = {}, bool value = false, std::optional<Color> color = std::nullopt) {
    GuiCall call;
    call.kind = kind;
    call.text = std::move(text);
    call.value = value;
    call.color = color;
    return call;
}
}  // namespace

void RecordingGui::Record(GuiCall call) {
    const std::int64_t frame = Time::frameCount();
    // The old calls are dropped by the first call of a new frame, so several passes within one
    // frame add to the same list.
    if (frame != frame_) {
        frame_ = frame;
        calls_.clear();
    }
    calls_.push_back(std::move(call));
}

void RecordingGui::SetScale(float x, float y) {
    GuiCall call = Call(GuiCall::Kind::Scale);
    call.x = x;
    call.y = y;
    Record(std::move(call));
}

void RecordingGui::BeginBox(Color background) { Record(Call(GuiCall::Kind::BeginBox, {}, false, background)); }
void RecordingGui::EndBox() { Record(Call(GuiCall::Kind::EndBox)); }
void RecordingGui::BeginHorizontal() { Record(Call(GuiCall::Kind::BeginHorizontal)); }
void RecordingGui::EndHorizontal() { Record(Call(GuiCall::Kind::EndHorizontal)); }
void RecordingGui::Label(const std::string& text) { Record(Call(GuiCall::Kind::Label, text)); }

bool RecordingGui::Toggle(bool value, const std::string& text) {
    Record(Call(GuiCall::Kind::Toggle, text, value));
    // Erasing the entry makes a flip count once: with "Sound" queued, Toggle(true, "Sound")
    // returns false, and the next pass returns the value it is given. Queuing the same text twice
    // before it is drawn still flips once, as the set holds it once.
    return flipped_.erase(text) != 0 ? !value : value;
}

bool RecordingGui::Button(const std::string& text, std::optional<Color> tint) {
    Record(Call(GuiCall::Kind::Button, text, false, tint));
    return pressed_.erase(text) != 0;
}

const std::vector<GuiCall>& RecordingGui::LastFrame() const {
    static const std::vector<GuiCall> none;
    // A frame that draws nothing never reaches Record, so calls_ may still hold an older frame;
    // comparing the numbers hides it.
    return frame_ == Time::frameCount() ? calls_ : none;
}

std::vector<std::string> RecordingGui::Labels() const {
    std::vector<std::string> texts;
    for (const auto& call : LastFrame()) {
        if (call.kind == GuiCall::Kind::Label) texts.push_back(call.text);
    }
    return texts;
}

const GuiCall* RecordingGui::Find(GuiCall::Kind kind, const std::string& text) const {
    for (const auto& call : LastFrame()) {
        // The pointer leads into calls_, so use it before the next draw call, which may clear or
        // reallocate the vector.
        if (call.kind == kind && call.text == text) return &call;
    }
    return nullptr;
}

}  // namespace Platform
