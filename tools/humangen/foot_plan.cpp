#include "tools/humangen/foot_plan.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "tools/humangen/rotations.h"

namespace sortie::humangen {
namespace {

constexpr double kPi = 3.14159265358979323846;

double smoothstep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

template <typename T>
T hermite(T p0, T m0, T p1, T m1, double s) {
    const double s2 = s * s, s3 = s2 * s;
    return T(float(2 * s3 - 3 * s2 + 1)) * p0 + T(float(s3 - 2 * s2 + s)) * m0 +
           T(float(-2 * s3 + 3 * s2)) * p1 + T(float(s3 - s2)) * m1;
}

// Contact points in the foot's frame, relative to the ankle.
const glm::vec3 kHeel{0, -body::kAnkleHeight, -body::kHeelBack};
const glm::vec3 kBall{0, -body::kAnkleHeight, body::kBallForward};
const glm::vec3 kToeJoint{0, 0.022f - body::kAnkleHeight, body::kBallForward};
const glm::vec3 kToeTip{0, -0.022f, body::kToeLength};  // relative to the toe joint

// Height of the lowest point of the sole (heel, ball, toe tip) for an ankle pose.
float lowestSolePoint(const FootTarget& f) {
    const glm::quat foot = yawRotation(f.yaw) * pitchRotation(f.pitch);
    const glm::vec3 heel = f.ankle + foot * kHeel;
    const glm::vec3 ball = f.ankle + foot * kBall;
    const glm::vec3 tip = f.ankle + foot * (kToeJoint + pitchRotation(f.toePitch) * kToeTip);
    return std::min({heel.y, ball.y, tip.y});
}

}  // namespace

FootPlan::FootPlan(StepStyle style, std::vector<Foothold> holds)
    : style_(style), holds_(std::move(holds)) {
    if (holds_.empty()) throw std::invalid_argument("a foot plan needs a foothold");
    for (size_t i = 0; i < holds_.size(); ++i) {
        if (holds_[i].up <= holds_[i].down) throw std::invalid_argument("empty foothold");
        if (i > 0 && holds_[i].down <= holds_[i - 1].up) {
            throw std::invalid_argument("footholds overlap");
        }
    }
}

FootTarget FootPlan::onGround(const Foothold& h, double u) const {
    const float k = std::clamp(h.roll, -1.f, 1.f);
    // Forward travel strikes with the heel and pushes off the ball; backward travel the
    // reverse. Pitch > 0 lifts the heel. On the ball the foot turns about the toe joint while
    // the toes lie flat, so their tips neither creep nor dig in.
    const bool forward = k >= 0;
    const glm::vec3 strikePivot = forward ? kHeel : kToeJoint;
    const glm::vec3 pushPivot = forward ? kToeJoint : kHeel;
    const float strikePitch = forward ? -style_.strikePitch * k : style_.backStrikePitch * -k;
    const float pushPitch = forward ? style_.pushPitch * k : style_.strikePitch * k;

    float pitch = 0;
    glm::vec3 pivot = kHeel;  // any contact point while flat
    if (u < style_.heelRocker) {
        const double x = 1 - u / style_.heelRocker;
        pitch = float(strikePitch * x * x);  // fastest right after the touch
        pivot = strikePivot;
    } else if (u > style_.heelOff) {
        const double x = (u - style_.heelOff) / (1 - style_.heelOff);
        pitch = float(pushPitch * x * x);  // fastest at lift-off, flowing into the swing
        pivot = pushPivot;
    }
    const glm::quat yaw = yawRotation(h.yaw);
    const glm::vec3 flatAnkle = h.ground + glm::vec3(0, body::kAnkleHeight, 0);
    const glm::vec3 pivotPoint = flatAnkle + yaw * pivot;

    FootTarget f;
    f.yaw = h.yaw;
    f.pitch = pitch;
    f.ankle = pivotPoint - yaw * (pitchRotation(pitch) * pivot);
    // Rolling over the toe joint keeps the toes flat on the ground.
    f.toePitch = pivot == kToeJoint && pitch > 0 ? -pitch : 0;
    return f;
}

FootTarget FootPlan::inAir(const Foothold& a, const Foothold& b, double time) const {
    const double span = b.down - a.up;
    const double s = std::clamp((time - a.up) / span, 0.0, 1.0);
    // Boundary states and rates of change (per second) taken from the contacts on each side,
    // so the swing joins them smoothly.
    constexpr double kEps = 1e-3;
    const FootTarget start = onGround(a, 1), beforeStart = onGround(a, 1 - kEps);
    const FootTarget end = onGround(b, 0), afterEnd = onGround(b, kEps);
    const double durA = a.up - a.down, durB = b.up - b.down;
    const glm::vec3 v0 = (start.ankle - beforeStart.ankle) / float(kEps * durA);
    const glm::vec3 v1 = (afterEnd.ankle - end.ankle) / float(kEps * durB);
    const float w0 = float((start.pitch - beforeStart.pitch) / (kEps * durA));
    const float w1 = float((afterEnd.pitch - end.pitch) / (kEps * durB));

    FootTarget f;
    f.ankle = hermite(start.ankle, v0 * float(span), end.ankle, v1 * float(span), s);
    const double liftShape = std::log(0.5) / std::log(double(style_.liftPeak));
    const double bump = std::sin(kPi * std::pow(s, liftShape));
    f.ankle.y += float(style_.lift * bump * bump);
    f.ankle += b.detour * float(std::sin(kPi * s));
    f.pitch = hermite(start.pitch, w0 * float(span), end.pitch, w1 * float(span), s);
    f.yaw = float(a.yaw + (b.yaw - a.yaw) * smoothstep(s));
    // Bent toes straighten after lift-off; a toe strike (travelling backward) lays them
    // flat again before the touch.
    f.toePitch = float(start.toePitch * (1 - smoothstep(s / style_.toeRelease)) +
                       end.toePitch * smoothstep((s - 1) / style_.toeRelease + 1));

    // Keep the sole off the ground mid-swing (the margin fades to 0 at touch and lift-off).
    const float margin = float(style_.clearance * std::sqrt(std::sin(kPi * s)));
    const float low = lowestSolePoint(f) - std::min(a.ground.y, b.ground.y);
    if (low < margin) f.ankle.y += margin - low;
    return f;
}

FootTarget FootPlan::at(double time) const {
    if (time <= holds_.front().down) return onGround(holds_.front(), 0);
    for (size_t i = 0; i < holds_.size(); ++i) {
        const Foothold& h = holds_[i];
        if (time <= h.up) {
            if (time >= h.down) return onGround(h, (time - h.down) / (h.up - h.down));
            return inAir(holds_[i - 1], h, time);
        }
    }
    return onGround(holds_.back(), 1);
}

FootPlan::Ramps FootPlan::ramps(const Foothold& h) const {
    const double duration = h.up - h.down;
    // The ramps cover the rolls onto and off the sole (about the heel or the ball), so the
    // curve is 1 exactly while the whole sole is flat and the ankle does not move.
    double in = style_.ramp, out = style_.ramp;
    if (std::abs(h.roll) > 0.05f) {
        in = std::max(in, style_.heelRocker * duration);
        out = std::max(out, (1 - style_.heelOff) * duration);
    }
    const double total = in + out;
    if (total > 0.9 * duration) {
        in *= 0.9 * duration / total;
        out *= 0.9 * duration / total;
    }
    return {in, out};
}

std::vector<CurveKey> FootPlan::allContactKeys() const {
    std::vector<CurveKey> keys;
    for (const Foothold& h : holds_) {
        const Ramps r = ramps(h);
        keys.push_back({h.down, 0, 0, 0});
        keys.push_back({h.down + r.in, 1, 0, 0});
        keys.push_back({h.up - r.out, 1, 0, 0});
        keys.push_back({h.up, 0, 0, 0});
    }
    return keys;
}

std::vector<CurveKey> FootPlan::contactCurve(double from, double to) const {
    const std::vector<CurveKey> all = allContactKeys();
    if (from < all.front().time || to > all.back().time || to <= from) {
        throw std::invalid_argument("contact curve range outside the foot plan");
    }
    // The value and slope at an arbitrary time: a Hermite segment with flat tangents at both
    // keys. Cutting a segment there and keying value and slope keeps its shape exactly.
    auto keyAt = [&](double time) {
        size_t i = 1;
        while (i + 1 < all.size() && all[i].time < time) ++i;
        const CurveKey& a = all[i - 1];
        const CurveKey& b = all[i];
        const double span = b.time - a.time;
        const double s = span > 0 ? std::clamp((time - a.time) / span, 0.0, 1.0) : 1.0;
        const float value = float(a.value + (b.value - a.value) * s * s * (3 - 2 * s));
        const float slope = span > 0 ? float((b.value - a.value) * 6 * s * (1 - s) / span) : 0;
        return CurveKey{time, value, slope, slope};
    };
    std::vector<CurveKey> keys;
    keys.push_back(keyAt(from));
    for (const CurveKey& k : all) {
        if (k.time > from + 1e-9 && k.time < to - 1e-9) keys.push_back(k);
    }
    keys.push_back(keyAt(to));
    // Drop keys inside flat runs (same value on both sides, flat tangents).
    std::vector<CurveKey> compact;
    for (size_t i = 0; i < keys.size(); ++i) {
        const bool inner = i > 0 && i + 1 < keys.size();
        const bool flat = keys[i].inTangent == 0 && keys[i].outTangent == 0;
        if (inner && flat && keys[i - 1].value == keys[i].value &&
            keys[i + 1].value == keys[i].value) {
            continue;
        }
        compact.push_back(keys[i]);
    }
    return compact;
}

std::vector<double> FootPlan::footfalls(double from, double to) const {
    std::vector<double> times;
    for (const Foothold& h : holds_) {
        if (h.down >= from && h.down < to) times.push_back(h.down);
    }
    return times;
}

}  // namespace sortie::humangen
