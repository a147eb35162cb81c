/*
 * Implements rotations, angle arithmetic, interpolation, smoothing and projections as free
 * functions that keep no state between calls. The angle helpers build on each other: Repeat feeds
 * DeltaAngle, which gives LerpAngle, MoveTowardsAngle and SmoothDampAngle the short way round. The
 * vector and angle forms of SmoothDamp both end in the scalar one, whose velocity the caller must
 * keep and pass back on the next call. Many functions test for zero-length input first and return
 * a neutral value, so that a division does not spread NaN.
 */
#include "engine/math/mathx.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace sortie::mathx {

Quat Euler(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

// fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here. A tiny negative value
// can round to exactly 360 when 360 is added, which the second test brings back to 0.
static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Values within float noise of 360 read as 0.
    if (r > 359.9999f) r = 0.0f;
    return r;
}

// Inverts Euler by rotating the three axes and reading angles off their components. For yaw *
// pitch * roll the forward vector has y = -sin(pitch), and right.y and up.y share the factor
// cos(pitch), which atan2 cancels. A pitch of -30 degrees reads back as 330.
Vec3 EulerAngles(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    const Vec3 f = q * Vec3(0, 0, 1);
    const Vec3 r = q * Vec3(1, 0, 0);
    const Vec3 u = q * Vec3(0, 1, 0);
    const float sinX = std::clamp(-f.y, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // Within about a quarter degree of vertical, cos(pitch) is nearly 0 and the atan2 arguments
    // below would be mostly noise.
    if (std::abs(sinX) > 0.99999f) {
        // Looking straight up or down: roll folds into yaw.
        z = 0;
        y = std::atan2(-r.z, r.x);
    } else {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len < kEpsilon) return QuatIdentity();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

// Builds an orthonormal basis and converts it to a quaternion. The finite check matters because a
// NaN length passes the less-than test.
Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const float fl = glm::length(forwardIn);
    if (fl < kEpsilon || !IsFinite(forwardIn)) return QuatIdentity();
    const Vec3 f = forwardIn / fl;
    Vec3 up = upIn;
    Vec3 r = glm::cross(up, f);
    // A zero up vector also lands here, since its cross product is zero too.
    if (glm::length(r) < kEpsilon) {
        // Forward parallel to up: any perpendicular up keeps the rotation well defined.
        up = std::abs(f.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
        r = glm::cross(up, f);
        if (glm::length(r) < kEpsilon) return FromToRotation(Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    // f and r are already unit length and perpendicular, so u needs no normalising.
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = Normalized(from), b = Normalized(to);
    if (glm::length(a) < kEpsilon || glm::length(b) < kEpsilon) return QuatIdentity();
    const float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    if (d > 1.0f - 1e-7f) return QuatIdentity();
    // Opposite directions have no unique rotation axis, so a half turn about some perpendicular of
    // a is used. If a lies along X the first cross product vanishes and Y takes its place.
    if (d < -1.0f + 1e-7f) {
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(Vec3(0, 1, 0), a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    return glm::rotation(a, b);
}

float AngleBetween(const Quat& a, const Quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them. The
    // absolute value is needed because q and -q are the same rotation. Two rotations 90 degrees
    // apart give 0.7071, so acos yields 45 and doubling gives 90.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = AngleBetween(from, to);
    // Also keeps the division below away from zero. With 90 degrees to go and a limit of 30, Slerp
    // gets t = 1/3.
    if (angle < 1e-4f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Angle(const Vec3& a, const Vec3& b) {
    const float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (den < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    return std::acos(std::clamp(glm::dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float unsignedAngle = Angle(from, to);
    // In the left-handed frame cross(+Z, +X) = +Y, so a positive dot means clockwise about axis.
    const float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -unsignedAngle : unsignedAngle;
}

float Repeat(float t, float length) {
    if (length <= 0) return 0;
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    // For length 3 and t = 4 the period is 6, and 3 - |4 - 3| gives 2, on the way back down.
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

// From 350 to 10, Repeat turns -340 into 20. From 10 to 350 it gives 340, which becomes -20.
// Exactly half a turn stays +180.
float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Clamp01(float v) {
    // NaN fails both comparisons and then v == v, so it comes out as 0.
    return v < 0 ? 0 : (v > 1 ? 1 : (v == v ? v : 0));
}

float InverseLerp(float a, float b, float v) {
    // Avoids dividing by zero. A descending range works as well: a = 10, b = 0, v = 2 gives 0.8.
    if (a == b) return 0;
    return Clamp01((v - a) / (b - a));
}

float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len < kEpsilon) return target;
    return current + d / len * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Polynomial approximation of exp(-x), the decay of the spring over this step.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. With smoothTime 0.5 and maxSpeed 2 at most 1 unit
    // counts, so going from 0 to 10 chases 1 for this step. The real target stays in original for
    // the overshoot test.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    // Must be computed from the incoming velocity, before the next line overwrites it.
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = dt > 0 ? (out - original) / dt : 0;
    }
    return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    Vec3 out;
    // Each axis is damped on its own, so maxSpeed applies per axis.
    for (int i = 0; i < 3; ++i)
        out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, dt, maxSpeed);
    return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
    // Moves the target to the turn nearest current, so 350 towards 10 chases 370. The result may
    // therefore leave 0..360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, dt, maxSpeed);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

Vec3 Normalized(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    const float len = glm::length(v);
    return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
    // Dividing by the squared length lets n have any length that passes this test. The threshold
    // applies to the square, so normals shorter than 0.001 count as zero.
    const float sq = glm::dot(n, n);
    if (sq < kEpsilon) return v;
    return v - n * (glm::dot(v, n) / sq);
}

Vec3 Project(const Vec3& v, const Vec3& n) {
    const float sq = glm::dot(n, n);
    if (sq < kEpsilon) return Vec3(0);
    return n * (glm::dot(v, n) / sq);
}

Vec3 Reflect(const Vec3& v, const Vec3& n) {
    // Needs a unit-length n, since nothing here divides by its length.
    return v - 2.0f * glm::dot(v, n) * n;
}

bool IsFinite(const Vec3& v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}
bool IsFinite(const Quat& q) {
    return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
}

Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    // Scaling the rotation's columns equals multiplying by a scale matrix on the right, so points
    // are scaled first, then rotated, then translated.
    Mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t, 1.0f);
    return m;
}

Mat4 PerspectiveLH(float fovYDegrees, float aspect, float zNear, float zFar) {
    // The NO form maps depth to -1..1, as OrthoLH does, so both suit the same clip-space
    // convention.
    return glm::perspectiveLH_NO(fovYDegrees * kDeg2Rad, aspect, zNear, zFar);
}

Mat4 OrthoLH(float halfHeight, float aspect, float zNear, float zFar) {
    const float hw = halfHeight * aspect;
    return glm::orthoLH_NO(-hw, hw, -halfHeight, halfHeight, zNear, zFar);
}

}  // namespace sortie::mathx
