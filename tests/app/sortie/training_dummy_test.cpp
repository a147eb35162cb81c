// The training dummy on the proving ground: shot, punched, burnt or knifed, its bar drops;
// killed, it falls as a ragdoll the way it was hit and comes to rest on the floor; reset, it
// stands again.
#include <gtest/gtest.h>

#include "app/sortie/flight_recorder.h"
#include "engine/core/layers.h"
#include "engine/input/input_system.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "src/character/body_part_collider.h"
#include "src/character/damage_rules.h"
#include "src/character/training_dummy.h"
#include "src/inventory/inventory_manager.h"
#include "engine/physics/physics.h"
#include "src/game/helper.h"
#include "src/weapons/weapon_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

// Distance from the dummy at which a bare-handed player's punch lands, m.
constexpr float kPunchReach = 0.7f;

class TrainingDummyTest : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
        GameObject* go = world.Find("Training Dummy");
        ASSERT_NE(go, nullptr);
        dummy = go->GetComponent<Controller>();
        trainer = go->GetComponent<TrainingDummy>();
        ASSERT_NE(dummy, nullptr);
        ASSERT_NE(trainer, nullptr);
        Frames(30);
    }
    BodyPartCollider& Part(int bone) {
        return *dummy->BodyParts[bone]->gameObject().GetComponent<BodyPartCollider>();
    }
    Rigidbody& Body(int bone) { return *dummy->BodyParts[bone]->gameObject().GetComponent<Rigidbody>(); }
    // The player's shot at `bone`: its damage and the push of the bullet, along +Z (from the
    // player toward the dummy).
    void Shoot(int bone, float damage) {
        ShootBodyPart(*character, Part(bone), damage, nullptr);
        Rigidbody& body = Body(bone);
        dummy->AddRagdollPush(body, body.transform().position(), Vec3(0, 0, 60));
    }

    Controller* dummy = nullptr;
    TrainingDummy* trainer = nullptr;
};

TEST_F(TrainingDummyTest, StandsAsATargetWithItsBarOverItsHead) {
    EXPECT_FALSE(dummy->ActiveCharacter);
    EXPECT_TRUE(character->ActiveCharacter) << "the player keeps the input";
    EXPECT_EQ(dummy->BodyParts[2]->gameObject().layer(), Layers::NameToLayer("Enemy"));
    for (const Renderer* r : dummy->gameObject().GetComponentsInChildren<Renderer>(true))
        EXPECT_NE(r->gameObject().layer(), Layers::NameToLayer("Head"))
            << r->gameObject().name() << ": the first-person view would leave it out";
    EXPECT_FALSE(dummy->thisCamera->activeSelf()) << "no second camera";
    ASSERT_TRUE(trainer->healthBar);
    EXPECT_FLOAT_EQ(trainer->healthBar->fillAmount, 1);

    Shoot(1, 30);
    Frames(1);
    EXPECT_EQ(dummy->PlayerHealth, 70);
    EXPECT_FLOAT_EQ(trainer->healthBar->fillAmount, 0.7f);
    EXPECT_TRUE(Body(1).isKinematic) << "alive, it keeps its pose";
}

TEST_F(TrainingDummyTest, KilledItFallsTheWayItWasHitAndRestsOnTheFloor) {
    const float startZ = Body(0).transform().position().z;
    dummy->PlayerHealth = 10;
    Shoot(1, 30);
    Frames(180);  // 3 s

    EXPECT_TRUE(dummy->IsDead());
    EXPECT_FALSE(trainer->healthBarBackground->gameObject().activeSelf());
    EXPECT_GT(Body(0).transform().position().z, startZ + 0.3f) << "pushed away from the shooter";
    for (const Ref<Transform>& bone : dummy->BodyParts) {
        const std::string name = bone->gameObject().name();
        Rigidbody& body = *bone->gameObject().GetComponent<Rigidbody>();
        EXPECT_FALSE(body.isKinematic) << name;
        EXPECT_TRUE(body.IsSleeping()) << name << " asleep, the whole ragdoll together";
        EXPECT_LT(glm::length(body.velocity()), 0.05f) << name << " at rest";
        EXPECT_LT(glm::length(body.angularVelocity()), 0.15f) << name << " at rest";
        const Collider* collider = bone->gameObject().GetComponent<Collider>();
        ASSERT_NE(collider, nullptr) << name;
        // Resting contacts sink by the solver's give at the fixed step, up to 4 cm.
        EXPECT_GT(collider->bounds().min().y, -0.04f) << name << " above the floor";
        EXPECT_LT(bone->position().y, 0.5f) << name << " lies down";
        if (const auto* cone = bone->gameObject().GetComponent<ConeTwistJoint>()) {
            const Joint::Angles a = cone->CurrentAngles();
            EXPECT_LE(a.swing, std::max(cone->swingLimit1, cone->swingLimit2) + 5) << name;
            EXPECT_LE(std::abs(a.twist), cone->twistLimit + 5) << name;
        }
        if (const auto* hinge = bone->gameObject().GetComponent<HingeJoint>()) {
            const float angle = hinge->CurrentAngles().twist;
            EXPECT_GE(angle, hinge->lowerLimit - 5) << name;
            EXPECT_LE(angle, hinge->upperLimit + 5) << name;
        }
    }
}

// The player, 5 m in front of the dummy, takes the rifle, goes to first person and fires
// single shots with the mouse: each round that hits takes health off the bar, and the killed
// dummy falls away from the shooter.
TEST_F(TrainingDummyTest, ShotWithTheRifleThroughTheInputItsBarDropsAndItFallsBackwards) {
    const Vec3 front = dummy->transform().position() - Vec3(0, 0, 5);
    character->transform().SetPosition({front.x, Position().y, front.z});
    Frames(test::kSettledFrames + 90);  // the rifle is taken
    auto* inventory = Inventory();
    auto* rifle = inventory ? inventory->WeaponController.As<WeaponController>().get() : nullptr;
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->gameObject().name(), "Rifle");
    Script({{{"frame", 0}, {"tap", "V"}}});  // first person: the crosshair is the eyes
    Frames(60);
    ASSERT_EQ(character->TypeOfCamera, CharacterHelper::CameraType::FirstPerson);
    const float startZ = Body(0).transform().position().z;

    nlohmann::json taps = nlohmann::json::array();
    for (int i = 0; i < 8; ++i) taps.push_back({{"frame", i * 30}, {"tap", "Mouse0"}});
    Script(taps);
    float last = dummy->PlayerHealth;
    int hits = 0;
    for (int i = 0; i < 8 && !dummy->IsDead(); ++i) {
        Frames(30);
        if (dummy->PlayerHealth < last) ++hits;
        EXPECT_FLOAT_EQ(trainer->healthBar->fillAmount,
                        std::max(0.0f, dummy->PlayerHealth / dummy->PlayerHealthPercent));
        last = dummy->PlayerHealth;
    }
    EXPECT_GE(hits, 1);
    ASSERT_TRUE(dummy->IsDead()) << "health " << dummy->PlayerHealth << " after "
                                 << 30 - rifle->Attacks[0].curAmmo << " rounds";
    EXPECT_LT(rifle->Attacks[0].curAmmo, 30);
    Frames(150);
    EXPECT_GT(Body(0).transform().position().z, startZ + 0.2f) << "it fell away from the shooter";
    EXPECT_LT(dummy->BodyParts[2]->position().y, 0.5f) << "the head is down";
}

// The player, bare-handed, stands at arm's length before the dummy and swings two punches a
// second apart with the mouse: each swing hurts it exactly once (whichever fist lands, however
// often it comes back, and whatever frames without a physics step lie between), and nothing
// hurts it between swings.
TEST_F(TrainingDummyTest, PunchedWithBareHandsEachSwingHurtsItOnce) {
    const Vec3 front = dummy->transform().position() - Vec3(0, 0, kPunchReach);
    character->transform().SetPosition({front.x, Position().y, front.z});
    Frames(test::kSettledFrames);
    ASSERT_NO_FATAL_FAILURE(PutWeaponAway());
    Frames(30);
    const float punch = Inventory()->FistDamage;
    ASSERT_EQ(dummy->PlayerHealth, 100);

    Script({{{"frame", 0}, {"tap", "Mouse0"}}, {{"frame", 60}, {"tap", "Mouse0"}}});
    for (int swing = 1; swing <= 2; ++swing) {
        const float before = dummy->PlayerHealth;
        Frames(60);
        EXPECT_FLOAT_EQ(before - dummy->PlayerHealth, punch) << "swing " << swing;
    }
    const float after = dummy->PlayerHealth;
    Frames(60);
    EXPECT_FLOAT_EQ(dummy->PlayerHealth, after) << "no hurt without a swing";
    EXPECT_EQ(TraceRecord(world)["dummies"][0]["health"], dummy->PlayerHealth) << "the trace shows it";
    EXPECT_FLOAT_EQ(trainer->healthBar->fillAmount, dummy->PlayerHealth / dummy->PlayerHealthPercent);
}

// The player takes the flamethrower from where it lies, stands before the dummy and holds the
// trigger from the hip: the dummy burns at the flame's damage per second, never more than the
// fuel burnt pays for (the weapon comes up first; the flame is out meanwhile), and burnt to
// death it falls.
TEST_F(TrainingDummyTest, BurntWithTheFlamethrowerItLosesTheFlamesDamagePerSecondAndFalls) {
    GameObject* item = world.Find("Flamethrower");
    ASSERT_NE(item, nullptr);
    const Vec3 lying = item->transform().position();
    character->transform().SetPosition({lying.x, Position().y, lying.z});  // walked into
    Frames(test::kSettledFrames);
    const Vec3 front = dummy->transform().position() - Vec3(0, 0, 2.2f);
    character->transform().SetPosition({front.x, Position().y, front.z});
    NextWeapon(4);  // pistol, grenade, knife, flamethrower
    auto* flamer = Inventory()->HeldWeapon();
    ASSERT_NE(flamer, nullptr);
    ASSERT_EQ(flamer->gameObject().name(), "Flamethrower");
    const WeaponsHelper::Attack& flame = *flamer->CurrentAttack();
    const float perSecond = float(flame.weapon_damage);
    ASSERT_GT(perSecond, 0);

    const float fuel = flame.curAmmo;
    Script({{{"frame", 0}, {"press", "Mouse0"}}});
    Frames(180);
    const float burnt = fuel - flame.curAmmo;
    const float taken = 100 - dummy->PlayerHealth;
    ASSERT_GT(burnt, 0.5f) << "seconds of fire";
    EXPECT_LE(taken, burnt * perSecond + 0.01f) << "no burning without fuel";
    // A frame without a physics step reports no contact (at 60 frames a second, one in six),
    // and the flame's first step only begins the contact.
    EXPECT_GE(taken, burnt * perSecond * 0.75f) << "burnt for " << burnt << " s";

    dummy->PlayerHealth = 5;
    Frames(60);
    ASSERT_TRUE(dummy->IsDead());
    Script({{{"frame", 0}, {"release", "Mouse0"}}});
    Frames(120);
    EXPECT_LT(dummy->BodyParts[0]->position().y, 0.5f) << "the hips are down";
}

// The player walks up to the dummy with the knife in its hand until they touch and strikes
// three times in third person: each strike takes the knife's damage once, whatever it touches
// for how long, and the third kills it.
TEST_F(TrainingDummyTest, StruckWithTheKnifeEachStrikeHurtsOnceAndTheThirdKills) {
    const Vec3 front = dummy->transform().position() - Vec3(0, 0, 2.5f);
    character->transform().SetPosition({front.x, Position().y, front.z});
    Frames(test::kSettledFrames);
    NextWeapon(3);  // pistol, grenade, knife
    auto* knife = Inventory()->HeldWeapon();
    ASSERT_NE(knife, nullptr);
    ASSERT_EQ(knife->gameObject().name(), "Combat Knife");
    const float blow = float(knife->CurrentAttack()->weapon_damage);
    ASSERT_EQ(int(100 / blow), 2) << "three strikes kill";
    Script({{{"frame", 0}, {"press", "W"}}, {{"frame", 150}, {"release", "W"}}});
    Frames(180);
    ASSERT_EQ(character->TypeOfCamera, CharacterHelper::CameraType::ThirdPerson);
    const float gap = glm::length(dummy->transform().position() - Position());
    EXPECT_LT(gap, 0.8f) << "walked up until the bodies touch";
    ASSERT_EQ(dummy->PlayerHealth, 100);

    nlohmann::json strikes = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) strikes.push_back({{"frame", i * 100}, {"tap", "Mouse0"}});
    Script(strikes);
    for (int strike = 1; strike <= 3; ++strike) {
        const float before = dummy->PlayerHealth;
        Frames(100);
        EXPECT_FLOAT_EQ(before - dummy->PlayerHealth, blow) << "strike " << strike;
    }
    EXPECT_TRUE(dummy->IsDead());
    Frames(60);
    EXPECT_LT(dummy->BodyParts[0]->position().y, 0.5f) << "the hips are down";
}

TEST_F(TrainingDummyTest, ResetStandsItUpWithFullHealth) {
    dummy->PlayerHealth = 10;
    Shoot(2, 30);
    Frames(60);
    ASSERT_TRUE(dummy->IsDead());
    Script({{{"frame", 0}, {"press", "Backspace"}}, {{"frame", 1}, {"release", "Backspace"}}});
    Frames(3);
    EXPECT_EQ(dummy->PlayerHealth, 100);
    EXPECT_TRUE(dummy->KillerName.empty());
    EXPECT_TRUE(trainer->healthBarBackground->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(trainer->healthBar->fillAmount, 1);
    EXPECT_TRUE(Body(0).isKinematic);
    EXPECT_GT(dummy->BodyParts[2]->position().y, 1.4f) << "the head is up again";
    EXPECT_EQ(dummy->BodyParts[2]->gameObject().layer(), Layers::NameToLayer("Enemy"));
    for (const Renderer* r : dummy->gameObject().GetComponentsInChildren<Renderer>(true))
        EXPECT_NE(r->gameObject().layer(), Layers::NameToLayer("Head"))
            << r->gameObject().name() << ": the first-person view would leave it out";
    EXPECT_FALSE(dummy->thisCamera->activeSelf());
}

}  // namespace
}  // namespace sortie
