/*
 * Builds the joint table from bind positions in model space and answers index, offset and
 * leg-length queries from it. The spine and head are written out directly, while limbs and fingers
 * are given for the right side and mirrored across X = 0 for the left. Parent-relative offsets and
 * segment lengths are derived from the table, so a changed position reaches the solver without a
 * second number to keep in step.
 */
#include "tools/humangen/skeleton.h"

#include <glm/geometric.hpp>

namespace sortie::humangen {
namespace {

constexpr std::array<const char*, kFingerCount> kFingerNames = {"Thumb", "Index", "Middle", "Ring",
                                                                "Little"};
constexpr std::array<const char*, kPhalanxCount> kPhalanxNames = {"Proximal", "Intermediate",
                                                                  "Distal"};

// Right-hand finger layout relative to the wrist (Hand joint), T-pose: the fingers point
// along +X, the palm faces down, the thumb is on the forward (+Z) side.
struct FingerLayout {
    glm::vec3 base;                // proximal joint relative to the wrist
    glm::vec3 direction;           // unit, along the finger
    std::array<float, 3> lengths;  // proximal, intermediate, distal segment lengths
};
// Segment lengths are multiplied by the direction, so it must be unit. The thumb's raw vector is
// about 0.9987 long and is normalized; the other four already have length 1.
const std::array<FingerLayout, kFingerCount>& fingerLayouts() {
    static const std::array<FingerLayout, kFingerCount> layouts = {{
        {{0.020f, -0.012f, 0.028f},
         glm::normalize(glm::vec3(0.55f, -0.15f, 0.82f)),
         {0.038f, 0.032f, 0.027f}},
        {{0.085f, 0.0f, 0.026f}, {1, 0, 0}, {0.042f, 0.026f, 0.022f}},
        {{0.087f, 0.0f, 0.004f}, {1, 0, 0}, {0.045f, 0.028f, 0.023f}},
        {{0.084f, 0.0f, -0.017f}, {1, 0, 0}, {0.042f, 0.027f, 0.022f}},
        {{0.078f, 0.0f, -0.036f}, {1, 0, 0}, {0.033f, 0.021f, 0.019f}},
    }};
    return layouts;
}

// Works for positions and directions alike, because the mirror plane passes through the origin: x
// = 0.200 stays 0.200 on the right and becomes -0.200 on the left.
glm::vec3 mirrored(glm::vec3 p, Side side) {
    return {p.x * sideSign(side), p.y, p.z};
}

// Positions are absolute. Moving one joint here leaves its children in place but changes its own
// offset and theirs.
std::array<BoneInfo, BoneCount> buildSkeleton() {
    std::array<BoneInfo, BoneCount> bones{};
    auto set = [&](Bone b, const char* name, int parent, glm::vec3 position) {
        bones[b] = BoneInfo{name, parent, position};
    };
    // Proportions: 1.80 m tall, hips at 0.53 of the height, head (chin to crown) 0.24 m, which
    // is 1/7.5 of the height, middle fingertip to middle fingertip 1.80 m in the T-pose.
    set(Root, "Root", -1, {0, 0, 0});
    set(Hips, "Hips", Root, {0, 0.955f, 0});
    set(Spine, "Spine", Hips, {0, 1.050f, -0.010f});
    set(Chest, "Chest", Spine, {0, 1.170f, -0.015f});
    set(UpperChest, "UpperChest", Chest, {0, 1.300f, -0.015f});
    set(Neck, "Neck", UpperChest, {0, 1.485f, -0.020f});
    set(Head, "Head", Neck, {0, 1.580f, -0.010f});
    set(LeftEye, "LeftEye", Head, {-0.033f, 1.665f, 0.085f});
    set(RightEye, "RightEye", Head, {0.033f, 1.665f, 0.085f});

    for (Side side : kSides) {
        const bool left = side == Side::Left;
        const ArmBones arm = armBones(side);
        const LegBones leg = legBones(side);
        const std::string prefix = left ? "Left" : "Right";
        auto name = [&](const char* part) { return prefix + part; };
        bones[arm.shoulder] = {name("Shoulder"), UpperChest,
                               mirrored({0.025f, 1.430f, -0.010f}, side)};
        // Upper arm, elbow and wrist share the same y and z, so the bones run exactly along X. The
        // pose solver's arm twist is a rotation about X and relies on this.
        bones[arm.upperArm] = {name("UpperArm"), arm.shoulder,
                               mirrored({0.200f, 1.445f, -0.020f}, side)};
        bones[arm.lowerArm] = {name("LowerArm"), arm.upperArm,
                               mirrored({0.475f, 1.445f, -0.020f}, side)};
        bones[arm.hand] = {name("Hand"), arm.lowerArm, mirrored({0.720f, 1.445f, -0.020f}, side)};
        // Hip, knee and ankle share x and z, so thigh and shin point along -Y, the direction
        // aimDownForward assumes for a leg bone.
        bones[leg.upperLeg] = {name("UpperLeg"), Hips, mirrored({0.088f, 0.915f, 0.0f}, side)};
        bones[leg.lowerLeg] = {name("LowerLeg"), leg.upperLeg,
                               mirrored({0.088f, 0.490f, 0.0f}, side)};
        bones[leg.foot] = {name("Foot"), leg.lowerLeg,
                           mirrored({0.088f, body::kAnkleHeight, 0.0f}, side)};
        bones[leg.toes] = {name("Toes"), leg.foot,
                           mirrored({0.088f, 0.022f, body::kBallForward}, side)};

        // The hand's entry must be filled before this read. The wrist is already mirrored, so only
        // the offsets added to it are mirrored below. Right index: 0.720 + 0.085 puts the proximal
        // joint at x = 0.805, then 0.847 and 0.873.
        const glm::vec3 wrist = bones[arm.hand].bindPosition;
        for (int f = 0; f < kFingerCount; ++f) {
            const FingerLayout& layout = fingerLayouts()[f];
            glm::vec3 joint = wrist + mirrored(layout.base, side);
            int parent = arm.hand;
            for (int p = 0; p < kPhalanxCount; ++p) {
                const Bone b = fingerBone(side, Finger(f), Phalanx(p));
                bones[b] = {prefix + kFingerNames[f] + kPhalanxNames[p], parent, joint};
                joint += mirrored(layout.direction, side) * layout.lengths[p];
                // Chains the finger: the proximal joint hangs on the hand, each later one on the
                // joint before it.
                parent = b;
            }
        }
    }
    return bones;
}

}  // namespace

ArmBones armBones(Side side) {
    return side == Side::Left ? ArmBones{LeftShoulder, LeftUpperArm, LeftLowerArm, LeftHand}
                              : ArmBones{RightShoulder, RightUpperArm, RightLowerArm, RightHand};
}

LegBones legBones(Side side) {
    return side == Side::Left ? LegBones{LeftUpperLeg, LeftLowerLeg, LeftFoot, LeftToes}
                              : LegBones{RightUpperLeg, RightLowerLeg, RightFoot, RightToes};
}

// Must match the enum's order of hand, finger, phalanx. Right index distal is 1 * 15 + 1 * 3 + 2 =
// 20 past FirstFingerBone; right little distal is 29, the last index before BoneCount.
Bone fingerBone(Side side, Finger finger, Phalanx phalanx) {
    return Bone(FirstFingerBone + sideIndex(side) * kFingerCount * kPhalanxCount +
                static_cast<int>(finger) * kPhalanxCount + static_cast<int>(phalanx));
}

// Built on the first call and kept for the program's life, so returned references stay valid.
// buildSkeleton must not call this or bindOffset, as that would re-enter the initialization.
const std::array<BoneInfo, BoneCount>& skeleton() {
    static const std::array<BoneInfo, BoneCount> bones = buildSkeleton();
    return bones;
}

const BoneInfo& boneInfo(Bone bone) {
    return skeleton()[bone];
}

// Root's parent of -1 has to be caught before it is used as an index. For RightLowerArm the result
// is 0.475 - 0.200 = 0.275 along X.
glm::vec3 bindOffset(Bone bone) {
    const BoneInfo& info = boneInfo(bone);
    if (info.parent < 0) return info.bindPosition;
    return info.bindPosition - skeleton()[info.parent].bindPosition;
}

namespace body {
// The right leg stands for both, since mirroring keeps lengths: 0.915 - 0.490 = 0.425 here and
// 0.490 - 0.075 = 0.415 for the shin.
float thighLength() {
    return glm::length(bindOffset(RightLowerLeg));
}
float shinLength() {
    return glm::length(bindOffset(RightFoot));
}
}  // namespace body

}  // namespace sortie::humangen
