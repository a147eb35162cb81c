// One shot: where the aim ray goes in each view, the damage rules on a character's body
// part, the shotgun's pellets.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/trail_renderer.h"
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

// Steep body angles, a wall at the muzzle and an occluded camera send the shot straight out
// of the muzzle without a ray, even with a target in the crosshair.
TEST_F(Shot, TheMuzzleFallbackLeavesTheMuzzleWithoutARay) {
    Box("Ahead", {0, kEye, 12}, {8, 8, 0.2f});
    Arm();
    w->_scatter = 0;
    AimPoint({0, 0, 10});
    CameraController* rig = c->CameraController.As<CameraController>().get();
    struct Case {
        bool wall, occluded;
        float cameraAngle;
        bool fallback;
    } cases[] = {{false, false, 0, false},  {true, false, 0, true},   {false, true, 0, true},
                 {false, false, 60, true},  {false, false, -60, true}, {false, false, 59, false}};
    const Transform* muzzle = attack().AttackSpawnPoint.get();
    for (const Case& k : cases) {
        w->DetectObject = k.wall;
        rig->cameraOcclusion = k.occluded;
        animator->SetFloat("CameraAngle", k.cameraAngle);
        const Vec3 before = w->Direction;
        const RaycastHit hit = Aim();
        const std::string what = "wall " + std::to_string(k.wall) + " occluded " +
                                 std::to_string(k.occluded) + " angle " + std::to_string(k.cameraAngle);
        EXPECT_TRUE(aimed) << what;
        EXPECT_EQ(hit.collider == nullptr, k.fallback) << what;
        if (k.fallback) {
            EXPECT_LT(glm::distance(hit.point, muzzle->position() + muzzle->forward() * 100.f), 0.01f) << what;
            EXPECT_EQ(w->Direction, before) << what << ": no ray, the last direction stays";
        }
    }
}

// Top down the shot leaves the muzzle: along the camera's heading when the camera is free;
// toward the aim point at muzzle height when locked; toward the aim point itself when it
// follows the cursor; and along the last heading once the body has turned as far as it can.
TEST_F(Shot, TheTopDownAimRayInEachCameraMode) {
    GameObject* east = Box("East", {15, 0, 0}, {0.2f, 10, 40});
    GameObject* west = Box("West", {-15, 0, 0}, {0.2f, 10, 40});
    GameObject* north = Box("North", {0, 0, 15}, {40, 10, 0.2f});
    GameObject* south = Box("South", {0, 0, -15}, {40, 10, 0.2f});
    Arm();
    w->_scatter = 0;
    c->TypeOfCamera = CameraType::TopDown;
    Look(90, 90);  // looking down, heading east
    Transform* aimPoint = AimPoint({0, 0, 0});
    const Transform* muzzle = attack().AttackSpawnPoint.get();
    struct Case {
        bool locked, followCursor, bodyLimit;
        Vec3 aimPoint;
        const GameObject* expected;
    } cases[] = {
        {false, false, false, {0, 0, 10}, east},    // the camera's heading, not the aim point
        {true, false, false, {0, 0, 10}, north},    // at muzzle height, over a point on the floor
        {true, true, false, {-10, 1.35f, 1}, west},  // straight at the aim point
    };
    for (const Case& k : cases) {
        c->CameraParameters.LockCamera = k.locked;
        c->CameraParameters.FollowCursor = k.followCursor;
        c->bodyLimit = k.bodyLimit;
        aimPoint->SetPosition(k.aimPoint);
        const RaycastHit hit = Aim();
        ASSERT_TRUE(aimed) << k.expected->name();
        ASSERT_NE(hit.transform, nullptr) << k.expected->name();
        EXPECT_EQ(&hit.transform->gameObject(), k.expected);
    }
    EXPECT_LT(glm::distance(c->transform().TransformDirection(w->LastDirection),
                            Vec3(-10, 1.35f, 1) - muzzle->position()),
              1e-3f)
        << "the heading is kept in the character's frame";

    // Turned round as far as the body goes: the kept heading turns with the character.
    c->bodyLimit = true;
    character->transform().SetEulerAngles({0, 180, 0});
    Physics::SyncTransforms();
    aimPoint->SetPosition({0, 1.35f, 14});  // ignored now
    const RaycastHit hit = Aim();
    ASSERT_NE(hit.transform, nullptr);
    EXPECT_EQ(&hit.transform->gameObject(), east) << "west in the character's frame, turned round";

    // Nothing in the way: no shot effects beyond the muzzle.
    for (GameObject* wall : {east, west, north, south}) world.DestroyImmediate(wall);
    c->bodyLimit = false;
    c->CameraParameters.LockCamera = false;
    Look(90, 45);
    Aim();
    EXPECT_FALSE(aimed) << "a top-down ray into the open returns false";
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
        part->damageMultiplier = 1.5f;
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

// The weapon's shot follows the shooter's friendly-fire rule against the victim's team.
TEST_F(ShotOnACharacter, TheShooterRuleDecidesWhomTheShotHurts) {
    struct Case {
        CanKillOthers rule;
        Teams shooter, victim;
        bool hurts;
    } cases[] = {{CanKillOthers::OnlyOpponents, Teams::Red, Teams::Red, false},
                 {CanKillOthers::OnlyOpponents, Teams::Red, Teams::Blue, true},
                 {CanKillOthers::OnlyOpponents, Teams::Null, Teams::Null, true},
                 {CanKillOthers::NoOne, Teams::Red, Teams::Blue, false},
                 {CanKillOthers::Everyone, Teams::Red, Teams::Red, true}};
    for (const Case& k : cases) {
        victim->PlayerHealth = 100;
        c->CanKillOthers = k.rule;
        c->MyTeam = k.shooter;
        victim->MyTeam = k.victim;
        EXPECT_EQ(HealthAfterAShot() < 100, k.hurts)
            << int(k.rule) << " " << int(k.shooter) << " " << int(k.victim);
    }
}

TEST_F(ShotOnACharacter, AThirdPersonHipShotDrawsATracerAndHurtsNobody) {
    w->aimForAttack = false;  // straight from the hip
    EXPECT_FLOAT_EQ(HealthAfterAShot(CameraType::ThirdPerson), 100);
    EXPECT_FLOAT_EQ(attack().curAmmo, 29);
    EXPECT_FALSE(Tracers().empty());
}

// The tracer's streak runs from the muzzle: its first physics step already carries it six
// metres out, and the stretch it covered stays drawn until it reaches the hit point.
TEST_F(Shot, TheTracerStreakRunsFromTheMuzzleToTheHit) {
    constexpr float kDistance = 20;
    Box("Wall", {0, kEye, kDistance}, {30, 30, 0.2f});
    w->_scatter = 0;
    Arm();
    w->rateOfAttackTimer = 1;
    w->BulletAttack();
    const Vec3 muzzle = attack().AttackSpawnPoint->position();
    const auto tracers = Tracers();
    ASSERT_EQ(tracers.size(), 1u);
    const auto* trail = tracers[0]->GetComponent<TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    const Vec3 eye = cameraObject->transform().position();
    for (int frame = 1; frame <= 8; ++frame) {
        Frames(1);
        EffectGeometry streak;
        trail->BuildGeometry(eye, streak);
        ASSERT_FALSE(streak.vertices.empty()) << "frame " << frame;
        float fromMuzzle = 1e9f, reach = 0;
        for (const EffectVertex& v : streak.vertices) {
            fromMuzzle = std::min(fromMuzzle, glm::distance(v.position, muzzle));
            reach = std::max(reach, v.position.z - muzzle.z);
        }
        EXPECT_LT(fromMuzzle, 0.01f) << "frame " << frame;
        EXPECT_GT(reach, std::min(kDistance - 0.2f - muzzle.z, 5.0f * frame)) << "frame " << frame;
    }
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
