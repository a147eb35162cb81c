#pragma once
// A character on a floor with its animator, camera rig and inventory, activated as in a level:
// the Controller first, then the InventoryManager on the same object. The animator has the
// weapon bools, four layers with a "Take Weapon" state on the hands layers, and the three
// hands placeholders as empty clip slots. Frames run at a fixed 0.02 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "tests/support/camera_rig_parts.h"

namespace sortie::test {

inline std::shared_ptr<AnimatorController> HandsAnimatorController() {
    nlohmann::json params = nlohmann::json::array();
    for (const char* name : {"Aim", "TakeWeapon", "Attack", "Pause", "HasWeaponTaken",
                             "CanWalkWithWeapon", "NoWeapons", "MeleeAttack", "FPS", "TPS", "TDS"})
        params.push_back({{"name", name}, {"type", "bool"}});
    // A float of a weapon bool's name: the reset leaves it alone.
    params.push_back({{"name", "Reload"}, {"type", "float"}});
    params.push_back({{"name", "CameraAngle"}, {"type", "float"}});
    nlohmann::json hands = {{{"name", "Idle"}}, {{"name", "Take Weapon"}, {"clip", "_WeaponIdle"}}};
    nlohmann::json layers = {
        {{"name", "Base Layer"}, {"states", {{{"name", "Idle"}}}}},
        {{"name", "First Person"}, {"weight", 0}, {"states", hands}},
        {{"name", "Third Person"}, {"weight", 1}, {"states", hands}},
        {{"name", "Top Down"}, {"weight", 0}, {"states", {{{"name", "Idle"}}}}},
    };
    nlohmann::json clips = {
        {"_WeaponIdle", nullptr}, {"_WeaponWalk", nullptr}, {"_WeaponRun", nullptr}};
    return ControllerWithoutClips({{"clips", clips}, {"parameters", params}, {"layers", layers}},
                                  "hands.json");
}

inline std::shared_ptr<AnimationClip> Clip(const std::string& name) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 1;
    return clip;
}

class InventoryTest : public ::testing::Test {
public:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        Layers::Reset();
        Layers::Set(11, "Character");
        world.MakeCurrent();
        input().SetTouchSupported(false);
        Floor(world, 40);

        CharacterParts parts = InactiveCharacter(world, HandsAnimatorController());
        character = parts.object;
        animator = parts.animator;
        c = parts.controller;
        c->characterAnimatorController = HandsAnimatorController();
        c->BodyObjects.Hips = Bone("Hips", {0, 0.9f, 0});
        c->BodyObjects.Head = Bone("Head", {0, 1.7f, 0});
        c->BodyObjects.TopBody = Bone("Spine", {0, 1.2f, 0});
        c->DirectionObject = Bone("Direction", {0, 1.2f, 0});

        RigParts rigParts = CameraRig(world, *c, c->BodyObjects.TopBody.get());
        pivot = rigParts.pivot;
        camera = rigParts.camera;
        rig = rigParts.rig;

        inventory = character->AddComponent<InventoryManager>();
        inventory->HandsIdle = Clip("Hands Idle");
        inventory->HandsWalk = Clip("Hands Walk");
        inventory->HandsRun = Clip("Hands Run");
    }
    void TearDown() override { Layers::Reset(); }

    // Slot `slot` authored with one bare-hands entry.
    void AuthorBareHands(int slot) {
        inventory->slots[size_t(slot)].weaponSlotInInspector = {{.fistAttack = true}};
    }
    void Activate() {
        character->SetActive(true);
        Physics::SyncTransforms();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    InputSystem& input() { return world.System<InputSystem>(); }
    Transform* Bone(const std::string& name, Vec3 at) { return Point(world, *character, name, at); }

    World world{WorldConfig{}};
    GameObject* character = nullptr;
    Animator* animator = nullptr;
    Controller* c = nullptr;
    Transform* pivot = nullptr;
    Camera* camera = nullptr;
    CameraController* rig = nullptr;
    InventoryManager* inventory = nullptr;
};

}  // namespace sortie::test
