#pragma once
// The humanoid skeleton: joint table, hierarchy and the bind pose (a T-pose).
//
// Frame: X right, Y up, Z forward (the character faces +Z), metres. In the bind pose every
// joint's local rotation is the identity, so a joint's local axes are the model axes and a
// bind offset is simply the difference of two bind positions.
#include <array>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace sortie::humangen {

// Joint index. The order is the order of the skin's joint list and of the nodes in the file;
// every parent comes before its children.
enum Bone : int {
    Root,  // the model's ground point; carries root motion
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftEye,
    RightEye,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    FirstFingerBone,  // 15 per hand follow: left hand first, Thumb..Little, Proximal..Distal
    BoneCount = FirstFingerBone + 30,
};

enum class Side : int { Left = 0, Right = 1 };
enum class Finger : int { Thumb, Index, Middle, Ring, Little };
enum class Phalanx : int { Proximal, Intermediate, Distal };

inline constexpr std::array<Side, 2> kSides = {Side::Left, Side::Right};
inline constexpr int kFingerCount = 5;
inline constexpr int kPhalanxCount = 3;

// +1 for the right side (at +X), -1 for the left side.
inline constexpr float sideSign(Side s) {
    return s == Side::Right ? 1.f : -1.f;
}
inline constexpr int sideIndex(Side s) {
    return static_cast<int>(s);
}

struct ArmBones {
    Bone shoulder, upperArm, lowerArm, hand;
};
struct LegBones {
    Bone upperLeg, lowerLeg, foot, toes;
};
ArmBones armBones(Side side);
LegBones legBones(Side side);
Bone fingerBone(Side side, Finger finger, Phalanx phalanx);

struct BoneInfo {
    std::string name;        // node name in the file, e.g. "LeftIndexProximal"
    int parent;              // index of the parent joint; -1 for Root
    glm::vec3 bindPosition;  // model space, metres, bind pose
};

// The joint table, indexed by Bone.
const std::array<BoneInfo, BoneCount>& skeleton();
const BoneInfo& boneInfo(Bone bone);
// Bind translation relative to the parent (Root's is its bind position, the origin).
glm::vec3 bindOffset(Bone bone);

// Body measures the mesh and the clips are authored from (metres).
namespace body {
inline constexpr float kHeight = 1.80f;        // top of the head, standing
inline constexpr float kAnkleHeight = 0.075f;  // ankle joint above the sole
inline constexpr float kHeelBack = 0.060f;     // heel contact behind the ankle
inline constexpr float kBallForward = 0.135f;  // ball of the foot (toe joint) ahead of the ankle
inline constexpr float kToeLength = 0.070f;    // toe tip ahead of the toe joint
float thighLength();                           // hip joint to knee
float shinLength();                            // knee to ankle
}  // namespace body

}  // namespace sortie::humangen
