#pragma once
// A character standing at the origin on a floor, with hips 0.9 m and head 1.7 m above its
// feet, an animator with the view parameters and four layers, and a camera rig built as the
// rig's set-up builds it: the pivot "Camera" at the root, the rig object with the main camera
// under it, "preOclCamera" under the pivot and "BodyLookAt".
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "tests/support/camera_rig_parts.h"

namespace sortie::fixtures {

inline std::shared_ptr<AnimatorController> ViewAnimatorController() {
    nlohmann::json params = nlohmann::json::array();
    for (const char* name : {"FPS", "TPS", "TDS", "HasWeaponTaken", "Aim"})
        params.push_back({{"name", name}, {"type", "bool"}});
    params.push_back({{"name", "CameraAngle"}, {"type", "float"}});
    nlohmann::json layers = nlohmann::json::array();
    for (const char* name : {"Base Layer", "FP Hands", "TP Hands", "Extra"})
        layers.push_back({{"name", name}, {"weight", 0.5}, {"states", {{{"name", "Idle"}}}}});
    return test::ControllerWithoutClips({{"parameters", params}, {"layers", layers}}, "views.json");
}

class RigTest : public ::testing::Test {
protected:
    static constexpr int kHeadLayer = 12;

    void SetUp() override {
        Layers::Reset();
        Layers::Set(11, "Character");
        Layers::Set(kHeadLayer, "Head");
        world.MakeCurrent();
        test::Floor(world, 40);

        test::CharacterParts parts = test::InactiveCharacter(world, ViewAnimatorController());
        character = parts.object;
        animator = parts.animator;
        c = parts.controller;
        hips = Bone("Hips", {0, 0.9f, 0});
        head = Bone("Head", {0, 1.7f, 0});
        topBody = Bone("Spine", {0, 1.2f, 0});
        direction = Bone("Direction", {0, 1.2f, 0});
        c->BodyObjects.Hips = hips;
        c->BodyObjects.Head = head;
        c->BodyObjects.TopBody = topBody;
        c->DirectionObject = direction;

        test::RigParts rigParts = test::CameraRig(world, *c, topBody);
        pivot = rigParts.pivot;
        mainCamera = rigParts.camera;
        mainCamera->SetAspect(16.0f / 9.0f);
        rig = rigParts.rig;
        character->SetActive(true);
        Physics::SyncTransforms();
    }
    void TearDown() override { Layers::Reset(); }

    Transform* Bone(const std::string& name, Vec3 at) { return test::Point(world, *character, name, at); }
    // A box wall with a mesh renderer, so that the top-down view can see through it.
    GameObject* Wall(const std::string& name, Vec3 at, Vec3 size) {
        GameObject* wall = world.CreateObject(name);
        wall->transform().SetPosition(at);
        wall->AddComponent<BoxCollider>()->size = size;
        wall->AddComponent<MeshRenderer>();
        Physics::SyncTransforms();
        return wall;
    }

    World world{WorldConfig{}};
    GameObject* character = nullptr;
    Animator* animator = nullptr;
    Controller* c = nullptr;
    Transform* hips = nullptr;
    Transform* head = nullptr;
    Transform* topBody = nullptr;
    Transform* direction = nullptr;
    Transform* pivot = nullptr;
    Camera* mainCamera = nullptr;
    CameraController* rig = nullptr;
};

}  // namespace sortie::fixtures
