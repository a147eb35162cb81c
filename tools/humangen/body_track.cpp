/*
 * Evaluates a smooth path through timed body poses. The constructor rejects key lists that the
 * interpolation could not handle, so at() can search and divide without checking again. at() finds
 * the segment around the requested time, takes four neighbouring keys and turns the curve into one
 * weight per key. Those weights go through addScaled into a zeroed pose, the same accumulation
 * that mix uses for two poses.
 */
#include "tools/humangen/body_track.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sortie::humangen {
namespace {

void addFoot(FootTarget& out, const FootTarget& in, float w) {
    out.ankle += in.ankle * w;
    out.yaw += in.yaw * w;
    out.pitch += in.pitch * w;
    out.toePitch += in.toePitch * w;
}

void addArm(ArmPose& out, const ArmPose& in, float w) {
    out.swing += in.swing * w;
    out.abduction += in.abduction * w;
    out.twist += in.twist * w;
    out.elbow += in.elbow * w;
    out.wrist += in.wrist * w;
    out.shrug += in.shrug * w;
    out.reach += in.reach * w;
}

// A default BodyParams is a usable pose, with hips at 0.955 and elbows at 10, so summing into one
// would add those values to the result. Sums have to start from this all-zero pose instead.
BodyParams zeroParams() {
    BodyParams z;
    z.hips = glm::vec3(0);
    for (int i = 0; i < 2; ++i) {
        z.feet[i] = FootTarget{};
        z.arms[i] = ArmPose{0, 0, 0, 0, 0, 0, 0};
        z.hands[i] = HandPose{0, 0, 0};
    }
    return z;
}

}  // namespace

// Blending sees only the fields listed here and in the two helpers above. A field added to
// BodyParams but not here would come out of mix() and at() as whatever zeroParams() leaves in it.
void addScaled(BodyParams& out, const BodyParams& in, float w) {
    out.rootPosition += in.rootPosition * w;
    out.rootYaw += in.rootYaw * w;
    out.hips += in.hips * w;
    out.pelvisYaw += in.pelvisYaw * w;
    out.pelvisPitch += in.pelvisPitch * w;
    out.pelvisRoll += in.pelvisRoll * w;
    out.trunkYaw += in.trunkYaw * w;
    out.trunkPitch += in.trunkPitch * w;
    out.trunkRoll += in.trunkRoll * w;
    out.breath += in.breath * w;
    out.headYaw += in.headYaw * w;
    out.headPitch += in.headPitch * w;
    out.headRoll += in.headRoll * w;
    for (int i = 0; i < 2; ++i) {
        addFoot(out.feet[i], in.feet[i], w);
        addArm(out.arms[i], in.arms[i], w);
        out.hands[i].curl += in.hands[i].curl * w;
        out.hands[i].thumbCurl += in.hands[i].thumbCurl * w;
        out.hands[i].thumbOpposition += in.hands[i].thumbOpposition * w;
    }
}

// The weights sum to 1, so equal poses mix to themselves. t is not clamped; outside 0..1 it
// extrapolates.
BodyParams mix(const BodyParams& a, const BodyParams& b, float t) {
    BodyParams out = zeroParams();
    addScaled(out, a, 1 - t);
    addScaled(out, b, t);
    return out;
}

BodyTrack::BodyTrack(std::vector<BodyKey> keys, bool loop, double duration)
    : keys_(std::move(keys)), loop_(loop), duration_(duration) {
    if (keys_.empty()) throw std::invalid_argument("a body track needs a key");
    // Strictly increasing times keep every segment longer than zero, which at() relies on when it
    // divides by d.
    for (size_t i = 1; i < keys_.size(); ++i) {
        if (keys_[i].time <= keys_[i - 1].time) throw std::invalid_argument("keys out of order");
    }
    if (loop_ && (keys_.front().time != 0 || keys_.back().time >= duration_)) {
        throw std::invalid_argument("a looping track starts at 0 and ends before its duration");
    }
}

BodyParams BodyTrack::at(double time) const {
    const int n = int(keys_.size());
    if (n == 1) return keys_[0].body;
    // Key i of the (possibly wrapped) sequence, with its time.
    auto key = [&](int i) -> std::pair<double, const BodyParams*> {
        // Past either end the end key repeats, one second further out per step, so key times keep
        // increasing and the tangent divisions never meet a zero span.
        if (!loop_) {
            const int c = std::clamp(i, 0, n - 1);
            return {keys_[size_t(c)].time + (i - c), &keys_[size_t(c)].body};
        }
        // floor, unlike integer division, rounds negative indices down: with n = 3, key -1 gives
        // wraps = -1 and c = 2, the last key moved one duration earlier.
        const int wraps = int(std::floor(double(i) / n));
        const int c = i - wraps * n;
        return {keys_[size_t(c)].time + wraps * duration_, &keys_[size_t(c)].body};
    };
    if (loop_) {
        // fmod keeps the sign of its input: with a duration of 1, time -0.25 stays -0.25 and the
        // next line lifts it to 0.75.
        time = std::fmod(time, duration_);
        if (time < 0) time += duration_;
    } else {
        if (time <= keys_.front().time) return keys_.front().body;
        if (time >= keys_.back().time) return keys_.back().body;
    }
    int seg = 0;  // key before `time`
    while (key(seg + 1).first <= time) ++seg;

    const auto [t0, p0] = key(seg - 1);
    const auto [t1, p1] = key(seg);
    const auto [t2, p2] = key(seg + 1);
    const auto [t3, p3] = key(seg + 2);
    const double d = t2 - t1;
    const double s = (time - t1) / d;
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    // Tangents (P2 - P0) / (t2 - t0) and (P3 - P1) / (t3 - t1); an open track's end keys
    // have zero tangents.
    const bool flatStart = !loop_ && seg == 0;
    const bool flatEnd = !loop_ && seg + 1 == n - 1;
    // a and b are the tangent terms' shares, folded into weights on the keys. Halfway between
    // evenly spaced keys a = 0.0625 and b = -0.0625, giving weights -0.0625, 0.5625, 0.5625,
    // -0.0625; they sum to 1.
    const double a = flatStart ? 0 : h10 * d / (t2 - t0);
    const double b = flatEnd ? 0 : h11 * d / (t3 - t1);

    BodyParams out = zeroParams();
    addScaled(out, *p0, float(-a));
    addScaled(out, *p1, float(h00 - b));
    addScaled(out, *p2, float(h01 + a));
    addScaled(out, *p3, float(b));
    return out;
}

}  // namespace sortie::humangen
