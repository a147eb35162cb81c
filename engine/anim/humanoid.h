#pragma once
// The humanoid map: the standard bones of a human body and, per skeleton, the node that plays
// each one (an Avatar). By default a bone is played by the node of the same name ("Hips",
// "LeftUpperArm", "RightIndexProximal", ...); an avatar file may name other nodes.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sortie {

// The order is fixed: game code may store these values.
enum class HumanBodyBones : int {
    Hips,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftToes,
    RightToes,
    LeftEye,
    RightEye,
    Jaw,
    LeftThumbProximal,
    LeftThumbIntermediate,
    LeftThumbDistal,
    LeftIndexProximal,
    LeftIndexIntermediate,
    LeftIndexDistal,
    LeftMiddleProximal,
    LeftMiddleIntermediate,
    LeftMiddleDistal,
    LeftRingProximal,
    LeftRingIntermediate,
    LeftRingDistal,
    LeftLittleProximal,
    LeftLittleIntermediate,
    LeftLittleDistal,
    RightThumbProximal,
    RightThumbIntermediate,
    RightThumbDistal,
    RightIndexProximal,
    RightIndexIntermediate,
    RightIndexDistal,
    RightMiddleProximal,
    RightMiddleIntermediate,
    RightMiddleDistal,
    RightRingProximal,
    RightRingIntermediate,
    RightRingDistal,
    RightLittleProximal,
    RightLittleIntermediate,
    RightLittleDistal,
    UpperChest,
    LastBone,
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

// "Hips", "LeftThumbProximal", ...; "" for LastBone or out of range.
std::string_view HumanBoneName(HumanBodyBones bone);
std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name);
// Bones a humanoid skeleton must have; the others (fingers, toes, eyes, jaw, chest, upper
// chest, neck, shoulders) are optional.
bool IsRequiredHumanBone(HumanBodyBones bone);

// Which node plays each humanoid bone. Owned as a shared asset; immutable once loaded.
class Avatar {
public:
    static constexpr const char* kAssetType = "Avatar";

    std::string assetPath;
    std::array<std::string, kHumanBoneCount> boneNodes;  // node name per bone; "" when absent
    // The node whose animated motion becomes root motion (it stays at its rest pose itself).
    std::string rootMotionNode = "Root";

    // Every bone played by the node of its own name.
    static Avatar Standard();
    const std::string& NodeName(HumanBodyBones bone) const;
};

// Reads an avatar file (JSON). Every key is optional:
//   {"bones": {"Hips": "pelvis", "LeftEye": ""}, "rootMotionNode": "Root"}
// Bones not listed keep their standard names; "" marks a bone the skeleton lacks. An unknown
// bone name is an error naming the file and the key. Returns null on error.
std::shared_ptr<Avatar> LoadAvatar(const std::string& path, std::string* error = nullptr);

}  // namespace sortie
