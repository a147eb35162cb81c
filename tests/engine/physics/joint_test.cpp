// Joints on real Bullet bodies: limits hold, kinematic pairs are left alone, bad set-ups are
// reported, ignored pairs pass through each other, and a body may go while its joint is live.
#include "engine/core/log.h"
#include "engine/physics/joint.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sortie::test {
namespace {

class JointTest : public PhysicsTest {
protected:
    // A 0.3-m box body at `pos` (kinematic: held in place), about a forearm's inertia.
    Rigidbody* Body(const std::string& name, Vec3 pos, bool kinematic) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(pos);
        go->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        return rb;
    }
    // A kinematic anchor at 2 m and a dynamic bob 0.5 m to its +X, joined at the anchor.
    template <class J>
    J* Pendulum() {
        anchor = Body("Anchor", {0, 2, 0}, true);
        bob = Body("Bob", {0.5f, 2, 0}, false);
        auto* j = bob->gameObject().AddComponent<J>();
        j->connectedBody = anchor;
        j->anchor = {-0.5f, 0, 0};
        return j;
    }
    float BobDistance() const {
        return glm::length(bob->transform().position() - anchor->transform().position());
    }
    Rigidbody* anchor = nullptr;
    Rigidbody* bob = nullptr;
};

TEST_F(JointTest, HingeSwingsUnderGravityWithinItsLimits) {
    // The hinge turns about Z; falling from the horizontal is a negative turn (X toward -Y).
    struct Case {
        float lower, upper, rest;
    } cases[] = {
        {-60, 0, -60},  // free to fall: it comes to rest on the lower limit
        {0, 60, 0},     // the limit holds it up
    };
    for (const Case& c : cases) {
        world.DestroyImmediate(anchor ? &anchor->gameObject() : nullptr);
        world.DestroyImmediate(bob ? &bob->gameObject() : nullptr);
        HingeJoint* j = Pendulum<HingeJoint>();
        j->axis = {0, 0, 1};
        j->secondaryAxis = {1, 0, 0};
        j->lowerLimit = c.lower;
        j->upperLimit = c.upper;
        for (int i = 0; i < 150; ++i) {
            Step();
            const float angle = j->CurrentAngles().twist;
            // Past a limit by at most about a step's turn.
            EXPECT_GE(angle, c.lower - 6) << c.lower << " step " << i;
            EXPECT_LE(angle, c.upper + 6) << c.lower << " step " << i;
            EXPECT_NEAR(BobDistance(), 0.5f, 0.02f) << c.lower << " step " << i;
        }
        EXPECT_TRUE(j->IsActive());
        EXPECT_NEAR(j->CurrentAngles().twist, c.rest, 2.0f) << c.lower;
    }
}

TEST_F(JointTest, ConeTwistKeepsTheAxisInsideTheCone) {
    ConeTwistJoint* j = Pendulum<ConeTwistJoint>();
    j->swingLimit1 = 30;
    j->swingLimit2 = 30;
    j->twistLimit = 20;
    bob->SetAngularVelocity({4, 0, 0});  // a twist about the bob's axis as it falls
    float swing = 0, twist = 0;
    for (int i = 0; i < 150; ++i) {
        Step();
        const Joint::Angles a = j->CurrentAngles();
        swing = std::max(swing, a.swing);
        twist = std::max(twist, std::abs(a.twist));
        EXPECT_NEAR(BobDistance(), 0.5f, 0.03f) << "step " << i;
    }
    EXPECT_GT(swing, 28.0f);
    EXPECT_LE(swing, 36.0f);
    EXPECT_LE(twist, 26.0f);
    EXPECT_NEAR(j->CurrentAngles().swing, 30.0f, 1.5f);  // at rest on the cone's rim
}

TEST_F(JointTest, TwoKinematicBodiesHaveNoConstraintUntilOneIsDynamic) {
    ConeTwistJoint* j = Pendulum<ConeTwistJoint>();
    bob->isKinematic = true;
    Step(3);
    EXPECT_FALSE(j->IsActive());
    bob->isKinematic = false;
    Step(30);
    EXPECT_TRUE(j->IsActive());
    EXPECT_NEAR(BobDistance(), 0.5f, 0.02f);
}

TEST_F(JointTest, AJointWithoutItsBodiesIsReportedAndDoesNothing) {
    LogCapture log;
    Rigidbody* loose = Body("Loose", {0, 5, 0}, false);
    loose->gameObject().AddComponent<HingeJoint>();  // no connected body
    GameObject* bare = world.CreateObject("Bare");
    bare->AddComponent<ConeTwistJoint>()->connectedBody = loose;  // no body of its own
    Step(10);
    EXPECT_EQ(log.Count(LogLevel::Warning, "connectedBody is missing"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no Rigidbody on its object"), 1);
    EXPECT_LT(loose->transform().position().y, 5.0f);  // falls freely
}

TEST_F(JointTest, ABodyDestroyedUnderALiveJointTakesTheConstraintWithIt) {
    ConeTwistJoint* j = Pendulum<ConeTwistJoint>();
    Step(5);
    ASSERT_TRUE(j->IsActive());
    world.DestroyImmediate(&anchor->gameObject());
    Step(5);
    EXPECT_FALSE(j->IsActive());
    EXPECT_LT(bob->velocity().y, 0.0f);  // falls freely now
}

TEST_F(JointTest, IgnoredBodiesPassThroughEachOther) {
    Floor();
    Rigidbody* lower = Body("Lower", {0, 0.15f, 0}, false);
    Rigidbody* upper = Body("Upper", {0, 1, 0}, false);
    Physics::IgnoreCollision(*lower, *upper);
    Step(60);
    // The upper box falls through the lower one to the floor.
    EXPECT_NEAR(upper->transform().position().y, 0.15f, 0.02f);
    EXPECT_NEAR(lower->transform().position().y, 0.15f, 0.02f);

    Physics::IgnoreCollision(*lower, *upper, false);
    upper->transform().SetPosition({0, 1, 0});
    Step(60);
    EXPECT_NEAR(upper->transform().position().y, 0.45f, 0.03f);  // stacked again
}

}  // namespace
}  // namespace sortie::test
