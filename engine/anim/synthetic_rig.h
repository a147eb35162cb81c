#pragma once
// Rigs and clips built in code rather than imported: a humanoid-shaped skeleton, constant-pose
// clips and a clip table, for benchmarks, tests and tools that need an animated character
// without content files.
#include <map>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace sortie::synthetic {

// A humanoid-shaped skeleton of 55 bones under `root` (metres): Root > Hips > Spine > Chest >
// Neck > Head (eyes, jaw); arms from Chest and legs from Hips; 15 finger bones a hand. Y up,
// the character faces +Z with its right at +X. Returns the number of bones made.
inline int BuildHumanoid(World& world, Transform& root) {
    int count = 0;
    auto bone = [&](const char* name, Transform* parent, Vec3 offset) {
        GameObject* go = world.CreateObject(name, parent);
        go->transform().SetLocalPosition(offset);
        ++count;
        return &go->transform();
    };
    Transform* r = bone("Root", &root, Vec3(0));
    Transform* hips = bone("Hips", r, Vec3(0, 1, 0));
    Transform* spine = bone("Spine", hips, Vec3(0, 0.1f, 0));
    Transform* chest = bone("Chest", spine, Vec3(0, 0.2f, 0));
    Transform* neck = bone("Neck", chest, Vec3(0, 0.25f, 0));
    Transform* head = bone("Head", neck, Vec3(0, 0.1f, 0));
    bone("LeftEye", head, Vec3(-0.03f, 0.08f, 0.08f));
    bone("RightEye", head, Vec3(0.03f, 0.08f, 0.08f));
    bone("Jaw", head, Vec3(0, 0.02f, 0.05f));
    for (int side = 0; side < 2; ++side) {
        const std::string s = side == 0 ? "Left" : "Right";
        const float x = side == 0 ? -1.0f : 1.0f;
        Transform* shoulder = bone((s + "Shoulder").c_str(), chest, Vec3(0.05f * x, 0.2f, 0));
        Transform* upper = bone((s + "UpperArm").c_str(), shoulder, Vec3(0.15f * x, 0, 0));
        Transform* lower = bone((s + "LowerArm").c_str(), upper, Vec3(0.3f * x, 0, 0));
        Transform* hand = bone((s + "Hand").c_str(), lower, Vec3(0.25f * x, 0, 0));
        for (const char* finger : {"Thumb", "Index", "Middle", "Ring", "Little"}) {
            Transform* p = hand;
            for (const char* joint : {"Proximal", "Intermediate", "Distal"})
                p = bone((s + finger + joint).c_str(), p, Vec3(0.03f * x, 0, 0));
        }
        Transform* thigh = bone((s + "UpperLeg").c_str(), hips, Vec3(0.1f * x, -0.05f, 0));
        Transform* shin = bone((s + "LowerLeg").c_str(), thigh, Vec3(0, -0.45f, 0.01f));
        Transform* foot = bone((s + "Foot").c_str(), shin, Vec3(0, -0.45f, -0.01f));
        bone((s + "Toes").c_str(), foot, Vec3(0, -0.05f, 0.12f));
    }
    return count;
}

inline BoneTrack ConstantRotation(const std::string& bone, const Quat& q) {
    BoneTrack t;
    t.bone = bone;
    t.rotation.times = {0};
    t.rotation.values = {q};
    return t;
}

// A clip of `length` seconds whose tracks turn each named bone to a fixed rotation.
inline std::shared_ptr<AnimationClip> PoseClip(const std::string& name, float length, bool loop,
                                               const std::map<std::string, Quat>& rotations) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->assetPath = "test#" + name;
    clip->length = length;
    clip->loop = loop;
    for (const auto& [bone, q] : rotations) clip->tracks.push_back(ConstantRotation(bone, q));
    clip->Finish();
    return clip;
}

inline Quat Yaw(float degrees) {
    return mathx::AngleAxis(degrees, vec3::up);
}

// Resolves clip references from a table (the name after '#', or the whole reference).
inline ClipResolver TableResolver(std::map<std::string, std::shared_ptr<AnimationClip>> clips) {
    return [clips = std::move(clips)](const std::string& ref,
                                      std::string* error) -> std::shared_ptr<const AnimationClip> {
        const auto hash = ref.rfind('#');
        auto it = clips.find(hash == std::string::npos ? ref : ref.substr(hash + 1));
        if (it != clips.end()) return it->second;
        if (error) *error = "no clip \"" + ref + "\"";
        return nullptr;
    };
}

}  // namespace sortie::synthetic
