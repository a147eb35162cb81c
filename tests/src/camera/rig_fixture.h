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

namespace sortie::fixtures {

inline std::shared_ptr<AnimatorController> ViewAnimatorController() {
    nlohmann::json params = nlohmann::json::array();
    for (const char* name : {"FPS", "TPS", "TDS", "HasWeaponTaken", "Aim"})
        params.push_back({{"name", name}, {"type", "bool"}});
    params.push_back({{"name", "CameraAngle"}, {"type", "float"}});
    nlohmann::json layers = nlohmann::json::array();
    for (const char* name : {"Base Layer", "FP Hands", "TP Hands", "Extra"})
        layers.push_back({{"name", name}, {"weight", 0.5}, {"states", {{{"name", "Idle"}}}}});
    std::string error;
    auto controller = ParseAnimatorController(
        {{"parameters", params}, {"layers", layers}}, "views.json",
        [](const std::string&, std::string*) -> std::shared_ptr<const AnimationClip> {
            return nullptr;
        },
        &error);
    EXPECT_TRUE(controller) << error;
    return controller;
}

class RigTest : public ::testing::Test {
protected:
    static constexpr int kHeadLayer = 12;

    void SetUp() override {
        Layers::Reset();
        Layers::Set(11, "Character");
        Layers::Set(kHeadLayer, "Head");
        world.MakeCurrent();
        GameObject* floor = world.CreateObject("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {40, 1, 40};

        character = world.CreateObject("Character");
        character->SetActive(false);  // activated once configured
        animator = character->AddComponent<Animator>();
        animator->SetController(ViewAnimatorController());
        c = character->AddComponent<Controller>();
        c->anim = animator;
        hips = Bone("Hips", {0, 0.9f, 0});
        head = Bone("Head", {0, 1.7f, 0});
        topBody = Bone("Spine", {0, 1.2f, 0});
        direction = Bone("Direction", {0, 1.2f, 0});
        c->BodyObjects.Hips = hips;
        c->BodyObjects.Head = head;
        c->BodyObjects.TopBody = topBody;
        c->DirectionObject = direction;

        pivot = &world.CreateObject("Camera")->transform();
        GameObject* rigObject = world.CreateObject("Rig", pivot);
        mainCamera = rigObject->AddComponent<Camera>();
        mainCamera->SetAspect(16.0f / 9.0f);
        rig = rigObject->AddComponent<CameraController>();
        rig->Controller = c;
        rig->Camera = mainCamera;
        rig->MainCamera = pivot;
        rig->preOcclededCamera = &world.CreateObject("preOclCamera", pivot)->transform();
        rig->BodyLookAt = &world.CreateObject("BodyLookAt")->transform();
        rig->body = topBody;
        c->CameraController = rig;
        c->thisCamera = rigObject;
        c->projectSettings =
            std::make_shared<game::ProjectSettings>(game::ProjectSettings::Standard());
        character->SetActive(true);
        Physics::SyncTransforms();
    }
    void TearDown() override { Layers::Reset(); }

    Transform* Bone(const std::string& name, Vec3 at) {
        GameObject* go = world.CreateObject(name, &character->transform());
        go->transform().SetLocalPosition(at);
        return &go->transform();
    }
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
