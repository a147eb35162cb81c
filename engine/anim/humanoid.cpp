/*
 * Converts between humanoid bone values and their names, and builds the per-skeleton map from bone
 * to node. One name table, indexed by enum value, serves lookups in both directions and also
 * supplies the default node names. Loading starts from that default map and overwrites just the
 * entries the JSON names, so a partial file still gives a full map. The first problem found ends
 * the load with null, and the partly filled avatar is dropped.
 */
#include "engine/anim/humanoid.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace sortie {
namespace {

// Entries must stay in enum order, because the index is the enum value: kNames[7] is "Spine" and
// HumanBodyBones::Spine is 7. Too few entries would still compile and leave empty names at the
// end.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw",
    "LeftThumbProximal",
    "LeftThumbIntermediate",
    "LeftThumbDistal",
    "LeftIndexProximal",
    "LeftIndexIntermediate",
    "LeftIndexDistal",
    "LeftMiddleProximal",
    "LeftMiddleIntermediate",
    "LeftMiddleDistal",
    "LeftRingProximal",
    "LeftRingIntermediate",
    "LeftRingDistal",
    "LeftLittleProximal",
    "LeftLittleIntermediate",
    "LeftLittleDistal",
    "RightThumbProximal",
    "RightThumbIntermediate",
    "RightThumbDistal",
    "RightIndexProximal",
    "RightIndexIntermediate",
    "RightIndexDistal",
    "RightMiddleProximal",
    "RightMiddleIntermediate",
    "RightMiddleDistal",
    "RightRingProximal",
    "RightRingIntermediate",
    "RightRingDistal",
    "RightLittleProximal",
    "RightLittleIntermediate",
    "RightLittleDistal",
    "UpperChest",
};

}  // namespace

std::string_view HumanBoneName(HumanBodyBones bone) {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? kNames[i] : std::string_view();
}

std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name) {
    // The match is exact and case-sensitive, so "hips" finds nothing.
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (kNames[i] == name) return static_cast<HumanBodyBones>(i);
    return std::nullopt;
}

bool IsRequiredHumanBone(HumanBodyBones bone) {
    using B = HumanBodyBones;
    switch (bone) {
        case B::Hips:
        case B::Spine:
        case B::Head:
        case B::LeftUpperLeg:
        case B::RightUpperLeg:
        case B::LeftLowerLeg:
        case B::RightLowerLeg:
        case B::LeftFoot:
        case B::RightFoot:
        case B::LeftUpperArm:
        case B::RightUpperArm:
        case B::LeftLowerArm:
        case B::RightLowerArm:
        case B::LeftHand:
        case B::RightHand:
            return true;
        // LastBone and out-of-range values also land here.
        default:
            return false;
    }
}

Avatar Avatar::Standard() {
    Avatar a;
    for (int i = 0; i < kHumanBoneCount; ++i) a.boneNodes[i] = std::string(kNames[i]);
    return a;
}

const std::string& Avatar::NodeName(HumanBodyBones bone) const {
    // Static, so the returned reference stays valid after the call. Callers get an empty string
    // both for a bad value and for a bone marked absent.
    static const std::string kNone;
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? boneNodes[i] : kNone;
}

std::shared_ptr<Avatar> LoadAvatar(const std::string& path, std::string* error) {
    // Logs every failure, but fills error just when the caller passed one; on success *error is
    // left untouched.
    auto fail = [&](const std::string& message) -> std::shared_ptr<Avatar> {
        const std::string text = "Cannot load avatar " + path + ": " + message;
        Log::Error(text);
        if (error) *error = text;
        return nullptr;
    };
    std::ifstream in(path);
    if (!in) return fail("no such file");
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the next check catches syntax errors too.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) return fail("not a JSON object");
    auto avatar = std::make_shared<Avatar>(Avatar::Standard());
    avatar->assetPath = path;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "rootMotionNode") {
            if (!it->is_string()) return fail("\"rootMotionNode\" is not a string");
            avatar->rootMotionNode = it->get<std::string>();
        } else if (it.key() == "bones") {
            if (!it->is_object()) return fail("\"bones\" is not an object");
            for (auto b = it->begin(); b != it->end(); ++b) {
                const auto bone = HumanBoneFromName(b.key());
                if (!bone) return fail("unknown humanoid bone \"" + b.key() + "\"");
                if (!b->is_string()) return fail("bone \"" + b.key() + "\" is not a node name");
                // The index is in range, since HumanBoneFromName returns only values below
                // kHumanBoneCount.
                avatar->boneNodes[static_cast<int>(*bone)] = b->get<std::string>();
            }
        } else {
            // Rejecting unknown keys makes a misspelt "bones" an error instead of silently keeping
            // the defaults.
            return fail("unknown key \"" + it.key() + "\"");
        }
    }
    return avatar;
}

}  // namespace sortie
