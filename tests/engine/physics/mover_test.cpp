// The capsule mover: floor, walls, steps, slopes, ceilings, speed and direct writes.
#include <cmath>

#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

namespace sortie::test {
namespace {

class PhysicsMover : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Floor();
        GameObject* go = world.CreateObject("Player");
        go->transform().SetPosition(Vec3(0, 1.05f, 0));  // capsule bottom just above the floor
        cc = go->AddComponent<CharacterController>();
        Settle();
    }
    // Moves down until grounded, as gravity does.
    void Settle() {
        for (int i = 0; i < 10 && !cc->isGrounded(); ++i) cc->Move(Vec3(0, -0.2f, 0));
    }
    // Walks `steps` moves of `delta`, each with a little gravity.
    int Walk(Vec3 delta, int steps) {
        int flags = 0;
        for (int i = 0; i < steps; ++i) flags |= cc->Move(delta + Vec3(0, -0.05f, 0));
        return flags;
    }
    Vec3 pos() const { return cc->transform().position(); }
    CharacterController* cc = nullptr;
};

TEST_F(PhysicsMover, StandsOnAFlatFloorWithinTheSkin) {
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(cc->collisionFlags(), kCollisionBelow);
    const float bottom = pos().y - 1.0f;
    EXPECT_GE(bottom, -1e-3f);
    EXPECT_LE(bottom, cc->skinWidth + 1e-3f);
    const int flags = Walk(Vec3(0.1f, 0, 0), 20);
    EXPECT_EQ(flags, kCollisionBelow);
    EXPECT_NEAR(pos().x, 2.0f, 1e-3f);
    EXPECT_GE(pos().y - 1.0f, -1e-3f);
    EXPECT_LE(pos().y - 1.0f, cc->skinWidth + 1e-3f);
    // Moving up without anything above touches nothing.
    EXPECT_EQ(cc->Move(Vec3(0, 0.5f, 0)), kCollisionNone);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(PhysicsMover, SlidesAlongAWallAndNeverPassesIt) {
    Box("Wall", Vec3(0, 1, 3), Vec3(20, 2, 0.4f));  // face at z = 2.8
    const int flags = Walk(Vec3(0.1f, 0, 0.2f), 40);
    EXPECT_TRUE(flags & kCollisionSides);
    EXPECT_LT(pos().z, 2.8f - 0.5f + 1e-3f);
    EXPECT_GT(pos().z, 2.8f - 0.5f - cc->skinWidth - 0.02f);
    EXPECT_NEAR(pos().x, 4.0f, 0.05f);  // the sideways part is kept
}

TEST_F(PhysicsMover, NeverTunnelsAtFiftyMetresPerSecond) {
    Box("ThinWall", Vec3(0, 1, 5), Vec3(20, 4, 0.05f));
    for (int i = 0; i < 50; ++i) cc->Move(Vec3(0, 0, 50 * kDt));  // 1 m per step
    EXPECT_LT(pos().z, 5.0f - 0.5f);
    // One long move in one call, and a fall from high up at speed.
    cc->transform().SetPosition(Vec3(3, 1.05f, 0));
    cc->Move(Vec3(0, 0, 40));
    EXPECT_LT(pos().z, 5.0f - 0.5f);
    cc->transform().SetPosition(Vec3(-3, 30, 0));
    for (int i = 0; i < 60; ++i) cc->Move(Vec3(0, -50 * kDt, 0));
    EXPECT_GT(pos().y, 0.99f);
    EXPECT_TRUE(cc->isGrounded());
}

struct StepCase {
    float height;
    bool climbs;
};

TEST_F(PhysicsMover, ClimbsStepsUpToTheStepOffsetOnly) {
    const StepCase cases[] = {{0.1f, true}, {0.25f, true}, {0.35f, false}, {0.6f, false}};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.height);
        BoxCollider* step = Box("Step", Vec3(0, c.height / 2, 3), Vec3(4, c.height, 2));
        cc->transform().SetPosition(Vec3(0, 1.05f, 0));
        Settle();
        Walk(Vec3(0, 0, 0.1f), 40);
        if (c.climbs) {
            EXPECT_GT(pos().z, 2.5f);
            EXPECT_NEAR(pos().y - 1.0f, c.height, cc->skinWidth + 0.02f);
        } else {
            EXPECT_LT(pos().z, 2.0f - 0.5f + 1e-3f);
            EXPECT_LT(pos().y - 1.0f, 0.1f);
        }
        world.DestroyImmediate(&step->gameObject());
    }
}

TEST_F(PhysicsMover, ClimbsAStaircaseOfLowSteps) {
    for (int i = 0; i < 5; ++i)
        Box("Stair", Vec3(0, 0.1f * (i + 1), 3.0f + 0.5f * i), Vec3(4, 0.2f * (i + 1), 0.5f));
    Box("Landing", Vec3(0, 0.5f, 7.0f), Vec3(4, 1, 3.5f));
    Walk(Vec3(0, 0, 0.08f), 80);
    EXPECT_GT(pos().z, 5.0f);
    EXPECT_NEAR(pos().y - 1.0f, 1.0f, cc->skinWidth + 0.03f);

    // As a character moves: short horizontal moves, gravity as a move of its own. The
    // capsule meets each step's edge with the rim of its base and must stand on it.
    cc->radius = 0.3f;
    cc->height = 1.0f;
    cc->transform().SetPosition(Vec3(1, 0.55f, 0));
    Settle();
    for (int i = 0; i < 300; ++i) {
        cc->Move(Vec3(0, -0.15f, 0));
        cc->Move(Vec3(0, 0, 0.025f));
    }
    EXPECT_GT(pos().z, 5.0f);
    EXPECT_NEAR(pos().y - 0.5f, 1.0f, cc->skinWidth + 0.03f);
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

TEST_F(PhysicsMover, WalksUpGentleSlopesButNotSteepOnes) {
    const SlopeCase cases[] = {{30, true}, {60, false}};
    for (const SlopeCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        // A long plank tilted about x, its low edge buried in the floor ahead of the mover.
        GameObject* go = world.CreateObject("Ramp");
        const float a = c.degrees * mathx::kDeg2Rad;
        go->transform().SetRotation(mathx::Euler(-c.degrees, 0, 0));
        go->transform().SetPosition(Vec3(0, std::sin(a) * 5 - 0.2f, 2 + std::cos(a) * 5));
        go->AddComponent<BoxCollider>()->size = Vec3(6, 0.2f, 10);
        physics().SyncTransforms();
        cc->transform().SetPosition(Vec3(0, 1.05f, 0));
        Settle();
        Walk(Vec3(0, 0, 0.1f), 40);
        if (c.climbs)
            EXPECT_GT(pos().y - 1.0f, 1.0f);
        else
            EXPECT_LT(pos().y - 1.0f, 0.3f);
        world.DestroyImmediate(go);
    }
}

TEST_F(PhysicsMover, StopsUnderALowCeiling) {
    Box("Ceiling", Vec3(0, 2.6f, 0), Vec3(4, 0.2f, 4));  // underside at 2.5
    const int flags = cc->Move(Vec3(0, 1.0f, 0));
    EXPECT_TRUE(flags & kCollisionAbove);
    EXPECT_LE(pos().y + 1.0f, 2.5f + 1e-3f);
    EXPECT_GT(pos().y + 1.0f, 2.5f - cc->skinWidth - 0.02f);
    // Walking under it (the step-up pass meets the ceiling) is not a collision above.
    cc->transform().SetPosition(Vec3(0, 1.05f, 0));
    Settle();
    EXPECT_EQ(Walk(Vec3(0.1f, 0, 0), 5), kCollisionBelow);
}

// A passage whose ceiling clears the capsule by less than the step offset: the step-up pass
// would meet the ceiling's front edge, yet the capsule itself fits under it.
TEST_F(PhysicsMover, WalksIntoAPassageLowerThanCapsuleAndStep) {
    const float clearance = cc->skinWidth + 0.05f;  // < stepOffset
    const float underside = 2.0f + clearance;
    Box("Passage Ceiling", Vec3(4, underside + 0.5f, 0), Vec3(4, 1, 4));  // from x = 2 to 6
    Walk(Vec3(0.1f, 0, 0), 50);
    EXPECT_GT(pos().x, 4.5f) << "under the ceiling";
    EXPECT_LE(pos().y + 1.0f, underside);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(PhysicsMover, CoexistsWithDirectWritesAndReportsVelocity) {
    cc->transform().SetPosition(Vec3(5, 4, 5));  // a jump or root motion
    const int flags = cc->Move(Vec3(0, -0.1f, 0));
    EXPECT_EQ(flags, kCollisionNone);
    EXPECT_NEAR(pos().y, 3.9f, 1e-4f);
    EXPECT_NEAR(cc->velocity().y, -0.1f / kDt, 1e-3f);  // fixed step outside a frame
    // A write into the floor is pushed back out.
    cc->transform().SetPosition(Vec3(5, 0.7f, 5));
    cc->Move(Vec3(0, -0.05f, 0));
    EXPECT_GT(pos().y, 0.99f);
    // Rays see the capsule where the transform put it.
    RaycastHit hit;
    cc->transform().SetPosition(Vec3(-5, 1.05f, -5));
    cc->Move(Vec3(0, -0.01f, 0));
    ASSERT_TRUE(Physics::Raycast(Vec3(-5, 1, -10), vec3::forward, hit, 10));
    EXPECT_EQ(hit.collider, cc);
}

TEST_F(PhysicsMover, TriggersDoNotBlockAndLayerTableDecides) {
    BoxCollider* zone = Box("Zone", Vec3(0, 1, 2), Vec3(4, 2, 1));
    zone->isTrigger = true;
    BoxCollider* glass = Box("Glass", Vec3(0, 1, 4), Vec3(4, 2, 0.2f), 9);
    physics().SyncTransforms();
    Walk(Vec3(0, 0, 0.1f), 60);
    EXPECT_NEAR(pos().z, 4 - 0.1f - 0.5f, cc->skinWidth + 0.02f);
    Physics::IgnoreLayerCollision(0, 9);
    Walk(Vec3(0, 0, 0.1f), 20);
    EXPECT_GT(pos().z, 5.0f);
    EXPECT_NE(glass, nullptr);
}

// Colliders and bodies on the mover's own descendants (a character's limbs) never block it;
// the same limb standing on its own does.
TEST_F(PhysicsMover, OwnDescendantsDoNotBlock) {
    BoxCollider* limb = Box("Limb", Vec3(0, 1, 1), Vec3(0.3f, 0.3f, 0.6f));
    limb->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    limb->transform().SetParent(&cc->transform(), true);
    Step();
    Walk(Vec3(0, 0, 0.1f), 20);
    EXPECT_NEAR(pos().z, 2.0f, 1e-3f) << "the limb moved with the capsule and never blocked it";

    limb->transform().SetParent(nullptr, true);
    Step();
    Walk(Vec3(0, 0, 0.1f), 20);
    EXPECT_LT(pos().z, 2.7f - 0.5f + 1e-3f) << "a body of its own blocks the capsule";
}

TEST_F(PhysicsMover, SimpleMoveWalksAndFallsUnderGravity) {
    cc->transform().SetPosition(Vec3(0, 3, 0));
    cc->Move(Vec3(0, 0.01f, 0));  // airborne
    for (int i = 0; i < 100; ++i) {
        world.Frame(kDt);
        cc->SimpleMove(Vec3(1, 5, 0));
    }
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(pos().x, 2.0f, 0.01f);
    EXPECT_LT(pos().y - 1.0f, cc->skinWidth + 1e-3f);
}

TEST_F(PhysicsMover, DisabledOrBadMovesDoNothing) {
    const Vec3 before = pos();
    EXPECT_EQ(cc->Move(Vec3(std::nanf(""), 0, 0)), cc->collisionFlags());
    EXPECT_EQ(pos(), before);
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move(Vec3(1, 0, 0)), kCollisionNone);
    EXPECT_EQ(pos(), before);
}

}  // namespace
}  // namespace sortie::test
