// Points and offsets: screen pixels (x to the right, y up) and the engine's three-axis values.
#pragma once

namespace Platform {

struct Vector2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

}  // namespace Platform
