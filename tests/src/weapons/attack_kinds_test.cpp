// The attacks that are not bullets, fired by a held weapon: rockets, launcher and hand
// grenades, the flame, the melee strike, and the predicted grenade arc.
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "src/character/surface.h"
#include "src/weapons/explosion.h"
#include "src/weapons/flying_projectile.h"
#include "src/weapons/grenade_trajectory.h"
#include "src/weapons/projectile_helper.h"
#include "src/weapons/weapon_validation.h"
#include "tests/src/weapons/armed_fixture.h"
#include "tests/src/weapons/explosion_template.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;

class AttackKinds : public test::ArmedTest {
protected:
    // Turns the fixture rifle's attack into `type`, with a projectile body in the weapon, an
    // explosion template and a damage box under the muzzle.
    WeaponsHelper::Attack& Make(TypeOfAttack type) {
        // Changes the weapon's first attack in place, so the returned reference and attack() can
        // mean the same object. Calling it again adds a new body and box and points the attack at
        // them, which restores references cleared in between.
        WeaponsHelper::Attack& a = w->Attacks[0];
        a.AttackType = type;
        a.RateOfAttack = 0.5f;
        a.FlySpeed = 20;
        a.curAmmo = a.maxAmmo = 5;
        a.weapon_damage = 40;
        GameObject* body = world.CreateObject("Projectile Body", &w->transform());
        a.Magazine = body;
        a.Explosion = explosion;
        GameObject* box = world.CreateObject("Damage Box", a.AttackSpawnPoint.get());
        // The tag depends on the kind of attack: a melee box is marked differently from the one
        // used for the rest.
        box->SetTag(type == TypeOfAttack::Melee ? "Melee Collider" : "Fire");
        auto* trigger = box->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        a.AttackCollider = trigger;
        return a;
    }
    std::vector<FlyingProjectile*> Flying() { return world.FindObjectsOfType<FlyingProjectile>(); }

    std::shared_ptr<Prefab> explosion = test::ExplosionTemplate();
};

TEST_F(AttackKinds, ARocketFliesToTheAimPointAndExplodesThere) {
    Make(TypeOfAttack::Rockets);
    Box("Wall", {0, kEye, 12}, {4, 4, 0.2f});
    Arm();
    // The timer is put past the 0.5 s rate so that the first shot is allowed at once. That shot
    // makes the second call come too early, which is why one rocket and one round spent are
    // expected.
    w->rateOfAttackTimer = 1;
    w->RocketAttack();
    w->RocketAttack();  // refused: the rate
    ASSERT_EQ(Flying().size(), 1u);
    FlyingProjectile* rocket = Flying()[0];
    EXPECT_TRUE(rocket->isRocket && rocket->isRaycast && rocket->ApplyForce);
    // The wall is centred at 12 m and 0.2 m thick, so its near face, where the aim ray stops, is
    // at 12 - 0.1 = 11.9.
    EXPECT_NEAR(rocket->TargetPoint.z, 11.9f, 0.01f);
    EXPECT_EQ(rocket->Owner.get(), c);
    EXPECT_EQ(attack().curAmmo, 4);
    EXPECT_TRUE(animator->GetBool("Attack"));
    // 0.8 s at 20 m/s covers up to 16 m, enough to reach the wall.
    Frames(40);
    EXPECT_TRUE(Flying().empty());
    const auto blasts = world.FindObjectsOfType<Explosion>();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->damage, 40);
    EXPECT_GT(blasts[0]->transform().position().z, 10.5f);
}

TEST_F(AttackKinds, ALauncherGrenadeArcsFromTheMuzzleAndExplodesOnTouchingASurface) {
    WeaponsHelper::Attack& a = Make(TypeOfAttack::GrenadeLauncher);
    a.ExplodeWhenTouchGround = true;
    // Marks the floor as a surface, the thing this grenade is set to explode on.
    world.Find("Floor")->AddComponent<Surface>();
    Arm();
    // Tilted after Arm, so the frames run there do not act on the new angle before the shot.
    cameraObject->transform().SetEulerAngles({5, 0, 0});  // a little down
    w->rateOfAttackTimer = 1;
    w->RocketAttack();
    ASSERT_EQ(Flying().size(), 1u);
    FlyingProjectile* g = Flying()[0];
    EXPECT_TRUE(g->isGrenade);
    EXPECT_EQ(g->ownerID, character->instanceId());
    // The launch velocity is the camera's direction times FlySpeed, not the muzzle's own
    // direction.
    EXPECT_LT(glm::distance(g->m_CurrentVelocity, cameraObject->transform().forward() * 20.0f), 1e-3f);
    ASSERT_NE(g->GetComponent<Rigidbody>(), nullptr);
    // Physics does not move a kinematic body by gravity or forces, so the arc has to come from the
    // projectile's own velocity.
    EXPECT_TRUE(g->GetComponent<Rigidbody>()->isKinematic);
    // 3 s is ample for a flight of about 8 m at 20 m/s, which takes some 0.4 s.
    Frames(150);
    EXPECT_TRUE(Flying().empty());
    const auto blasts = world.FindObjectsOfType<Explosion>();
    ASSERT_EQ(blasts.size(), 1u);
    // Level ground from ~1.6 m at 20 m/s, 5 degrees down: lands some 8 m ahead.
    EXPECT_NEAR(blasts[0]->transform().position().z, 8.4f, 1.5f);
    EXPECT_LT(blasts[0]->transform().position().y, 0.5f);
}

TEST_F(AttackKinds, AHandGrenadeLeavesAfterTheThrowClipAsAFlyingCopyAndTheWeaponHides) {
    WeaponsHelper::Attack& a = Make(TypeOfAttack::Grenade);
    // With contact explosions off, the 3 s fuse is what sets the grenade off, however early it
    // lands.
    a.ExplodeWhenTouchGround = false;
    a.GrenadeExplosionTime = 3;
    a.WeaponAttacks = {test::WeaponClip("Throw", 0.3f)};
    Arm();
    w->rateOfAttackTimer = 1;
    const float grenades = a.curAmmo;
    w->ThrowGrenade(false);
    // The throw clip lasts 0.3 s, or 15 frames. Ten frames are 0.2 s, before the release; eight
    // more make 0.36 s, just after it.
    Frames(10);
    EXPECT_TRUE(Flying().empty()) << "still in the hand during the throw clip";
    Frames(8);
    ASSERT_EQ(Flying().size(), 1u);
    FlyingProjectile* g = Flying()[0];
    EXPECT_TRUE(g->isGrenade);
    // The flying copy must carry no weapon logic and have no parent, or it would go on acting as a
    // held weapon and follow the hand.
    EXPECT_EQ(g->GetComponent<WeaponController>(), nullptr);
    EXPECT_EQ(g->transform().parent(), nullptr);
    EXPECT_FALSE(w->gameObject().activeSelf());
    EXPECT_EQ(a.curAmmo, grenades - 1);
    // 152 frames are 3.04 s, and the grenade had already been flying for a moment, so the fuse has
    // run out.
    Frames(152);  // the 3-s fuse
    EXPECT_EQ(world.FindObjectsOfType<Explosion>().size(), 1u);
}

TEST_F(AttackKinds, TheFlameBurnsWhileHeldAndStopsInTheFrameTheAttackEnds) {
    WeaponsHelper::Attack& a = Make(TypeOfAttack::Flame);
    GameObject* jet = world.CreateObject("Flame Stream", a.AttackSpawnPoint.get());
    auto* stream = jet->AddComponent<ParticleSystem>();
    // Keeps the stream silent until the attack starts it, so emission below is the weapon's doing.
    stream->playOnAwake = false;
    a.AttackEffects = {stream};
    Arm();
    BoxCollider* box = a.AttackCollider.get();
    EXPECT_FALSE(box->enabled());
    // Frame 0 is the next frame run, so the button goes down in the first of the 50.
    Script({{{"frame", 0}, {"press", "Mouse0"}}});
    Frames(50);
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(stream->isEmitting());
    EXPECT_TRUE(animator->GetBool("Attack"));
    // 50 frames are 1 s of flame and use one unit of fuel, 5 - 1 = 4. The tolerance allows for one
    // frame of 0.02 s either way.
    EXPECT_NEAR(a.curAmmo, 4, 0.03f) << "fuel counts seconds";
    Script({{{"frame", 0}, {"release", "Mouse0"}}});
    // A single frame after the release has to stop the damage box, the stream, the animation and
    // the sound together.
    Frames(1);
    EXPECT_FALSE(box->enabled());
    EXPECT_FALSE(stream->isEmitting());
    EXPECT_FALSE(animator->GetBool("Attack"));
    EXPECT_FALSE(w->attackAudioPlay);
    // Held until the fuel is gone, it stops by itself and never shows below zero.
    w->autoReload = false;
    Script({{{"frame", 0}, {"press", "Mouse0"}}});
    // 5.2 s of holding against about 4 s of fuel left. The exact 0 below requires the last frame's
    // use to be cut off at empty.
    Frames(260);
    EXPECT_EQ(a.curAmmo, 0);
    EXPECT_FALSE(box->enabled());
}

TEST_F(AttackKinds, AMeleeStrikeHurtsOnlyBetweenItsStartAndItsEnd) {
    WeaponsHelper::Attack& a = Make(TypeOfAttack::Melee);
    // The clip lengths differ from the 0.5 s rate on purpose of the measurement: 0.4 s and 0.6 s
    // would give about 20 and 30 frames, both outside the tolerance below.
    a.WeaponAttacks = {test::WeaponClip("Stab", 0.4f), test::WeaponClip("Slash", 0.4f)};
    a.WeaponAttacksFullBody = {test::WeaponClip("Full Stab", 0.6f)};
    Arm();
    BoxCollider* box = a.AttackCollider.get();
    w->rateOfAttackTimer = 1;
    w->Attack(true, "Single");
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(w->activateMeleeTimer);
    int framesOn = 0;
    // The limit of 40 frames, 0.8 s, ends the loop even if the box stays on, and the check after
    // it then fails.
    for (int i = 0; i < 40 && box->enabled(); ++i) {
        world.Frame(kDt);
        w->Attack(false, "Single");
        ++framesOn;
    }
    EXPECT_FALSE(box->enabled());
    EXPECT_FALSE(animator->GetBool("Attack"));
    // 0.5 s is 25 frames, so with two frames of tolerance 23 to 27 pass.
    EXPECT_NEAR(framesOn * kDt, a.RateOfAttack, 2 * kDt) << "on for the rate, first person";
}

TEST_F(AttackKinds, BadConfigurationsAreReportedNamingTheField) {
    struct Case {
        TypeOfAttack type;
        std::function<void(WeaponsHelper::Attack&)> breakIt;
        const char* field;
    } cases[] = {
        {TypeOfAttack::Rockets, [](auto& a) { a.Magazine = nullptr; }, "Attacks[0].Magazine"},
        {TypeOfAttack::GrenadeLauncher,
         [](auto& a) {
             a.ExplodeWhenTouchGround = false;
             a.GrenadeExplosionTime = 0;
         },
         "Attacks[0].GrenadeExplosionTime"},
        {TypeOfAttack::Grenade,
         [](auto& a) {
             a.ExplodeWhenTouchGround = false;
             a.GrenadeExplosionTime = -1;
         },
         "Attacks[0].GrenadeExplosionTime"},
        {TypeOfAttack::Flame, [](auto& a) { a.AttackCollider = nullptr; }, "Attacks[0].AttackCollider"},
        {TypeOfAttack::Melee, [](auto& a) { a.WeaponAttacks = {nullptr}; }, "Attacks[0].WeaponAttacks"},
        {TypeOfAttack::Melee, [](auto& a) { a.WeaponAttacksFullBody.clear(); },
         "Attacks[0].WeaponAttacksFullBody"},
    };
    for (const Case& k : cases) {
        // The cases share one weapon, so the fields an earlier case broke are set again here and
        // in the lines that follow.
        WeaponsHelper::Attack& a = Make(k.type);
        a.WeaponAttacks = {test::WeaponClip("Clip")};
        a.WeaponAttacksFullBody = {test::WeaponClip("Full Body Clip")};
        a.ExplodeWhenTouchGround = false;
        a.GrenadeExplosionTime = 3;
        // The unbroken setup must report nothing; otherwise the single fault expected below could
        // have another cause.
        EXPECT_TRUE(WeaponConfigurationFaults(*w).empty()) << k.field;
        k.breakIt(a);
        const auto faults = WeaponConfigurationFaults(*w);
        ASSERT_EQ(faults.size(), 1u) << k.field;
        // Searching backwards from position 0 finds a match only at the start, so this tests that
        // the message begins with the field's path.
        EXPECT_EQ(faults[0].rfind(k.field, 0), 0u) << faults[0];
    }
}

TEST_F(AttackKinds, TheGrenadeArcFollowsTheThrowAndStopsAtGeometry) {
    Make(TypeOfAttack::Grenade);
    Arm();
    GameObject* lineObject = world.CreateObject("Arc");
    auto* line = lineObject->AddComponent<LineRenderer>();
    // Switched off first, so that finding it enabled shows the call turned it on.
    line->SetEnabled(false);
    const Transform& start = *attack().AttackSpawnPoint;
    const Vec3 from = start.position();
    // The same velocity a thrown grenade gets, so the drawn arc and the flight agree.
    const Vec3 v = cameraObject->transform().forward() * attack().FlySpeed;
    const float g = Physics::gravity().y;

    WeaponsHelper::ShowGrenadeTrajectory(true, start, line, *c, *w, &character->transform());
    EXPECT_TRUE(line->enabled());
    ASSERT_EQ(line->positionCount(), WeaponsHelper::kTrajectoryPoints);
    for (int i : {0, 5, 10}) {
        // Points lie 0.05 s apart, so indices 0, 5 and 10 are the positions at 0, 0.25 and 0.5 s.
        const Vec3 expected = ProjectileHelper::ComputePositionAtTimeAhead(from, v, g, i * 0.05f);
        EXPECT_LT(glm::distance(line->GetPosition(i), expected), 1e-3f) << i;
    }

    // A wall 8 m ahead: the arc ends on its face and every later point stays there.
    Box("Wall", {0, 1, from.z + 8}, {6, 6, 0.2f});
    WeaponsHelper::ShowGrenadeTrajectory(true, start, line, *c, *w, &character->transform());
    const Vec3 last = line->GetPosition(WeaponsHelper::kTrajectoryPoints - 1);
    // The near face is at 8 - 0.1 = 7.9 m. At 20 m/s points are about 1 m apart, so the arc can
    // end up to one step away from it, hence the wide tolerance.
    EXPECT_NEAR(last.z, from.z + 7.9f, 1.1f);  // the first point within 0.1 m of the face
    // Point 30 would lie 1.5 s along the free arc; matching the last point shows that the rest are
    // held at the stop.
    EXPECT_EQ(line->GetPosition(30), last);

    // Hiding is gradual: the call is repeated with false each frame until the line switches itself
    // off, for at most 200 frames, or 4 s.
    for (int i = 0; i < 200 && line->enabled(); ++i) {
        world.Frame(kDt);
        WeaponsHelper::ShowGrenadeTrajectory(false, start, line, *c, *w, &character->transform());
    }
    EXPECT_FALSE(line->enabled()) << "faded out and switched off";
}

}  // namespace
}  // namespace sortie
