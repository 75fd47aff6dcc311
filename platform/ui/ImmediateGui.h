// The immediate-mode GUI: what a behaviour draws through it in each GUI pass, and the headless form that
// records the calls of the last frame so that a host or a test can read what was drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
};

class ImmediateGui {
public:
    virtual ~ImmediateGui() = default;

    // Scales everything drawn after it in this pass.
    virtual void SetScale(float x, float y) = 0;
    // A box with a background colour around what is drawn until EndBox.
    virtual void BeginBox(Color background) = 0;
    virtual void EndBox() = 0;
    // Lays out what is drawn until EndHorizontal in one row.
    virtual void BeginHorizontal() = 0;
    virtual void EndHorizontal() = 0;
    virtual void Label(const std::string& text) = 0;
    // Returns the toggle's value after this pass: `value`, or its opposite when the user flipped it.
    virtual bool Toggle(bool value, const std::string& text) = 0;
    // True when the user pressed the button. A tint colours the button; none draws it plain.
    virtual bool Button(const std::string& text, std::optional<Color> tint = std::nullopt) = 0;

    // The GUI that behaviours draw through: the installed one, else a process-wide recording one.
    static ImmediateGui& Current();
    // Null goes back to the process-wide recording GUI.
    static void Install(std::shared_ptr<ImmediateGui> gui);
};

struct GuiCall {
    enum class Kind { Scale, BeginBox, EndBox, BeginHorizontal, EndHorizontal, Label, Toggle, Button };
    Kind kind = Kind::Label;
    std::string text;            // labels, toggles and buttons
    bool value = false;          // toggles: the value drawn
    std::optional<Color> color;  // boxes: the background; buttons: the tint
    float x = 0;                 // scale
    float y = 0;
};

// Draws nothing; keeps the calls of the frame that last drew. Pressing a button (or flipping a toggle) by its
// text makes the next pass that draws it report the press.
class RecordingGui : public ImmediateGui {
public:
    void SetScale(float x, float y) override;
    void BeginBox(Color background) override;
    void EndBox() override;
    void BeginHorizontal() override;
    void EndHorizontal() override;
    void Label(const std::string& text) override;
    bool Toggle(bool value, const std::string& text) override;
    bool Button(const std::string& text, std::optional<Color> tint = std::nullopt) override;

    // The calls of the frame that ran last; empty when nothing was drawn in it.
    const std::vector<GuiCall>& LastFrame() const;
    // The texts of the last frame's labels, in order.
    std::vector<std::string> Labels() const;
    // The last frame's first call of `kind` with `text`, or null.
    const GuiCall* Find(GuiCall::Kind kind, const std::string& text) const;

    void PressButton(std::string text) { pressed_.insert(std::move(text)); }
    void FlipToggle(std::string text) { flipped_.insert(std::move(text)); }

private:
    void Record(GuiCall call);

    std::int64_t frame_ = -1;
    std::vector<GuiCall> calls_;
    std::set<std::string> pressed_;
    std::set<std::string> flipped_;
};

}  // namespace Platform
