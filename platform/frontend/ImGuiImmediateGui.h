// The immediate-mode GUI of the window: what behaviours draw in their GUI pass goes into one panel at the
// top right of the window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImmediateGui.h"

namespace Platform {

class ImGuiImmediateGui : public ImmediateGui {
public:
    void SetScale(float x, float y) override;
    void BeginBox(Color background) override;
    void EndBox() override;
    void BeginHorizontal() override;
    void EndHorizontal() override;
    void Label(const std::string& text) override;
    bool Toggle(bool value, const std::string& text) override;
    bool Button(const std::string& text, std::optional<Color> tint = std::nullopt) override;

    // Closes the panel of this frame's pass, if anything was drawn; before the window draws its scene.
    void EndPass();

private:
    void Item();
    void Open();

    int frame_ = -1;
    bool open_ = false;
    int boxIndex_ = 0;
    std::vector<std::size_t> boxStack_;
    // Each box's size in the frame before, so that its background goes under what it holds.
    std::vector<float> boxWidths_, boxHeights_;
    std::vector<bool> rowHasItem_;
};

}  // namespace Platform
