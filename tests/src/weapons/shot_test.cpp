// One shot: where the aim ray goes in each view, the damage rules on a character's body
// part, the shotgun's pellets.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "src/character/body_part_collider.h"
#include "src/weapons/aim_ray.h"
#include "src/weapons/flying_projectile.h"
#include "tests/src/weapons/armed_fixture.h"

namespace sortie {
namespace {

using CameraType = CharacterHelper::CameraType;
using NexoHelper::CanKillOthers;
using NexoHelper::Teams;

class Shot : public test::ArmedTest {
protected:
    // Turns the camera view (yaw, pitch in degrees) at eye height.
    void Look(float pitch, float yaw) { cameraObject->transform().SetEulerAngles({pitch, yaw, 0}); }
    RaycastHit Aim() {
        RaycastHit hit;
        aimed = WeaponsHelper::UpdateAttackDirection(*w, hit);
        return hit;
    }
    // A camera rig holding only the upper body's aim point (it never runs).
    Transform* AimPoint(Vec3 at) {
        GameObject* rigObject = world.CreateObject("Rig");
        rigObject->SetActive(false);
        auto* rig = rigObject->AddComponent<CameraController>();
        rig->BodyLookAt = &world.CreateObject("BodyLookAt")->transform();
        rig->BodyLookAt->SetPosition(at);
        c->CameraController = rig;
        return rig->BodyLookAt.get();
    }
    std::vector<FlyingProjectile*> Tracers() { return world.FindObjectsOfType<FlyingProjectile>(); }
    bool aimed = false;
};

// The shot goes where the crosshair's centre rests: for first person and third-person aiming
// along the camera's view; hip fire in third person leaves the muzzle toward a point 100 m
// ahead without a hit.
TEST_F(Shot, TheAimRayInEachViewHitsWhatTheViewCovers) {
    GameObject* ahead = Box("Ahead", {0, kEye, 12}, {2, 2, 0.2f});
    GameObject* right = Box("Right", {12, kEye, 0}, {0.2f, 2, 2});
    w->_scatter = 0;
    struct Case {
        CameraType view;
        bool aiming;
        float yaw;
        const GameObject* expected;
    } cases[] = {
        {CameraType::FirstPerson, false, 0, ahead},  {CameraType::FirstPerson, false, 90, right},
        {CameraType::ThirdPerson, true, 0, ahead},   {CameraType::ThirdPerson, true, 90, right},
        {CameraType::ThirdPerson, false, 90, nullptr},
    };
    Arm();
    for (const Case& k : cases) {
        c->TypeOfCamera = k.view;
        w->isAimEnabled = k.aiming;
        Look(0, k.yaw);
        const RaycastHit hit = Aim();
        EXPECT_TRUE(aimed);
        if (k.expected) {
            ASSERT_NE(hit.transform, nullptr) << "yaw " << k.yaw;
            EXPECT_EQ(&hit.transform->gameObject(), k.expected) << "yaw " << k.yaw;
        } else {
            EXPECT_EQ(hit.collider, nullptr) << "hip fire hits nothing";
            const Transform* muzzle = attack().AttackSpawnPoint.get();
            EXPECT_LT(glm::distance(hit.point, muzzle->position() + muzzle->forward() * 100.f), 0.01f);
        }
    }
}

TEST_F(Shot, ABrokenCameraGivesNoShot) {
    Arm();
    cameraObject->transform().SetRotation(Quat(NAN, 0, 0, 1));
    Aim();
    EXPECT_FALSE(aimed);
    EXPECT_TRUE(std::isfinite(w->Direction.x));
}

class ShotOnACharacter : public Shot {
protected:
    void SetUp() override {
        Shot::SetUp();
        GameObject* victimObject = world.CreateObject("Victim");
        victimObject->SetActive(false);  // its data is all the shot needs
        victim = victimObject->AddComponent<Controller>();
        GameObject* chest = Box("Victim Chest", {0, kEye, 8}, {0.6f, 0.6f, 0.4f});
        part = chest->AddComponent<BodyPartCollider>();
        part->Controller = victim;
        part->bodyPart = BodyPartCollider::BodyPart::Body;
        part->damageMultiplayer = 1.5f;
        victim->MyTeam = Teams::Blue;  // an opponent of the shooter's Red
    }
    // One first-person shot at the chest with weapon damage 25.
    float HealthAfterAShot(CameraType view = CameraType::FirstPerson) {
        Arm(view);
        w->isAimEnabled = view == CameraType::ThirdPerson ? false : w->isAimEnabled;
        w->Attacks[0].BulletsSettings[0] = {true, 25, 0.25f, 0};
        w->ChangeBulletType();
        Script({{{"frame", 0}, {"tap", "Mouse0"}}});
        Frames(2);
        return victim->PlayerHealth;
    }
    Controller* victim = nullptr;
    BodyPartCollider* part = nullptr;
};

TEST_F(ShotOnACharacter, TheBodyPartsMultiplierTimesTheDamageIsTruncated) {
    EXPECT_FLOAT_EQ(HealthAfterAShot(), 100 - 37) << "1.5 x 25 = 37.5 takes 37";
}

TEST_F(ShotOnACharacter, AThirdPersonHipShotDrawsATracerAndHurtsNobody) {
    w->aimForAttack = false;  // straight from the hip
    EXPECT_FLOAT_EQ(HealthAfterAShot(CameraType::ThirdPerson), 100);
    EXPECT_FLOAT_EQ(attack().curAmmo, 29);
    EXPECT_FALSE(Tracers().empty());
}

// A shotgun shot casts 4 to 6 pellet rays besides the main one, each with a tracer, all within
// the spread's cone.
TEST_F(Shot, ShotgunPelletsSpreadWithinTheCone) {
    constexpr float kScatter = 0.05f, kDistance = 10;
    Box("Wall", {0, kEye, kDistance}, {30, 30, 0.2f});
    w->isShotgun = true;
    w->Attacks[0].BulletsSettings[0] = {true, 10, 0.05f, kScatter};
    Arm();
    w->ChangeBulletType();
    std::set<size_t> counts;
    for (int shot = 0; shot < 30; ++shot) {
        for (FlyingProjectile* t : Tracers()) world.DestroyImmediate(&t->gameObject());
        w->rateOfAttackTimer = 1;
        w->BulletAttack();
        const auto tracers = Tracers();
        counts.insert(tracers.size());
        for (const FlyingProjectile* t : tracers) {
            const Vec3 off = t->TargetPoint - Vec3(0, kEye, kDistance - 0.1f);
            EXPECT_LE(std::abs(off.x), kDistance * kScatter * 1.01f);
            EXPECT_LE(std::abs(off.y), kDistance * kScatter * 1.01f);
        }
    }
    EXPECT_EQ(counts, (std::set<size_t>{5, 6, 7})) << "one main tracer and 4, 5 or 6 pellets";
}

}  // namespace
}  // namespace sortie
