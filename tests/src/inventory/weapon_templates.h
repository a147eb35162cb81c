#pragma once
// Weapon templates for the inventory's tests: prefabs whose root carries the fixture rifle
// (tests/src/weapons/weapon_fixture.h), made heavier, a grenade or empty as a case needs.
#include <memory>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/prefab.h"
#include "src/weapons/weapon_controller.h"
#include "tests/src/weapons/weapon_fixture.h"

namespace sortie::test {

struct WeaponTemplate {
    std::string name = "Rifle";
    WeaponsHelper::WeaponWeight weight = WeaponsHelper::WeaponWeight::Light;
    bool grenade = false;
    int grenades = 3;  // a grenade weapon's grenades in hand
    std::string ammoType = "gun";
    bool sphereCollider = false;  // a round collider instead of the box
};

inline std::shared_ptr<Prefab> MakeWeaponTemplate(const WeaponTemplate& t) {
    auto prefab = std::make_shared<Prefab>();
    prefab->holder = std::make_unique<World>(WorldConfig{.dormant = true});
    GameObject* root = prefab->holder->CreateObject(t.name);
    root->AddComponent<Rigidbody>();
    if (t.sphereCollider)
        root->AddComponent<SphereCollider>()->radius = 0.15f;
    else
        root->AddComponent<BoxCollider>()->size = {0.1f, 0.2f, 0.8f};
    auto* w = root->AddComponent<WeaponController>();
    ConfigureRifle(*w);
    w->Weight = t.weight;
    w->enableObjectDetectionMode = false;
    WeaponsHelper::Attack& a = w->Attacks[0];
    a.AmmoType = t.ammoType;
    if (t.grenade) {
        a.AttackType = WeaponsHelper::TypeOfAttack::Grenade;
        a.inventoryAmmo = t.grenades;
    }
    prefab->root = root;
    return prefab;
}

}  // namespace sortie::test
