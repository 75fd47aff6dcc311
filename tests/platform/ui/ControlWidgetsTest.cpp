// Control widgets and the recording immediate-mode GUI: screen rectangles and their local points, child paths,
// private material copies, sliders, triggers, and which frame's GUI calls a host reads.
#include <gtest/gtest.h>

#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Input.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/ImmediateGui.h"

using namespace Platform;

TEST(ControlWidgets, RectanglesConvertScreenPointsToLocalOnes) {
    HeadlessHost host;
    auto& rect = host.scene().CreateObject("Slider").AddComponent<RectTransform>();
    // The position is the centre, so the rectangle runs from 960 - 800 = 160 to 1760 across and
    // from 260 - 20 = 240 to 280 up.
    rect.position = {960, 260};
    rect.size = {1600, 40};
    struct Case {
        const char* name;
        Vector2 point;
        bool inside;
    };
    // The lower edges count as inside and the upper ones as outside, so two rectangles that touch
    // never both claim a point.
    const Case cases[] = {
        {"the centre", {960, 260}, true},
        {"the left edge belongs to it", {160, 240}, true},
        {"the right edge does not", {1760, 260}, false},
        {"above it", {960, 281}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rect.ContainsScreenPoint(c.point), c.inside);
    }
    // Local points are measured from the centre: 560 - 960 = -400 and 270 - 260 = 10.
    EXPECT_EQ(rect.ScreenPointToLocalPoint({560, 270}), (Vector2{-400, 10}));
    // Doubling the scale stretches the screen span to -640..2560, which takes in 1800, while local
    // offsets are divided by it: -400 / 2 = -200 and 10 / 2 = 5.
    rect.localScale = {2, 2, 1};
    EXPECT_TRUE(rect.ContainsScreenPoint({1800, 260})) << "scaling grows the screen rectangle";
    EXPECT_EQ(rect.ScreenPointToLocalPoint({560, 270}), (Vector2{-200, 5}));
    // A zero scale on one axis cannot be undone, so there is no local point to return.
    rect.localScale = {0, 1, 1};
    EXPECT_FALSE(rect.ScreenPointToLocalPoint({560, 270}).has_value());
}

TEST(ControlWidgets, ChildPathsMaterialCopiesSlidersAndTriggers) {
    HeadlessHost host;
    Scene& scene = host.scene();
    GameObject& slider = scene.CreateObject("Slider");
    GameObject& area = scene.CreateObject("Handle Slide Area", &slider);
    GameObject& handle = scene.CreateObject("Handle", &area);
    EXPECT_EQ(FindChild(slider, "Handle Slide Area/Handle"), &handle);
    EXPECT_EQ(FindChild(slider, "Handle"), nullptr) << "paths start at direct children";
    EXPECT_EQ(FindChild(slider, ""), &slider);

    auto shared = std::make_shared<Material>("Icons");
    auto& first = scene.CreateObject("A").AddComponent<MaterialImage>();
    auto& second = scene.CreateObject("B").AddComponent<MaterialImage>();
    first.material = second.material = shared;
    shared->SetFloat("_Morph", 0.5f);
    // The copy takes the shared value 0.5, and the duplicate also replaces the material on the
    // first image; the second keeps pointing at the shared one.
    auto copy = DuplicateMaterialOnImage(first);
    copy->SetFloat("_Morph", 1);
    EXPECT_EQ(first.material, copy);
    EXPECT_FLOAT_EQ(second.material->GetFloat("_Morph"), 0.5f) << "the copy changes only its own image";
    EXPECT_EQ(copy->name, "Icons");

    auto& value = slider.AddComponent<Slider>();
    std::vector<float> changes;
    value.onValueChanged.Subscribe([&](float v) { changes.push_back(v); });
    // Values are clamped to 0..1 before they are compared with the current one: 2 is reported as
    // 1, the following 1 is no change and stays silent, and -1 is reported as 0.
    value.SetValue(2);
    value.SetValue(1);
    value.SetValue(-1);
    EXPECT_EQ(changes, (std::vector<float>{1, 0}));

    auto& trigger = slider.AddComponent<PointerEventTrigger>();
    int ups = 0;
    trigger.onPointerUp.Subscribe([&](const PointerEventData&) { ++ups; });
    trigger.PointerUp();
    trigger.enabled = false;
    trigger.PointerUp();
    EXPECT_EQ(ups, 1);

    Input::ScrollMouse({0, 3});
    host.RunFrames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 3}));
    host.RunFrames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 0})) << "a scroll counts for one frame";
}

namespace {
// Draws a label and a button every frame while `draw` is set.
struct Drawer : Behaviour {
    // Must be set before the first frame that draws, since OnGUI uses it without a check.
    RecordingGui* gui = nullptr;
    bool draw = true;
    int presses = 0;
    void OnGUI() override {
        if (!draw) return;
        gui->Label("Hello");
        // Button returns true only in the frame that takes the press, which is what lets a caller
        // count presses.
        if (gui->Button("Go")) ++presses;
    }
};
}  // namespace

TEST(RecordingGui, KeepsTheCallsOfTheFrameThatRanLast) {
    HeadlessHost host;
    RecordingGui gui;
    auto& drawer = host.scene().CreateObject("Drawer").AddComponent<Drawer>();
    drawer.gui = &gui;
    host.RunFrames(2);
    EXPECT_EQ(gui.Labels(), std::vector<std::string>{"Hello"}) << "one frame's calls, not two";
    gui.PressButton("Go");
    // Two frames run after one press, so a press that was not used up by the first would be
    // counted twice.
    host.RunFrames(2);
    EXPECT_EQ(drawer.presses, 1) << "a press is reported once";
    drawer.draw = false;
    // A frame that draws nothing still replaces the recording, so the earlier label and button are
    // gone.
    host.RunFrames(1);
    EXPECT_TRUE(gui.LastFrame().empty());
    EXPECT_EQ(gui.Find(GuiCall::Kind::Button, "Go"), nullptr);
}
