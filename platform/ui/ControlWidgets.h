// Widgets of interactive controls: sliders, pointer-event triggers, canvas groups, materials with named shader
// values and images holding them, and screen rectangles with their point conversion.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/image/Texture.h"
#include "platform/tasks/Event.h"
#include "platform/ui/Widgets.h"

namespace Platform {

// A value between a minimum and a maximum. Setting it clamps it and raises the value-changed event when it
// changes, as a drag would; assigning `value` directly (code that follows the model) raises nothing.
class Slider : public Behaviour {
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    Event<float> onValueChanged;

    void SetValue(float newValue);
};

// What a pointer event carries: where the pointer is, and the object it is over (null when it is over none).
struct PointerEventData {
    Vector2 position;
    GameObject* hovered = nullptr;
};

// Raises the pointer events of its object. A disabled trigger raises nothing. The host (a front end or a test)
// delivers the pointer's actions through the methods below.
class PointerEventTrigger : public Behaviour {
public:
    bool enabled = true;
    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    Event<const PointerEventData&> onPointerEnter;
    Event<const PointerEventData&> onPointerExit;
    Event<const PointerEventData&> onDrag;

    void PointerDown(const PointerEventData& data = {}) { RaiseIfEnabled(onPointerDown, data); }
    void PointerUp(const PointerEventData& data = {}) { RaiseIfEnabled(onPointerUp, data); }
    void PointerEnter(const PointerEventData& data = {}) { RaiseIfEnabled(onPointerEnter, data); }
    void PointerExit(const PointerEventData& data = {}) { RaiseIfEnabled(onPointerExit, data); }
    void Drag(const PointerEventData& data = {}) { RaiseIfEnabled(onDrag, data); }

private:
    void RaiseIfEnabled(const Event<const PointerEventData&>& event, const PointerEventData& data) const {
        if (enabled) event.Raise(data);
    }
};

// The opacity of an object and everything under it; the group is hidden by deactivating its object.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
};

// A shader's named values. Copies are independent: a widget that owns a copy changes only itself.
class Material {
public:
    explicit Material(std::string name = {}) : name(std::move(name)) {}

    std::string name;

    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    // 0 for a value never set.
    float GetFloat(const std::string& property) const;
    void SetFloatArray(const std::string& property, std::vector<float> values) {
        floatArrays_[property] = std::move(values);
    }
    // Empty for an array never set.
    const std::vector<float>& GetFloatArray(const std::string& property) const;
    bool HasProperty(const std::string& property) const {
        return floats_.count(property) != 0 || floatArrays_.count(property) != 0;
    }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, std::vector<float>> floatArrays_;
};

// An image drawn with a material, which several images may share.
class MaterialImage : public Image {
public:
    std::shared_ptr<Material> material;
};

// Replaces the image's material with a new copy of it and returns the copy (an empty material when it had none).
std::shared_ptr<Material> DuplicateMaterialOnImage(MaterialImage& image);

// The screen rectangle of an object: its centre in screen pixels, its size and its scale. Local points are
// measured from the centre, so the local rectangle runs from minus half the size to plus half of it.
class RectTransform : public Behaviour {
public:
    Vector2 position;
    Vector2 size;
    Vector3 localScale{1, 1, 1};

    // The rectangle in local coordinates, before scaling: x and y are its lower left corner.
    Rect rect() const { return Rect{-size.x / 2, -size.y / 2, size.x, size.y}; }
    // The rectangle on the screen, scaling included.
    Rect ScreenRect() const;
    // Inside the screen rectangle: its left and lower edges count, its right and upper ones do not.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // The screen point in this rectangle's local coordinates (scaling undone); null for a rectangle scaled to
    // nothing, where no local point answers.
    std::optional<Vector2> ScreenPointToLocalPoint(Vector2 screenPoint) const;
};

// The descendant of `object` reached through the child names of `path` ("a/b"), or null.
GameObject* FindChild(GameObject& object, std::string_view path);

}  // namespace Platform
