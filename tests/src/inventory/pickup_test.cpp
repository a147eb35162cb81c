// Pick-ups: reach of the look-and-press method, what each kind of item gives, the kit's sound
// on the collector, where a collected weapon goes, a lying weapon's dead damage volume, and
// items that cannot be taken.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "src/inventory/pickup.h"
#include "tests/src/weapons/armed_fixture.h"

namespace sortie::test {
namespace {

using PickUpType = PickUp::TypeOfPickUp;
using Method = PickUp::PickUpMethod;

class PickUps : public ArmedTest {
public:
    // The character with bare hands only, standing at the origin looking along +Z.
    void BareHanded() {
        inventory->slots[0].weaponSlotInInspector = {{.fistAttack = true}};
        character->SetActive(true);
        Frames(2);
    }
    // An item: a 1 m box on a body, lying with its near face `near` metres in front of the
    // camera (at eye height, kinematic so that it stays put).
    PickUp* Item(PickUpType type, Method method, float near = 2) {
        GameObject* go = world.CreateObject("Item");
        go->SetActive(false);
        go->transform().SetPosition({0, kEye, near + 0.5f});
        go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>();
        auto* item = go->AddComponent<PickUp>();
        item->PickUpType = type;
        item->Method = method;
        item->pickUpId = "item" + std::to_string(++items_);
        go->SetActive(true);
        go->GetComponent<Rigidbody>()->isKinematic = true;
        Physics::SyncTransforms();
        return item;
    }
    // A weapon item of the fixture rifle's kind, collected into slot `slots`.
    PickUp* WeaponItem(int slots, const std::string& ammoType = "gun") {
        PickUp* item = Item(PickUpType::Weapon, Method::Raycast, 20);
        item->gameObject().SetActive(false);
        auto* weapon = item->gameObject().AddComponent<WeaponController>();
        ConfigureRifle(*weapon);
        weapon->Attacks[0].AmmoType = ammoType;
        weapon->SetEnabled(false);
        item->Slots = slots;
        item->gameObject().SetActive(true);
        return item;
    }
    int items_ = 0;
};

TEST_F(PickUps, ARaycastItemIsInReachAtItsDistanceAndNotBeyondAndTheSkyClearsThePrompt) {
    BareHanded();
    struct Case {
        float near;
        bool prompt;
    } cases[] = {{10, true}, {11, false}};
    for (const Case& k : cases) {
        PickUp* item = Item(PickUpType::Health, Method::Raycast, k.near);
        Frames(1);
        EXPECT_EQ(inventory->isPickUp, k.prompt) << k.near << " m";
        world.DestroyImmediate(&item->gameObject());
        Physics::SyncTransforms();
    }
    Item(PickUpType::Health, Method::Raycast, 5);
    Frames(1);
    ASSERT_TRUE(inventory->isPickUp);
    cameraObject->transform().SetLocalRotation(mathx::Euler(-80, 0, 0));  // up at the sky
    Frames(1);
    EXPECT_FALSE(inventory->isPickUp) << "a prompt left set would refuse every attack";
}

TEST_F(PickUps, ThePickUpKeyCollectsTheItemInViewAndKitsJoinTheInventory) {
    BareHanded();
    PickUp* health = Item(PickUpType::Health, Method::Raycast, 3);
    health->health_add = 35;
    Ref<GameObject> item = &health->gameObject();
    Frames(1);
    Script({{{"frame", 0}, {"tap", "F"}}});
    Frames(2);
    ASSERT_EQ(inventory->HealthKits.size(), 1u);
    EXPECT_EQ(inventory->HealthKits[0].AddedValue, 35);
    EXPECT_EQ(inventory->currentPickUpId, "item1");
    EXPECT_FALSE(item) << "a kit item is used up";

    // Ammunition that no carried weapon takes waits in the reserve for a weapon of its type.
    PickUp* ammo = Item(PickUpType::Ammo, Method::Raycast, 3);
    ammo->ammoType = "gun";
    ammo->ammo_add = 30;
    ammo->PickUpObject(*character);
    ASSERT_EQ(inventory->ReserveAmmo.size(), 1u);
    PickUp* rifle = WeaponItem(3, "gun");
    rifle->PickUpObject(*character);
    EXPECT_TRUE(inventory->ReserveAmmo.empty());
    ASSERT_EQ(inventory->slots[2].weaponSlotInGame.size(), 1u);
    const auto& kits = inventory->slots[2].weaponSlotInGame[0].WeaponAmmoKits;
    ASSERT_EQ(kits.size(), 1u);
    EXPECT_EQ(kits[0].AddedValue, 30);

    // Ammunition of a carried type goes to every weapon that takes it.
    WeaponItem(5, "gun")->PickUpObject(*character);
    PickUp* more = Item(PickUpType::Ammo, Method::Raycast, 3);
    more->ammoType = "gun";
    more->PickUpObject(*character);
    EXPECT_EQ(inventory->slots[2].weaponSlotInGame[0].WeaponAmmoKits.size(), 2u);
    EXPECT_EQ(inventory->slots[4].weaponSlotInGame[0].WeaponAmmoKits.size(), 1u);
    EXPECT_TRUE(inventory->ReserveAmmo.empty());
}

TEST_F(PickUps, AWeaponGoesToItsSlotTakenIntoTheHandsWhenNothingElseIsCarried) {
    BareHanded();
    PickUp* first = WeaponItem(3);
    first->PickUpObject(*character);
    EXPECT_EQ(inventory->currentSlot, 2) << "Slots 3 is slot index 2";
    EXPECT_EQ(inventory->currentWeapon.get(), &first->gameObject());
    EXPECT_TRUE(first->gameObject().activeInHierarchy());
    EXPECT_FALSE(first->enabled()) << "the item is now the weapon";
    auto* held = first->GetComponent<WeaponController>();
    EXPECT_TRUE(held->enabled());
    EXPECT_EQ(held->Controller.get(), c);
    EXPECT_EQ(first->transform().parent(), c->BodyObjects.RightHand.get());

    PickUp* second = WeaponItem(6);
    second->PickUpObject(*character);
    EXPECT_EQ(inventory->currentSlot, 2) << "another slot is current: the new one is stored";
    EXPECT_FALSE(second->gameObject().activeSelf());
    ASSERT_EQ(inventory->slots[5].weaponSlotInGame.size(), 1u);
    EXPECT_EQ(inventory->slots[5].weaponSlotInGame[0].weapon.get(), &second->gameObject());
}

TEST_F(PickUps, AWeaponLyingOnTheGroundHasItsDamageVolumeSwitchedOff) {
    // A flamethrower's flame box, authored switched on, must not lie live on the floor: it
    // would hurt, and the characters' ground probes would take it for a step.
    PickUp* item = Item(PickUpType::Weapon, Method::Collider, 3);
    GameObject& go = item->gameObject();
    go.SetActive(false);
    GameObject* flame = world.CreateObject("Damage Box");
    flame->transform().SetParent(&go.transform(), false);
    auto* box = flame->AddComponent<BoxCollider>();
    box->isTrigger = true;
    auto* weapon = go.AddComponent<WeaponController>();
    ConfigureRifle(*weapon);
    weapon->Attacks[0].AttackCollider = box;
    ASSERT_TRUE(box->enabled());
    go.SetActive(true);
    EXPECT_FALSE(weapon->enabled());
    EXPECT_FALSE(box->enabled());
}

TEST_F(PickUps, AWeaponWithNoSlotInRangeStaysWhereItIsWithAnError) {
    BareHanded();
    for (int slots : {0, 9}) {
        PickUp* item = WeaponItem(slots);
        LogCapture log;
        item->PickUpObject(*character);
        EXPECT_EQ(log.Count(LogLevel::Error, "[Slots]"), 1) << slots;
        EXPECT_TRUE(item->enabled());
        EXPECT_FALSE(item->GetComponent<WeaponController>()->enabled()) << "no ghost weapon in the hand";
        EXPECT_EQ(item->transform().parent(), nullptr);
        for (const auto& slot : inventory->slots)
            for (const auto& entry : slot.weaponSlotInGame) EXPECT_NE(entry.weapon.get(), &item->gameObject());
    }
}

TEST_F(PickUps, WalkingIntoAColliderItemCollectsItAndANonCharacterCollectsNothing) {
    c->CharacterController = character->AddComponent<CharacterController>();
    BareHanded();
    PickUp* item = Item(PickUpType::Health, Method::Collider, -0.5f);  // around the character
    item->transform().SetPosition({0, 1, 0});
    Ref<GameObject> ref = &item->gameObject();
    ASSERT_TRUE(item->pickUpArea);
    EXPECT_TRUE(item->pickUpArea->isTrigger);
    EXPECT_FALSE(item->GetComponent<BoxCollider>()->isTrigger) << "its own box stays solid";
    Physics::SyncTransforms();
    Frames(3);
    EXPECT_EQ(inventory->HealthKits.size(), 1u);
    EXPECT_FALSE(ref);

    GameObject* crate = world.CreateObject("Crate");
    PickUp* other = Item(PickUpType::Health, Method::Raycast, 4);
    other->PickUpObject(*crate);
    EXPECT_TRUE(other->enabled());
    EXPECT_EQ(inventory->HealthKits.size(), 1u);
}

TEST_F(PickUps, AKitTakenByWalkingInPlaysItsSoundOnTheCollector) {
    c->CharacterController = character->AddComponent<CharacterController>();
    BareHanded();
    const AudioSystem& audio = world.System<AudioSystem>();
    for (PickUpType type : {PickUpType::Health, PickUpType::Ammo}) {
        PickUp* item = Item(type, Method::Collider, -0.5f);  // around the character
        item->transform().SetPosition({0, 1, 0});
        // 5 s: still playing a few frames on, when the item is long gone.
        item->PickUpAudio = AudioClip::Create("kit", 1, 8000, std::vector<int16_t>(8000 * 5, 1000));
        Ref<GameObject> ref = &item->gameObject();
        Physics::SyncTransforms();
        const int before = audio.activeVoices();
        Frames(3);
        EXPECT_FALSE(ref) << int(type) << ": taken";
        EXPECT_EQ(audio.activeVoices(), before + 1) << int(type) << ": the sound plays on the collector";
    }
    EXPECT_EQ(inventory->HealthKits.size(), 1u);
    EXPECT_EQ(inventory->ReserveAmmo.size(), 1u);
}

}  // namespace
}  // namespace sortie::test
