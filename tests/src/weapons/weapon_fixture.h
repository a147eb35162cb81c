#pragma once
// A usable two-mode rifle built in code: one Bullets attack with both firing modes, a
// muzzle and a shell point, one hand preset with normal and aim hands, one IK slot, and
// the character clips. Tests break one piece at a time.
#include <memory>
#include <string>

#include "engine/anim/clip.h"
#include "engine/core/world.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::test {

inline std::shared_ptr<AnimationClip> WeaponClip(const std::string& name, float length = 1) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

// Configures `w` (on an object with a "Muzzle" and a "Shell Point" child it creates).
inline void ConfigureRifle(WeaponController& w) {
    GameObject& go = w.gameObject();
    World& world = w.world();
    GameObject* muzzle = world.CreateObject("Muzzle", &go.transform());
    muzzle->transform().SetLocalPosition({0, 0.05f, 0.7f});
    GameObject* shellPoint = world.CreateObject("Shell Point", &go.transform());

    WeaponsHelper::Attack a;
    a.AttackType = WeaponsHelper::TypeOfAttack::Bullets;
    a.BulletsSettings[0] = {true, 25, 0.25f, 0.01f};
    a.BulletsSettings[1] = {true, 18, 0.1f, 0.03f};
    a.WeaponAttacks = {WeaponClip("Single Shot", 0.3f)};
    a.WeaponAutoShoot = WeaponClip("Auto Shot");
    a.WeaponReload = WeaponClip("Reload", 2);
    a.curAmmo = a.maxAmmo = 30;
    a.inventoryAmmo = 90;
    a.AttackSpawnPoint = Ref<Transform>(&muzzle->transform());
    a.ShellPoint = Ref<Transform>(&shellPoint->transform());
    w.Attacks = {a};

    WeaponsHelper::WeaponInfo preset;
    preset.RightHandPosition = {0.2f, 0.2f, 0.3f};
    preset.LeftHandPosition = {0, 0.25f, 0.55f};
    preset.RightAimPosition = {0.1f, 0.3f, 0.3f};
    preset.LeftAimPosition = {0, 0.35f, 0.55f};
    w.WeaponInfos = {preset};
    w.IkSlots = {WeaponsHelper::IKSlot{}};
    w.characterAnimations.WeaponIdle = WeaponClip("Weapon Idle");
    w.characterAnimations.TakeWeapon = WeaponClip("Take Weapon");
    w.characterAnimations.WeaponWalk = WeaponClip("Weapon Walk");
    w.characterAnimations.WeaponRun = WeaponClip("Weapon Run");
}

}  // namespace sortie::test
