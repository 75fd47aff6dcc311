/*
 * Builds rotations from half-angle axis quaternions and composes them by product, where the
 * right-hand factor acts first; Euler and Rotate both rest on that order.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform {

namespace {
Quaternion AxisAngle(float ax, float ay, float az, float degrees) {
    // Half the angle in radians: 90 degrees gives pi/4. The axis must have unit length.
    const float half = degrees * std::numbers::pi_v<float> / 360.0f;
    const float s = std::sin(half);
    return {ax * s, ay * s, az * s, std::cos(half)};
}
}  // namespace

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Quaternion Quaternion::Euler(const Vector3& d) {
    // Applied z first, then x, then y.
    return AxisAngle(0, 1, 0, d.y) * AxisAngle(1, 0, 0, d.x) * AxisAngle(0, 0, 1, d.z);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence fabs; min keeps rounding above 1 from making acos
    // return NaN.
    const float dot = std::min(1.0f, std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w));
    return 2.0f * std::acos(dot) * 180.0f / std::numbers::pi_v<float>;
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    rotation = relativeTo == Space::Self ? rotation * turn : turn * rotation;
}

}  // namespace Platform
