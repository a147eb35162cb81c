// Every gun held in first person on the proving ground: the next-weapon key brings each into
// the hands, where its muzzle (the start of its tracers and flashes) is on screen in front of
// the near plane and a two-handed gun has the left hand on its fore-end.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/prefab.h"
#include "src/inventory/pickup.h"
#include "src/weapons/weapon_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

constexpr float kPalmReach = 0.08f;  // metres from the left wrist to the fore-end's support

Transform* FindBelow(Transform& root, const std::string& name) {
    std::vector<Transform*> stack{&root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name() == name) return t;
        for (Transform* c : t->children()) stack.push_back(c);
    }
    return nullptr;
}

class FirstPersonHold : public test::ProvingGroundTest {
protected:
    // A weapon item lying at the player's feet, collected into `slot` (1..8) on contact.
    void DropAtThePlayer(const std::string& prefab, int slot) {
        auto asset = AssetDatabase::Global().Load<Prefab>("prefabs/weapons/" + prefab + ".json");
        ASSERT_TRUE(asset && asset->root) << prefab;
        GameObject* item = world.Instantiate(*asset->root, Position() + Vec3(0, 0.5f, 0.2f),
                                             QuatIdentity());
        item->SetName(asset->root->name());
        item->SetActive(false);
        auto* pickUp = item->AddComponent<PickUp>();
        pickUp->PickUpType = PickUp::TypeOfPickUp::Weapon;
        pickUp->Slots = slot;
        pickUp->pickUpId = "first_person_" + prefab;
        item->SetActive(true);
    }
};

TEST_F(FirstPersonHold, EveryGunIsInViewAndHeld) {
    ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
    for (const auto& [prefab, slot] : std::vector<std::pair<std::string, int>>{
             {"pump_shotgun", 5}, {"rocket_launcher", 6}, {"flamethrower", 7},
             {"assault_rifle", 8}, {"minigun", 8}, {"grenade_launcher", 8}})
        ASSERT_NO_FATAL_FAILURE(DropAtThePlayer(prefab, slot));
    Frames(test::kSettledFrames);
    Script({{{"frame", 0}, {"tap", "V"}}});
    Frames(90);
    ASSERT_EQ(character->TypeOfCamera, CameraType::FirstPerson);
    InventoryManager* inventory = Inventory();
    ASSERT_NE(inventory, nullptr);
    const Camera& camera = *rig->Camera;
    const Transform* leftHand = character->BodyObjects.LeftHand.get();
    ASSERT_NE(leftHand, nullptr);

    std::set<std::string> seen;
    for (int next = 0; next < 11; ++next) {
        if (WeaponController* w = inventory->HeldWeapon(); w && seen.insert(w->gameObject().name()).second) {
            const std::string name = w->gameObject().name();
            const Transform* muzzle = w->CurrentAttack()->AttackSpawnPoint.get();
            ASSERT_NE(muzzle, nullptr) << name;
            const Vec3 onScreen = camera.WorldToViewportPoint(muzzle->position());
            EXPECT_GT(onScreen.z, camera.nearClipPlane + 0.05f) << name << ": in front of the near plane";
            EXPECT_TRUE(onScreen.x > 0.05f && onScreen.x < 0.95f && onScreen.y > 0.05f && onScreen.y < 0.95f)
                << name << ": muzzle at " << onScreen.x << ", " << onScreen.y;
            // Knives and grenades name their grip as the support: the left hand stays free.
            const Transform* support = FindBelow(w->transform(), "LeftHandSupport");
            if (w->numberOfUsedHands == 2 && support &&
                glm::distance(support->position(), w->transform().position()) > 0.05f) {
                EXPECT_LT(glm::distance(support->position(), leftHand->position()), kPalmReach)
                    << name << ": the left hand holds the fore-end";
            }
        }
        Script({{{"frame", 0}, {"tap", "E"}}});
        Frames(100);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Rifle", "Pistol", "Hand Grenade", "Combat Knife",
                                           "Pump Shotgun", "Rocket Launcher", "Flamethrower",
                                           "Assault Rifle", "Minigun", "Grenade Launcher"}));
}

}  // namespace
}  // namespace sortie
