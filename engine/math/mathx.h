#pragma once
// The engine's coordinate and angle conventions, in one place.
//
// Frame: Y up, Z forward, X right (left-handed). A positive rotation about Y turns +Z toward
// +X, so yaw grows clockwise seen from above; a positive rotation about X turns +Z down.
// Euler angles are degrees, applied Z (roll) first, then X (pitch), then Y (yaw):
// q = yaw * pitch * roll. Euler angles read back from a rotation lie in [0, 360).
// Quaternions are glm::quat, constructed (w, x, y, z); lengths are metres.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sortie {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace vec3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
}  // namespace vec3

inline Quat QuatIdentity() {
    return Quat(1, 0, 0, 0);
}

namespace mathx {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

// Rotation from Euler degrees (pitch x, yaw y, roll z), applied Z, then X, then Y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
// Euler degrees of a rotation, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
// Rotation of `degrees` about `axis` (normalised inside; a zero axis gives identity).
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose +Z looks along `forward` with +Y as near `up` as possible.
// A zero forward gives identity; forward parallel to up picks another up.
Quat LookRotation(const Vec3& forward, const Vec3& up = vec3::up);
// Shortest rotation taking direction `from` to direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Angle in degrees between two rotations (0..180).
float AngleBetween(const Quat& a, const Quat& b);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Spherical interpolation with t clamped to 0..1.
Quat Slerp(const Quat& a, const Quat& b, float t);

// Unsigned angle in degrees between two vectors (0 when either is zero).
float Angle(const Vec3& a, const Vec3& b);
// Signed angle from `from` to `to` about `axis` (left-handed: positive is clockwise when
// looking along -axis, i.e. +Z to +X about +Y is +90).
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
// Shortest difference from angle a to angle b, in -180..180.
float DeltaAngle(float a, float b);
// Wraps t into [0, length).
float Repeat(float t, float length);
float PingPong(float t, float length);

float Clamp01(float v);
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// Interpolation with the factor clamped to 0..1 (LerpUnclamped does not clamp).
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
float InverseLerp(float a, float b, float v);
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Critically damped spring toward target; `velocity` is state kept by the caller.
// smoothTime in seconds (clamped to >= 0.0001), dt in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = 1e30f);
float SmoothStep(float from, float to, float t);

// Vector helpers with the engine's semantics (zero-safe).
Vec3 Normalized(const Vec3& v);  // zero (or tiny) vector stays zero
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
Vec3 Project(const Vec3& v, const Vec3& onNormal);
Vec3 Reflect(const Vec3& v, const Vec3& normal);
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);
inline bool IsFinite(float f) {
    return f == f && f - f == 0.0f;
}

// Matrices in the left-handed forms.
Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
Mat4 PerspectiveLH(float fovYDegrees, float aspect, float zNear, float zFar);
Mat4 OrthoLH(float halfHeight, float aspect, float zNear, float zFar);

}  // namespace mathx
}  // namespace sortie
