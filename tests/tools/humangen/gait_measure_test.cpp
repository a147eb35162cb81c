// Every locomotion clip measured as an animator would: sampled at 120 Hz in clip space (Root
// travels, so this is the world under root motion), the shoes' sole points, knees, hips,
// fingertips and thumbs checked against what a body does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "loaded_gltf.h"

namespace sortie::humangen::test {
namespace {

constexpr double kRate = 120;          // Hz
constexpr float kTouching = 0.002f;    // metres: a sole point this low is on the floor
constexpr float kAnkleHeight = 0.075f;  // ankle joint above the sole (the skeleton's measure)
constexpr float kThighFrom = 0.32f;     // fraction of the thigh below which it is free
constexpr float kFingerRadius = 0.009f;  // metres

struct Limits {
    float slipPerStep = 0.015f;  // metres a touching sole point may travel over one stance
    float sinkBelowFloor = 0.003f;
    float kneeFlexion = 140;  // degrees
    float shoeGap = 0.100f;   // metres between the shoes' centre lines (shoes ~0.1 m wide)
    float fingertipGap = 0.0f;  // metres from a fingertip's surface to the thigh's
    float thumbBend = 20;       // degrees from the thumb's base to its tip, at least
};

struct Figures {
    float slip = 0, lowest = 1, knee = 0, shoeGap = 9, fingertipGap = 9, thumbBend = 180;
    float hipsLow = 9, hipsHigh = 0;  // Hips height at mid-stance
    float thigh = 0;                  // degrees the thigh swings up from hanging
};

std::vector<std::string> locomotionClips() {
    std::vector<std::string> names;
    for (const char* s : {"F", "FL", "L", "BL", "B", "BR", "R", "FR"}) {
        names.push_back(std::string("Walk_") + s);
        names.push_back(std::string("Run_") + s);
    }
    names.push_back("Sprint");
    for (const char* s : {"F", "L", "B", "R"}) names.push_back(std::string("Crouch_Walk_") + s);
    return names;
}

glm::vec3 at(const glm::mat4& m, glm::vec3 local) {
    return glm::vec3(m * glm::vec4(local, 1));
}
glm::vec3 origin(const glm::mat4& m) {
    return glm::vec3(m[3]);
}

float segmentDistance(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1) {
    float best = 1e9f;
    for (int i = 0; i <= 12; ++i) {
        for (int k = 0; k <= 12; ++k) {
            best = std::min(best,
                            glm::length(glm::mix(p0, p1, i / 12.f) - glm::mix(q0, q1, k / 12.f)));
        }
    }
    return best;
}

float pointSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b, float* along) {
    const glm::vec3 ab = b - a;
    const float s = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    *along = s;
    return glm::length(p - (a + ab * s));
}

float degreesBetween(glm::vec3 a, glm::vec3 b) {
    const float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return glm::degrees(std::acos(std::clamp(c, -1.f, 1.f)));
}

class Body {
public:
    explicit Body(const std::vector<glm::mat4>& w) : w_(w) {}
    const glm::mat4& m(const std::string& n) const { return w_[size_t(humanoid().node(n))]; }
    glm::vec3 p(const std::string& n) const { return origin(m(n)); }
    // Heel, ball and toe tip on the shoe's sole (the foot's bind axes are the model's).
    std::array<glm::vec3, 3> sole(const std::string& side) const {
        return {at(m(side + "Foot"), {0, -kAnkleHeight, -0.07f}),
                at(m(side + "Foot"), {0, -kAnkleHeight, 0.135f}),
                at(m(side + "Toes"), {0, -0.022f, 0.07f})};
    }
    // The shoe's centre line, heel to toe, half way up the shoe.
    std::pair<glm::vec3, glm::vec3> shoeLine(const std::string& side) const {
        return {at(m(side + "Foot"), {0, 0.03f - kAnkleHeight, -0.07f}),
                at(m(side + "Toes"), {0, 0.015f, 0.06f})};
    }

private:
    const std::vector<glm::mat4>& w_;
};

Figures measure(const std::string& clip) {
    const LoadedGltf& h = humanoid();
    const tinygltf::Animation* anim = h.animation(clip);
    const double duration = h.duration(*anim);
    // Two loops, so a stance that wraps around the clip's end is measured whole.
    const int samples = int(std::lround(2 * duration * kRate));
    Figures f;
    const std::array<std::string, 2> sides = {"Left", "Right"};
    // Per foot and sole point: where it came to rest on the floor, and whether it is there.
    std::array<std::array<glm::vec3, 3>, 2> anchor{};
    std::array<std::array<bool, 3>, 2> touching{};
    std::array<float, 2> stanceSlip{0, 0};
    std::array<double, 2> stanceStart{-1, -1};
    std::vector<std::pair<double, double>> stances;  // of either foot, for mid-stance
    const glm::vec3 loopTravel = h.worldPosition(anim, duration, h.node("Root")) -
                                 h.worldPosition(anim, 0, h.node("Root"));
    std::vector<float> hipsY;
    for (int i = 0; i <= samples; ++i) {
        const double t = i / kRate;
        const bool second = t > duration;
        const double local = second ? std::min(t - duration, duration) : t;
        const std::vector<glm::mat4> w = h.world(anim, local);
        const Body body(w);
        const glm::vec3 shift = second ? loopTravel : glm::vec3(0);
        hipsY.push_back(body.p("Hips").y);
        for (int s = 0; s < 2; ++s) {
            const std::string& side = sides[size_t(s)];
            const std::array<glm::vec3, 3> sole = body.sole(side);
            bool anyTouch = false;
            for (size_t k = 0; k < 3; ++k) {
                const glm::vec3 point = sole[k] + shift;
                f.lowest = std::min(f.lowest, point.y);
                const bool touch = point.y < kTouching;
                anyTouch = anyTouch || touch;
                if (touch && !touching[size_t(s)][k]) anchor[size_t(s)][k] = point;
                touching[size_t(s)][k] = touch;
                if (touch) {
                    const glm::vec3 d = point - anchor[size_t(s)][k];
                    stanceSlip[size_t(s)] = std::max(stanceSlip[size_t(s)], std::hypot(d.x, d.z));
                }
            }
            if (anyTouch && stanceStart[size_t(s)] < 0) {
                stanceStart[size_t(s)] = t;
            } else if (!anyTouch && stanceStart[size_t(s)] >= 0) {
                // A stance that began at the first sample may be a partial one; the second
                // loop measures it whole.
                if (stanceStart[size_t(s)] > 0) {
                    f.slip = std::max(f.slip, stanceSlip[size_t(s)]);
                    stances.push_back({stanceStart[size_t(s)], t});
                }
                stanceStart[size_t(s)] = -1;
                stanceSlip[size_t(s)] = 0;
            }
            const glm::vec3 hip = body.p(side + "UpperLeg");
            const glm::vec3 knee = body.p(side + "LowerLeg");
            const glm::vec3 ankle = body.p(side + "Foot");
            f.knee = std::max(f.knee, degreesBetween(knee - hip, ankle - knee));
            f.thigh = std::max(f.thigh, degreesBetween(knee - hip, {0, -1, 0}));

            // Fingertips against both thighs (radius 0.081 m a third of the way down to
            // 0.057 at the knee).
            for (const char* finger : {"Index", "Middle", "Ring", "Little"}) {
                const glm::vec3 mid = body.p(side + finger + "Intermediate");
                const glm::vec3 distal = body.p(side + finger + "Distal");
                const glm::vec3 tip = distal + glm::normalize(distal - mid) * 0.02f;
                for (const std::string& leg : sides) {
                    float along = 0;
                    const float d = pointSegment(tip, body.p(leg + "UpperLeg"),
                                                 body.p(leg + "LowerLeg"), &along);
                    // The top third of the thigh is inside the pelvis and the belt.
                    if (along < kThighFrom) continue;
                    const float radius =
                        0.081f + (0.057f - 0.081f) * (along - kThighFrom) / (1 - kThighFrom);
                    f.fingertipGap = std::min(f.fingertipGap, d - radius - kFingerRadius);
                }
            }
            const glm::vec3 thumb0 = body.p(side + "ThumbProximal");
            const glm::vec3 thumb1 = body.p(side + "ThumbIntermediate");
            const glm::vec3 thumb2 = body.p(side + "ThumbDistal");
            f.thumbBend = std::min(f.thumbBend, degreesBetween(thumb1 - thumb0, thumb2 - thumb1));
        }
        const auto [l0, l1] = body.shoeLine("Left");
        const auto [r0, r1] = body.shoeLine("Right");
        f.shoeGap = std::min(f.shoeGap, segmentDistance(l0, l1, r0, r1));
    }
    for (const auto& [from, to] : stances) {
        const size_t mid = size_t(std::lround((from + to) / 2 * kRate));
        if (mid < hipsY.size()) {
            f.hipsLow = std::min(f.hipsLow, hipsY[mid]);
            f.hipsHigh = std::max(f.hipsHigh, hipsY[mid]);
        }
    }
    return f;
}

class LocomotionClip : public ::testing::TestWithParam<std::string> {};

TEST_P(LocomotionClip, MovesAsABodyDoes) {
    const std::string& name = GetParam();
    ASSERT_NE(humanoid().animation(name), nullptr) << name;
    const Figures f = measure(name);
    const Limits limit;
    std::printf("%-14s slip %5.1f mm  lowest %5.1f mm  knee %5.1f deg  shoes %5.1f mm  "
                "fingertips %5.1f mm  thumb %5.1f deg  thigh %5.1f deg  mid-stance hips %.3f..%.3f m\n",
                name.c_str(), f.slip * 1000, f.lowest * 1000, f.knee, f.shoeGap * 1000,
                f.fingertipGap * 1000, f.thumbBend, f.thigh, f.hipsLow, f.hipsHigh);
    EXPECT_LE(f.slip, limit.slipPerStep) << "stance slip per step";
    EXPECT_GE(f.lowest, -limit.sinkBelowFloor) << "sole below the floor";
    EXPECT_LE(f.knee, limit.kneeFlexion) << "knee flexion";
    EXPECT_GE(f.shoeGap, limit.shoeGap) << "shoes pass too close";
    EXPECT_GE(f.fingertipGap, limit.fingertipGap) << "fingertips in a thigh";
    EXPECT_GE(f.thumbBend, limit.thumbBend) << "thumb held straight";
    // Running forward the hips ride over a stance knee bent about 45 degrees.
    if (name == "Run_F" || name == "Run_FL" || name == "Run_FR") {
        EXPECT_GE(f.hipsLow, 0.86f) << "run hips at mid-stance";
        EXPECT_LE(f.hipsHigh, 0.92f) << "run hips at mid-stance";
    }
}

INSTANTIATE_TEST_SUITE_P(Humanoid, LocomotionClip, ::testing::ValuesIn(locomotionClips()));

}  // namespace
}  // namespace sortie::humangen::test
