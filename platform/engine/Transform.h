// The rotation of a scene object, with the engine's Euler-angle conventions (degrees; z, then x, then y).
#pragma once

#include "platform/engine/Vectors.h"

namespace Platform {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static Quaternion Euler(const Vector3& degrees);
    Quaternion operator*(const Quaternion& other) const;
    // The angle between two rotations, in degrees.
    static float Angle(const Quaternion& a, const Quaternion& b);
};

enum class Space { World, Self };

struct Transform {
    Quaternion rotation;
    // Rotates by `eulerDegrees`: about the object's own axes (Self) or the world's (World).
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
};

}  // namespace Platform
