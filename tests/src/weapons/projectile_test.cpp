// Projectiles on their own: the ballistics, the grenade's fuse and contact rule, the rocket's
// flight and its 10-s limit, one detonation per projectile, the blast's victims and pushes,
// and the flash.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/motion_blur.h"
#include "engine/ui/image.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/enemy_blast_link.h"
#include "src/weapons/explosion.h"
#include "src/weapons/flying_projectile.h"
#include "src/weapons/projectile_helper.h"
#include "tests/src/character/damage_fixture.h"
#include "tests/src/weapons/explosion_template.h"

namespace sortie {
namespace {

using NexoHelper::CanKillOthers;
// Frame counts below convert to seconds through this step: 50 frames are 1 s, so 148 frames are
// 2.96 s.
constexpr float kDt = 0.02f;
constexpr float kG = -9.81f;

// A round trip: the computed velocity goes back into the closed-form position, which must give the
// target again. The cases vary the height difference, the horizontal part and the time.
TEST(Ballistics, TheLaunchVelocityLandsOnTheTargetAfterTheGivenTime) {
    struct Case {
        Vec3 start, target;
        float time;
    } cases[] = {
        {{0, 1, 0}, {10, 1, 0}, 1},      // level throw
        {{0, 1.5f, 0}, {3, 0, -4}, 0.5f},  // down and across
        {{2, 0, 2}, {2, 6, 2}, 2},       // straight up, no horizontal part
        {{0, 0, 0}, {-30, -2, 40}, 3},   // far
    };
    for (const Case& k : cases) {
        const Vec3 v = ProjectileHelper::ComputeVelocityToHitTargetAtTime(k.start, k.target, kG, k.time);
        const Vec3 landed = ProjectileHelper::ComputePositionAtTimeAhead(k.start, v, kG, k.time);
        EXPECT_LT(glm::distance(landed, k.target), 1e-3f) << k.time;
        // Stepping the same flight lands there too, up to the steps' own error.
        Vec3 p = k.start, vel = v;
        // Rounded rather than truncated: 0.001f is slightly above a thousandth, so the quotient
        // can fall just below a whole number and a plain cast would lose a step.
        const int steps = int(std::round(k.time / 0.001f));
        // Each step moves with the velocity from before its gravity, so the stepped flight ends
        // high by about g * step * time / 2. For the 3 s case that is 9.81 * 0.001 * 3 / 2, about
        // 0.015 m, which the 0.05 m tolerance covers.
        for (int i = 0; i < steps; ++i) ProjectileHelper::UpdateProjectile(p, vel, kG, 0.001f);
        EXPECT_LT(glm::distance(p, k.target), 0.05f) << k.time;
    }
}

TEST(Ballistics, ATimeThatIsNotAboveZeroGivesNoVelocity) {
    // NAN compares false with everything, so a test for "zero or below" alone would let it
    // through. The result is compared with a real zero vector, which a NaN component would fail.
    for (float t : {0.0f, -1.0f, NAN}) {
        const Vec3 v = ProjectileHelper::ComputeVelocityToHitTargetAtTime({0, 0, 0}, {5, 0, 0}, kG, t);
        EXPECT_EQ(v, Vec3(0)) << t;
    }
}

TEST(Ballistics, OneStepMovesWithTheOldVelocityThenAppliesGravity) {
    Vec3 p{0, 10, 0}, v{2, 3, 0};
    ProjectileHelper::UpdateProjectile(p, v, kG, 0.5f);
    // The old velocity gives 10 + 3 * 0.5 = 11.5. Applying gravity first would make the vertical
    // speed -1.905 and the height about 9.05, so this value pins the order of the two updates.
    EXPECT_EQ(p, Vec3(1, 11.5f, 0));
    EXPECT_FLOAT_EQ(v.y, 3 + kG * 0.5f);
}

// Records what blasts and flashes do to an "enemy".
struct RecordingEnemy final : Component, EnemyBlastLink {
    // Damage is summed and calls are counted separately, so a repeated hit shows in the count even
    // when its damage is zero.
    float blastDamage = 0;
    int blasts = 0, blinded = 0;
    // Stays null unless a test gives the enemy an eye; the flash test does, the blast tests leave
    // it.
    Transform* eye = nullptr;
    void TakeBlast(float damage) override {
        blastDamage += damage;
        ++blasts;
    }
    Transform* Eye() const override { return eye; }
    void Blind() override { ++blinded; }
};

class Projectiles : public test::DamageTest {
protected:
    // The fixed seed makes random draws repeat from run to run, and the physics gravity is set to
    // the same kG that the tests pass to the ballistics functions for their expected positions.
    void SetUp() override {
        DamageTest::SetUp();
        world.random().Seed(3);
        Physics::SetGravity({0, kG, 0});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    FlyingProjectile* Projectile(const std::string& name, Vec3 at) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(at);
        auto* p = go->AddComponent<FlyingProjectile>();
        p->explosion = blast;
        return p;
    }
    // Sets the flight velocity directly, without a throw. The fuse is not started here: a test
    // that wants it sets GrenadeExplosionTime and then calls StartFuse.
    FlyingProjectile* Grenade(Vec3 at, Vec3 velocity) {
        FlyingProjectile* p = Projectile("Grenade", at);
        p->isGrenade = true;
        p->m_CurrentVelocity = velocity;
        return p;
    }
    // Places a blast without any projectile. Its effect is not immediate: the tests run at least
    // one frame before they look at health or velocity. Force is on, so loose bodies are pushed as
    // well.
    Explosion* Blast(Vec3 at, Controller* owner, int damage) {
        GameObject* go = world.CreateObject("Blast");
        go->transform().SetPosition(at);
        auto* e = go->AddComponent<Explosion>();
        e->Owner = owner;
        e->damage = damage;
        e->ApplyForce = true;
        return e;
    }
    // Counts the blasts in the test's world. The template object carries no Explosion component
    // and lives in its own dormant world, so it does not add to the count.
    size_t Explosions() { return world.FindObjectsOfType<Explosion>().size(); }

    // Shared by the projectiles of a test; setting one projectile's explosion to nullptr takes the
    // blast from that projectile alone.
    std::shared_ptr<Prefab> blast = test::ExplosionTemplate();
};

TEST_F(Projectiles, AGrenadesFuseGoesOffAfterItsTime) {
    // Starts high enough that the fall, about 45 m in 3 s, ends far above the origin: only the
    // fuse can set it off.
    FlyingProjectile* g = Grenade({0, 200, 0}, {0, 0, 0});
    g->GrenadeExplosionTime = 3;
    g->StartFuse();
    Frames(148);  // 2.96 s
    EXPECT_EQ(Explosions(), 0u);
    // 152 frames are 3.04 s, just past the fuse. The two checks bracket the 150-frame mark by two
    // frames on either side, so a small rounding error in the summed time does not matter.
    Frames(4);
    EXPECT_EQ(Explosions(), 1u);
}

TEST_F(Projectiles, AFuseThatIsNotAboveZeroGoesOffAtOnceInsteadOfNever) {
    for (float fuse : {0.0f, -2.0f}) {
        // Held by Ref because the projectile may be destroyed within the frames run below; the Ref
        // then tests false, where a raw pointer would dangle.
        Ref<FlyingProjectile> g = Grenade({0, 200, 0}, {0, 0, 0});
        g->GrenadeExplosionTime = fuse;
        g->StartFuse();
        Frames(2);
        // (a detonated projectile removes itself at the end of its frame)
        EXPECT_TRUE(!g || g->exploded()) << fuse;
        EXPECT_EQ(Explosions(), 1u) << fuse;
        // The blast is removed and a frame run so that the next fuse value starts again from a
        // count of zero.
        for (Explosion* e : world.FindObjectsOfType<Explosion>()) world.Destroy(&e->gameObject());
        Frames(1);
    }
}

TEST_F(Projectiles, AGrenadeFollowsItsArcUntilItTouchesSomething) {
    FlyingProjectile* g = Grenade({0, 5, 0}, {4, 3, 0});
    Frames(1);
    // One frame moves it 4 * 0.02 = 0.08 m along x and about 0.058 m up. The tolerance accepts a
    // stepped or an exact fall, which differ by only a few millimetres here.
    const Vec3 expected = ProjectileHelper::ComputePositionAtTimeAhead({0, 5, 0}, {4, 3, 0}, kG, kDt);
    EXPECT_LT(glm::distance(g->transform().position(), expected), 0.01f);
    EXPECT_FALSE(g->touchGround);

    GameObject* wall = world.CreateObject("Wall");
    wall->transform().SetPosition({1, 5, 0});
    wall->AddComponent<BoxCollider>()->size = {0.2f, 10, 10};
    // The wall was created between frames; this brings its pose into the physics before the
    // grenade moves again.
    Physics::SyncTransforms();
    Frames(30);
    EXPECT_TRUE(g->touchGround);
    // The wall's near face is at 1 - 0.2 / 2 = 0.9, so a stop between 0.75 and 0.95 passes. A
    // grenade that flew on would be near x = 2.5 after these frames.
    EXPECT_LT(std::abs(g->transform().position().x - 0.85f), 0.1f) << "stopped at the wall's face";
}

TEST_F(Projectiles, AGrenadeTouchesItsThrowerOnlyAfterOneSecond) {
    Controller* thrower = Character("Thrower");
    GameObject* launcher = world.CreateObject("Launcher");
    auto* launcherBox = launcher->AddComponent<BoxCollider>();
    GameObject* smoke = world.CreateObject("Smoke");
    smoke->SetTag("Smoke");
    auto* smokeBox = smoke->AddComponent<BoxCollider>();
    GameObject* crate = world.CreateObject("Crate");
    auto* crateBox = crate->AddComponent<BoxCollider>();
    const Collider& throwerBone = *thrower->BodyParts[3]->gameObject().GetComponent<BoxCollider>();

    FlyingProjectile* g = Grenade({0, 50, 0}, {0, 0, 0});
    g->Owner = thrower;
    // The launcher is recognised by its instance id, separately from the Owner, and is ignored at
    // every age tried here, unlike the thrower's bones.
    g->ownerID = launcher->instanceId();
    struct Case {
        const Collider* other;
        float age;
        bool touches;
    } cases[] = {
        {&throwerBone, 0.5f, false}, {&throwerBone, 1.01f, true}, {launcherBox, 5, false},
        {smokeBox, 5, false},        {crateBox, 0, true},
    };
    for (const Case& k : cases) {
        // The age is written straight into the field that CanTouch reads, so no frame has to run
        // and the grenade does not move between cases.
        g->timeout = k.age;
        EXPECT_EQ(g->CanTouch(*k.other), k.touches)
            << k.other->gameObject().name() << " at " << k.age << " s";
    }
    g->Owner = nullptr;  // without an owner there is no thrower to spare
    g->timeout = 0;
    EXPECT_TRUE(g->CanTouch(throwerBone));
}

TEST_F(Projectiles, AnUnaimedRocketFliesAlongTheLaunchViewAndExplodesByTenSeconds) {
    GameObject* view = world.CreateObject("Camera");
    view->transform().SetEulerAngles({-90, 0, 0});  // straight up: nothing in the way
    FlyingProjectile* r = Projectile("Rocket", {0, 2, 0});
    r->isRocket = true;
    r->Speed = 10;
    r->Camera = &view->transform();
    Frames(50);
    // After 1 s at speed 10 the rocket should be near y = 12; the bound leaves room for the first
    // frames.
    EXPECT_GT(r->transform().position().y, 10);
    EXPECT_LT(std::abs(r->transform().position().x), 0.01f);
    Frames(449);  // 9.98 s
    EXPECT_EQ(Explosions(), 0u);
    // Frame 499 ends at 9.98 s and frame 502 at 10.04 s, so the limit falls between the two
    // counts.
    Frames(3);
    EXPECT_EQ(Explosions(), 1u);
    Frames(1);
    EXPECT_TRUE(world.FindObjectsOfType<FlyingProjectile>().empty());
    EXPECT_EQ(world.Find("OriginalCameraPosition"), nullptr) << "the launch marker goes too";
}

// The rocket starts behind its shooter, flies through the bones and must go off only at the wall.
TEST_F(Projectiles, ARocketsNoseRaySetsItOffNearAWallButNotNearItsFiringCharacter) {
    Layers::Set(12, "Character");
    Controller* shooter = Character("Shooter");
    for (Ref<Transform>& bone : shooter->BodyParts) bone->gameObject().SetLayer(12);
    Ref<FlyingProjectile> r = Projectile("Rocket", {0, 1, -1});
    r->isRocket = true;
    r->isRaycast = true;
    r->Speed = 5;
    r->Owner = shooter;
    // Straight ahead and beyond the wall, so the rocket is still flying when its ray meets the
    // wall.
    r->TargetPoint = {0, 1, 20};
    GameObject* wall = world.CreateObject("Wall");
    wall->transform().SetPosition({0, 1, 6});
    wall->AddComponent<BoxCollider>()->size = {4, 4, 0.2f};
    Physics::SyncTransforms();
    // 0.6 s at speed 5 is 3 m, from z = -1 to about z = 2: past the bones and still well short of
    // the wall.
    Frames(30);  // through its own shooter's bones at z = 0
    EXPECT_FALSE(r->exploded());
    Frames(45);
    EXPECT_TRUE(!r || r->exploded());
    const std::vector<Explosion*> blasts = world.FindObjectsOfType<Explosion>();
    ASSERT_EQ(blasts.size(), 1u);
    // The wall's near face is at 6 - 0.1 = 5.9, so a metre before it is 4.9. The rocket moves 0.1
    // m a frame, and the tolerance allows for a step either way.
    EXPECT_LT(std::abs(blasts[0]->transform().position().z - 4.95f), 0.15f) << "1 m before the wall";
    // Layer names are shared state outside the fixture, so they are put back for the tests that
    // follow.
    Layers::Reset();
}

TEST_F(Projectiles, AProjectileDetonatesOnceHoweverManyCausesReachItInAFrame) {
    Controller* victim = Character("Victim");
    victim->PlayerHealth = 100;
    Controller* owner = Character("Owner", 50);
    owner->CanKillOthers = CanKillOthers::Everyone;
    FlyingProjectile* g = Grenade({0, 1, 0}, {0, 0, 0});
    g->Owner = owner;
    g->damage = 30;
    // Gives the neighbouring blast a collider to find; without it the third cause would not reach
    // the grenade.
    g->gameObject().AddComponent<SphereCollider>()->radius = 0.1f;
    Physics::SyncTransforms();
    g->Explosion();
    g->Explosion();
    Blast({0, 1, 0.5f}, owner, 0);  // a neighbouring blast reaches the same grenade
    Frames(1);
    EXPECT_EQ(Explosions(), 2u);  // the grenade's and the neighbour's
    // The neighbour deals 0, so the loss is the grenade's 30 alone. A second detonation would
    // leave 40.
    EXPECT_FLOAT_EQ(victim->PlayerHealth, 70);
}

TEST_F(Projectiles, ABlastHurtsEachCharacterOnceAndTheThrowerByItsRule) {
    struct Case {
        CanKillOthers rule;
        float throwerLoss, bystanderLoss;
    } cases[] = {
        {CanKillOthers::Everyone, 25, 25},
        {CanKillOthers::OnlyOpponents, 25, 25},  // Null teams: the thrower is not spared
        {CanKillOthers::NoOne, 0, 0},
    };
    float x = 0;
    for (const Case& k : cases) {
        // Eleven bone colliders each, all inside the blast.
        Controller* thrower = Character("Thrower", x);
        Controller* bystander = Character("Bystander", x + 0.5f);
        thrower->CanKillOthers = k.rule;
        // Halfway between the two characters, 0.25 m from each, so distance cannot explain a
        // difference between them.
        Blast({x + 0.25f, 1, 0}, thrower, 25);
        Frames(1);
        EXPECT_FLOAT_EQ(thrower->PlayerHealth, 100 - k.throwerLoss) << int(k.rule);
        EXPECT_FLOAT_EQ(bystander->PlayerHealth, 100 - k.bystanderLoss) << int(k.rule);
        // The characters of earlier cases stay in the world; each new pair stands 20 m further on,
        // away from their blasts.
        x += 20;
    }
}

TEST_F(Projectiles, ABlastReachesEveryoneInRangeWhateverTheOverlapOrder) {
    Controller* owner = Character("Owner", 100);
    owner->CanKillOthers = CanKillOthers::Everyone;
    Controller* victim = Character("Victim", 1);
    GameObject* enemyObject = world.CreateObject("Enemy");
    enemyObject->transform().SetPosition({-1, 1, 0});
    enemyObject->AddComponent<BoxCollider>()->size = {0.5f, 1.8f, 0.5f};
    auto* enemy = enemyObject->AddComponent<RecordingEnemy>();
    // A second collider below the same enemy: both lie in the blast but lead to one
    // RecordingEnemy, which must be hurt once.
    GameObject* second = world.CreateObject("Enemy Arm", &enemyObject->transform());
    second->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    Ref<FlyingProjectile> other = Grenade({0, 1, -1}, {0, 0, 0});
    other->gameObject().AddComponent<SphereCollider>()->radius = 0.1f;
    other->explosion = nullptr;  // (its own blast would reach the enemy again)
    GameObject* crate = world.CreateObject("Crate");
    crate->transform().SetPosition({0, 1, 1});
    crate->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
    auto* crateBody = crate->AddComponent<Rigidbody>();
    // Without gravity, the blast is what sets the crate moving; it stands on the +z side, so the
    // push shows as positive z velocity.
    crateBody->useGravity = false;
    Physics::SyncTransforms();

    Blast({0, 1, 0}, owner, 40);
    Frames(1);  // (the grenade it set off blasts in the next frame)
    EXPECT_EQ(enemy->blasts, 1) << "an enemy is hurt once";
    EXPECT_FLOAT_EQ(enemy->blastDamage, 40);
    EXPECT_FLOAT_EQ(victim->PlayerHealth, 60) << "a character after the enemy is still hurt";
    EXPECT_TRUE(!other || other->exploded()) << "another live projectile is set off";
    EXPECT_GT(crateBody->velocity().z, 0.5f) << "a loose body is pushed away";
}

TEST_F(Projectiles, AnEnemyRocketsBlastHurtsThePlayerAndSparesEnemies) {
    Controller* player = Character("Player");
    GameObject* enemyObject = world.CreateObject("Enemy");
    enemyObject->transform().SetPosition({0.5f, 1, 0});
    enemyObject->AddComponent<BoxCollider>();
    auto* enemy = enemyObject->AddComponent<RecordingEnemy>();
    Physics::SyncTransforms();
    FlyingProjectile* r = Projectile("Enemy Rocket", {0, 1, 0});
    // No Owner is set, so there is no character to credit, and KillerName is expected to stay
    // empty.
    r->isRocket = r->isEnemy = r->isRaycast = r->ApplyForce = true;
    r->damage = 35;
    r->Explosion();
    Frames(1);
    EXPECT_FLOAT_EQ(player->PlayerHealth, 65);
    EXPECT_EQ(player->KillerName, "");
    EXPECT_EQ(enemy->blasts, 0);
}

TEST_F(Projectiles, ABlastPushesACorpsesRagdoll) {
    Controller* owner = Character("Owner", 100);
    owner->CanKillOthers = CanKillOthers::Everyone;
    Controller* corpse = Character("Corpse", 1);
    corpse->PlayerHealth = 0;
    Rigidbody* bone = corpse->BodyParts[4]->gameObject().GetComponent<Rigidbody>();
    // This frame has to come before the bone is freed, or the character's first frame would make
    // it kinematic again and the push would not move it.
    Frames(1);  // (the character's first frame makes its bones kinematic)
    bone->isKinematic = false;  // the ragdoll's bone, held still by no gravity
    bone->useGravity = false;
    Frames(1);
    Blast({0, 0.8f, 0}, owner, 10);
    Frames(2);
    // The corpse stands at x = 1 and the blast at x = 0, so the push is along positive x.
    EXPECT_GT(bone->velocity().x, 0.5f);
    EXPECT_FLOAT_EQ(corpse->PlayerHealth, 0) << "a corpse takes no damage";
}

class Flash : public Projectiles {
protected:
    void SetUp() override {
        Projectiles::SetUp();
        Layers::Set(10, "Grass");
        Layers::Set(11, "Head");
        Layers::Set(12, "Character");
    }
    void TearDown() override {
        Layers::Reset();
        Projectiles::TearDown();
    }
    // A character with an inventory and a hidden flash image, its head at `head`; its bones
    // are on "Character", which the line of sight looks through.
    Controller* Watcher(Vec3 head) {
        Controller* c = Character("Watcher", head.x);
        c->transform().SetPosition({head.x, 0, head.z});
        for (Ref<Transform>& bone : c->BodyParts) bone->gameObject().SetLayer(12);
        c->BodyObjects.Head = &world.CreateObject("Head", &c->transform())->transform();
        // Set after parenting and in world space, so the head ends exactly at the given point
        // wherever the character stands.
        c->BodyObjects.Head->SetPosition(head);
        auto* inventory = c->gameObject().AddComponent<InventoryManager>();
        GameObject* imageObject = world.CreateObject("Flash Image");
        imageObject->SetActive(false);
        inventory->FlashImage = imageObject->AddComponent<ui::Image>();
        inventory->FlashImage->color = {1, 1, 1, 0};
        // Starts well above one frame, so Blinded can tell a timer that a flash has just restarted
        // from one left alone.
        inventory->flashTimeout = 9;
        Physics::SyncTransforms();
        return c;
    }
    // Meant to be asked directly after Bang, which runs one frame: later the timer has passed kDt
    // and the answer is false even while the screen is still white.
    bool Blinded(Controller& c) {
        auto* inventory = c.GetComponent<InventoryManager>();
        // The inventory counts the time since the blinding from the frame it happened in.
        return inventory->flashTimeout <= kDt && inventory->FlashImage->gameObject().activeSelf() &&
               inventory->FlashImage->color.a == 1;
    }
    void Bang(Vec3 at) {
        FlyingProjectile* g = Grenade(at, {0, 0, 0});
        g->FlashExplosion = true;
        // With no template there is no blast, so what the test sees comes from the flash alone.
        g->explosion = nullptr;
        g->Explosion();
        Frames(1);
    }
};

TEST_F(Flash, BlindsOnlyWithAClearLineAndInsideItsRange) {
    Controller* inView = Watcher({6, 1.7f, 0});
    Controller* behindWall = Watcher({-6, 1.7f, 0});
    Controller* far = Watcher({0, 1.7f, 150});
    GameObject* wall = world.CreateObject("Wall");
    wall->transform().SetPosition({-3, 1, 0});
    // The line from the bang at height 0.2 to the head at 1.7 crosses x = -3 at height 0.95,
    // inside the wall, which spans -1 to 3.
    wall->AddComponent<BoxCollider>()->size = {0.3f, 4, 4};
    GameObject* enemyObject = world.CreateObject("Enemy");
    enemyObject->transform().SetPosition({0, 1, 8});
    enemyObject->AddComponent<BoxCollider>();
    auto* enemy = enemyObject->AddComponent<RecordingEnemy>();
    enemy->eye = &world.CreateObject("Eye", &enemyObject->transform())->transform();
    enemy->eye->SetPosition({0, 1.6f, 8});
    Physics::SyncTransforms();

    Bang({0, 0.2f, 0});
    EXPECT_TRUE(Blinded(*inView));
    EXPECT_FALSE(Blinded(*behindWall));
    EXPECT_FALSE(Blinded(*far));
    EXPECT_EQ(enemy->blinded, 1);
}

// The blinded player's screen is white for 2 s, then fades over some seconds with the
// camera's blur; both are gone at the end. A character without an authored flash image gets
// one made for it.
TEST_F(Flash, TheWhiteScreenAndTheCameraBlurHoldThenFadeAwayTogether) {
    Controller* c = Watcher({6, 1.7f, 0});
    auto* inventory = c->GetComponent<InventoryManager>();
    GameObject* camera = world.CreateObject("Camera Rig");
    // The blur goes on this object, so the watcher needs a camera before the bang.
    c->thisCamera = camera;
    Controller* bare = Watcher({-6, 1.7f, 0});
    bare->GetComponent<InventoryManager>()->FlashImage = {};

    Bang({0, 0.2f, 0});
    // Read only after the bang, since the image did not exist before it.
    ui::Image* made = bare->GetComponent<InventoryManager>()->FlashImage.get();
    ASSERT_NE(made, nullptr) << "no image made for the character without one";
    // Checks the whole parent chain: an image made under an inactive parent would exist but not be
    // shown.
    EXPECT_TRUE(made->gameObject().activeInHierarchy());
    const Motion* blur = camera->GetComponent<Motion>();
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->sampleCount, 10);
    // Taken one frame after the bang, while the blur is at its strongest, as the measure for the
    // fade below.
    const float full = blur->HistoryWeight();
    EXPECT_GT(full, 0.7f);

    Frames(95);  // just under 2 s
    EXPECT_FLOAT_EQ(inventory->FlashImage->color.a, 1) << "held white";
    Frames(150);  // 5 s in
    const float alpha = inventory->FlashImage->color.a;
    // The two bounds together show a gradual fade: at about 4.9 s the white is more than half gone
    // but has not vanished.
    EXPECT_LT(alpha, 0.5f);
    EXPECT_GT(alpha, 0.05f);
    // Looked up again instead of using the earlier pointer, because the flash removes the
    // component when it ends.
    ASSERT_NE(camera->GetComponent<Motion>(), nullptr);
    EXPECT_LT(camera->GetComponent<Motion>()->HistoryWeight(), full * 0.6f) << "the blur fades too";
    Frames(500);  // 15 s in
    EXPECT_FALSE(inventory->FlashImage->gameObject().activeSelf());
    EXPECT_EQ(camera->GetComponent<Motion>(), nullptr) << "the effect is removed";
}

}  // namespace
}  // namespace sortie
