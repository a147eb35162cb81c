#pragma once
// A character on a floor holding the fixture rifle (weapon_fixture.h) in its right hand, with
// an animator whose hands layers have "Idle", "Take Weapon" and "Attack", a camera rig at eye
// height and an inventory. The take animation is over: the weapon may attack and aim. Frames
// run at a fixed kDt; the random source is seeded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"
#include "tests/src/weapons/weapon_fixture.h"
#include "tests/support/character_parts.h"

namespace sortie::test {

inline std::shared_ptr<AnimatorController> ArmedAnimatorController() {
    nlohmann::json params = nlohmann::json::array();
    for (const char* name : {"Aim", "TakeWeapon", "Attack", "Pause", "HasWeaponTaken",
                             "CanWalkWithWeapon", "NoWeapons", "Reload", "FPS", "TPS", "TDS"})
        params.push_back({{"name", name}, {"type", "bool"}});
    params.push_back({{"name", "CameraAngle"}, {"type", "float"}});
    nlohmann::json hands = {
        {{"name", "Idle"}},
        {{"name", "Take Weapon"}},
        {{"name", "Attack"},
         {"transitions", {{{"to", "Idle"}, {"conditions", {{{"parameter", "Attack"}, {"mode", "IfNot"}}}}}}}}};
    nlohmann::json layers = {
        {{"name", "Base Layer"}, {"states", {{{"name", "Idle"}}}}},
        {{"name", "First Person"}, {"states", hands}},
        {{"name", "Third Person"}, {"states", hands}},
    };
    return ControllerWithoutClips(
        {{"clips", nlohmann::json::object()}, {"parameters", params}, {"layers", layers}},
        "armed.json");
}

class ArmedTest : public ::testing::Test {
public:
    static constexpr float kDt = 0.02f;
    static constexpr float kEye = 1.6f;

    void SetUp() override {
        Layers::Reset();
        Layers::Set(10, "Grass");
        Layers::Set(11, "Head");
        Layers::Set(12, "Character");
        world.MakeCurrent();
        world.random().Seed(7);
        Floor(world, 60);

        CharacterParts parts = InactiveCharacter(world, ArmedAnimatorController());
        character = parts.object;
        animator = parts.animator;
        c = parts.controller;
        c->characterAnimatorController = ArmedAnimatorController();
        c->ActiveCharacter = true;
        c->BodyObjects.TopBody = Bone("Spine", {0, 1.2f, 0});
        c->BodyObjects.RightHand = Bone("RightHand", {0.25f, 1.3f, 0.3f});
        c->DirectionObject = Bone("Direction", {0, 1.2f, 0});

        cameraObject = world.CreateObject("Camera View", &character->transform());
        cameraObject->transform().SetLocalPosition({0, kEye, 0});
        c->thisCamera = cameraObject;
        inventory = character->AddComponent<InventoryManager>();

        GameObject* weaponObject = world.CreateObject("Test Rifle", c->BodyObjects.RightHand.get());
        weaponObject->SetActive(false);
        w = weaponObject->AddComponent<WeaponController>();
        ConfigureRifle(*w);
        w->Controller = c;
        w->WeaponManager = inventory;
    }
    void TearDown() override { Layers::Reset(); }

    // Activates the character (bare hands in its inventory) and then the weapon, past its
    // take animation: HasWeaponTaken, layer 1 idle, canAttack.
    void Arm(CharacterHelper::CameraType view = CharacterHelper::CameraType::FirstPerson) {
        c->TypeOfCamera = view;
        inventory->slots[0].weaponSlotInInspector = {{.fistAttack = true}};
        character->SetActive(true);
        w->gameObject().SetActive(true);
        Frames(30);  // past the 0.5 s that aiming waits after a change of view
        animator->SetBool("HasWeaponTaken", true);
        c->changeCameraTypeTimeout = 1;  // the view was entered long ago
        w->canAttack = true;
        Physics::SyncTransforms();
    }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    // Input from the next frame on.
    void Script(nlohmann::json events) {
        world.System<InputSystem>().SetScript(
            std::make_shared<InputScript>(InputScript::Parse({{"frames", std::move(events)}})));
    }
    Transform* Bone(const std::string& name, Vec3 at) { return Point(world, *character, name, at); }
    WeaponsHelper::Attack& attack() { return w->Attacks[size_t(w->currentAttack)]; }
    // A static box of `size` centred at `at`.
    GameObject* Box(const std::string& name, Vec3 at, Vec3 size) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        Physics::SyncTransforms();
        return go;
    }

    World world{WorldConfig{}};
    GameObject* character = nullptr;
    GameObject* cameraObject = nullptr;
    Animator* animator = nullptr;
    Controller* c = nullptr;
    InventoryManager* inventory = nullptr;
    WeaponController* w = nullptr;
};

}  // namespace sortie::test
