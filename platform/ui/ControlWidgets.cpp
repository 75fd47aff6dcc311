/*
 * Implements the value changes, lookups and geometry behind the control widgets. Lookups that find
 * nothing answer with zero, an empty array or null instead of throwing. Rectangles are held as a
 * centre, a size and a scale, and both the hit test and the point conversion start from these.
 */
#include "platform/ui/ControlWidgets.h"

#include <algorithm>

namespace Platform {

void Slider::SetValue(float newValue) {
    // std::clamp needs its lower bound first, so the two limits are ordered here; with minValue 10
    // and maxValue 0, setting 12 gives 10.
    const float clamped = std::clamp(newValue, std::min(minValue, maxValue), std::max(minValue, maxValue));
    // Compared after clamping: a slider already at its maximum of 1 that is set to 5 raises
    // nothing.
    if (clamped == value) return;
    value = clamped;
    onValueChanged.Raise(value);
}

float Material::GetFloat(const std::string& property) const {
    const auto found = floats_.find(property);
    return found != floats_.end() ? found->second : 0.0f;
}

const std::vector<float>& Material::GetFloatArray(const std::string& property) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<float> none;
    const auto found = floatArrays_.find(property);
    return found != floatArrays_.end() ? found->second : none;
}

std::shared_ptr<Material> DuplicateMaterialOnImage(MaterialImage& image) {
    auto copy = image.material ? std::make_shared<Material>(*image.material) : std::make_shared<Material>();
    image.material = copy;
    return copy;
}

Rect RectTransform::ScreenRect() const {
    const float width = size.x * localScale.x;
    const float height = size.y * localScale.y;
    return Rect{position.x - width / 2, position.y - height / 2, width, height};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    const Rect screen = ScreenRect();
    return screenPoint.x >= screen.x && screenPoint.x < screen.x + screen.width && screenPoint.y >= screen.y &&
           screenPoint.y < screen.y + screen.height;
}

std::optional<Vector2> RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint) const {
    if (localScale.x == 0 || localScale.y == 0) return std::nullopt;
    // With the centre at x 100 and a scale of 2, screen x 140 becomes local x 20.
    return Vector2{(screenPoint.x - position.x) / localScale.x, (screenPoint.y - position.y) / localScale.y};
}

GameObject* FindChild(GameObject& object, std::string_view path) {
    GameObject* current = &object;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        GameObject* next = nullptr;
        // Among children of the same name the first one is followed, without trying the others if
        // the rest of the path fails below it.
        for (GameObject* child : current->children()) {
            if (child->name == name) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

}  // namespace Platform
