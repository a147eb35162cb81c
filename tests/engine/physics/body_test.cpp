// Rigid bodies: falling and resting, forces, explosion, kinematic following, run-time changes.
#include <cmath>

#include "engine/core/log.h"
#include "physics_fixture.h"

namespace sortie::test {
namespace {

class PhysicsBodies : public PhysicsTest {
protected:
    // A 1 m cube with its origin at the centre, so a crate at rest on the floor has y 0.5.
    Rigidbody* Crate(const std::string& name, Vec3 pos, float mass = 1) {
        BoxCollider* box = Box(name, pos, Vec3(1));
        auto* rb = box->gameObject().AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
};

TEST_F(PhysicsBodies, DroppedBoxComesToRestOnTheFloor) {
    Floor();
    Rigidbody* rb = Crate("Crate", Vec3(0, 3, 0));
    // 200 steps are 4 s. The 2.5 m drop takes about 0.7 s, and the rest is time to settle.
    Step(200);
    const Vec3 p = rb->transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_NEAR(mathx::AngleBetween(rb->transform().rotation(), QuatIdentity()), 0, 0.5f);
}

TEST_F(PhysicsBodies, FreeFallFollowsWorldGravityAndUseGravity) {
    Rigidbody* falling = Crate("Falling", Vec3(0, 100, 0));
    Rigidbody* floating = Crate("Floating", Vec3(10, 100, 0));
    floating->useGravity = false;
    Step(50);  // one second
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.05f);
    // The exact fall is 4.905 m. Stepping the velocity before the position adds about half a
    // step's worth, 0.5 * 9.81 * 0.02 = 0.1 m, which the tolerance of 0.15 covers.
    EXPECT_NEAR(falling->transform().position().y, 100 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(floating->transform().position().y, 100, 1e-4f);
    // Gravity is changed while both bodies are in flight: the falling one must pick up the new
    // direction, and the floating one must ignore this gravity too.
    physics().SetGravity(Vec3(0, 0, 5));
    Step(50);
    EXPECT_NEAR(falling->velocity().z, 5, 0.05f);
    EXPECT_NEAR(floating->velocity().z, 0, 1e-4f);
}

struct ForceCase {
    ForceMode mode;
    float mass;
    // With mass 2 and steps of 0.02 s the four modes give 0.1, 0.2, 5 and 10 m/s, so no mode can
    // be mistaken for another.
    float expectedSpeed;  // after one step of a force of 10 along x
};

TEST_F(PhysicsBodies, ForceModesTable) {
    physics().SetGravity(Vec3(0));
    const ForceCase cases[] = {
        {ForceMode::Force, 2, 10.0f / 2 * kDt},
        {ForceMode::Acceleration, 2, 10.0f * kDt},
        {ForceMode::Impulse, 2, 10.0f / 2},
        {ForceMode::VelocityChange, 2, 10.0f},
    };
    int i = 0;
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(i);
        Rigidbody* rb = Crate("Body" + std::to_string(i), Vec3(i * 10.0f, 0, 0), c.mass);
        rb->angularDrag = 0;
        // The sync comes before the force and spends no step, since the expected speeds count on
        // exactly one step after it.
        physics().SyncTransforms();
        rb->AddForce(Vec3(10, 0, 0), c.mode);
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f);
        ++i;
    }
}

TEST_F(PhysicsBodies, ForceAtPositionTurnsAndRelativeForceUsesTheBodysAxes) {
    physics().SetGravity(Vec3(0));
    Rigidbody* a = Crate("A", Vec3(0));
    a->angularDrag = 0;
    physics().SyncTransforms();
    // The turning impulse is the offset crossed with the push: (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
    // The push itself still moves a body of mass 1 at 1 m/s, wherever it is applied.
    a->AddForceAtPosition(Vec3(0, 0, 1), Vec3(1, 0, 0), ForceMode::Impulse);
    Step();
    EXPECT_NEAR(a->velocity().z, 1, 1e-3f);
    EXPECT_LT(a->angularVelocity().y, -0.1f);  // pushing +z at +x turns about -y

    Rigidbody* b = Crate("B", Vec3(10, 0, 0));
    b->transform().SetRotation(mathx::Euler(0, 90, 0));  // local +z is world +x
    physics().SyncTransforms();
    b->AddRelativeForce(Vec3(0, 0, 2), ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(b->velocity().x, 2, 1e-3f);
    // Had the vector been taken in world axes, the speed would appear here along z instead of x.
    EXPECT_NEAR(b->velocity().z, 0, 1e-3f);
}

TEST_F(PhysicsBodies, ExplosionPushesAwayInProportionToDistance) {
    physics().SetGravity(Vec3(0));
    Rigidbody* near = Crate("Near", Vec3(2.5f, 0, 0));  // surface 2 m from the blast
    Rigidbody* far = Crate("Far", Vec3(-6.5f, 0, 0));   // surface 6 m away
    Rigidbody* out = Crate("Out", Vec3(0, 0, 12.5f));   // beyond the radius
    physics().SyncTransforms();
    for (Rigidbody* rb : {near, far, out})
        rb->AddExplosionForce(100, Vec3(0), 10, 0, ForceMode::Impulse);
    Step();
    // Distance counts to the surface, not the centre: 2 m of a radius of 10 leaves 80 percent, so
    // 80 m/s at mass 1. Measured to the centre, 2.5 m away, it would be 75, outside the tolerance.
    // The far crate gets 40 m/s the other way.
    EXPECT_NEAR(near->velocity().x, 100 * (1 - 2.0f / 10), 0.5f);
    EXPECT_NEAR(far->velocity().x, -100 * (1 - 6.0f / 10), 0.5f);
    EXPECT_NEAR(glm::length(out->velocity()), 0, 1e-4f);
    // The upwards modifier lifts.
    Rigidbody* lifted = Crate("Lifted", Vec3(0, 0, -20));
    physics().SyncTransforms();
    // Blast and crate are at the same height, so any upward speed comes from the modifier of 2.
    // The radius of 0 does not put the crate out of range; it is still pushed.
    lifted->AddExplosionForce(10, Vec3(0, 0, -18), 0, 2, ForceMode::VelocityChange);
    Step();
    EXPECT_GT(lifted->velocity().y, 1);
    EXPECT_LT(lifted->velocity().z, -1);
}

TEST_F(PhysicsBodies, KinematicFollowsItsTransformAndPushesDynamicBodies) {
    physics().SetGravity(Vec3(0));
    Rigidbody* pusher = Crate("Pusher", Vec3(0));
    pusher->isKinematic = true;
    Rigidbody* ball = Crate("Ball", Vec3(1.5f, 0, 0));
    // One step with the pusher at its starting place, so the moves that follow are steps of 0.05 m
    // from a known pose.
    Step();
    for (int i = 0; i < 20; ++i) {
        pusher->transform().SetPosition(Vec3(0.05f * float(i + 1), 0, 0));
        Step();
    }
    EXPECT_NEAR(pusher->position().x, 1.0f, 1e-4f);
    // The pusher's front face ends at 1.0 + 0.5 = 1.5, so the other cube's centre must have been
    // driven to about 2.0.
    EXPECT_GT(ball->transform().position().x, 1.9f);
    // MovePosition lands on the transform after the step.
    pusher->MovePosition(Vec3(0, 5, 0));
    // The move is only requested so far; the transform must not jump before the step.
    EXPECT_NEAR(pusher->transform().position().y, 0, 1e-5f);
    Step();
    EXPECT_NEAR(pusher->transform().position().y, 5, 1e-4f);
}

TEST_F(PhysicsBodies, ToggleKinematicAndRemoveBodyAtRunTime) {
    Floor();
    Rigidbody* rb = Crate("Crate", Vec3(0, 5, 0));
    rb->isKinematic = true;
    Step(20);
    EXPECT_NEAR(rb->transform().position().y, 5, 1e-4f);
    rb->isKinematic = false;
    Step(20);
    // 20 steps are 0.4 s, enough to fall about 0.8 m from y 5.
    EXPECT_LT(rb->transform().position().y, 4.5f);
    // Without its body the collider is static where it stopped; rays still see it.
    const float y = rb->transform().position().y;
    // The object is fetched first because the body pointer is dead after DestroyImmediate, while
    // the object and its collider live on.
    GameObject& go = rb->gameObject();
    world.DestroyImmediate(rb);
    Step(20);
    // The crate was falling when its body was removed; none of that speed may carry on.
    EXPECT_NEAR(go.transform().position().y, y, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 20, 0), vec3::down, hit, 30));
    EXPECT_EQ(&hit.collider->gameObject(), &go);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Adding a body to a static collider makes it fall.
    go.AddComponent<Rigidbody>();
    // From about y 4.2 the fall takes under 0.9 s, so 2 s leaves time to come to rest.
    Step(100);
    EXPECT_NEAR(go.transform().position().y, 0.5f, 0.02f);
}

// A body that has come to rest sleeps after the world's sleep time, also while its parent is
// written every frame without moving and its turned pose makes the read-back scale wobble (both
// once woke it every step); a push wakes it again.
TEST_F(PhysicsBodies, ARestingBodySleepsAfterTheSleepTimeAndAPushWakesIt) {
    Floor();
    // The configuration is copied, changed in one field and handed back, which keeps the other
    // values as they were.
    PhysicsConfig config = physics().config();
    config.sleepTime = 0.5f;
    physics().SetConfig(config);
    GameObject* rig = world.CreateObject("Rig");
    rig->transform().SetPositionAndRotation({0, 0, 0}, mathx::Euler(23, 37, 41));
    GameObject* crate = world.CreateObject("Crate", &rig->transform());
    crate->transform().SetLocalPosition({0, 0.3f, 0});
    crate->transform().SetLocalRotation(mathx::Euler(0, 11, 0));
    crate->AddComponent<BoxCollider>()->size = Vec3(0.4f);
    GameObject* lid = world.CreateObject("Lid", &crate->transform());
    lid->transform().SetLocalPosition({0, 0.2f, 0});
    lid->AddComponent<BoxCollider>()->size = Vec3(0.3f, 0.05f, 0.3f);
    auto* rb = crate->AddComponent<Rigidbody>();
    // Stays -1 until the first step that ends with the body asleep; the loop stops there, or gives
    // up after 100 steps, which is 2 s.
    int sleptAt = -1;
    for (int i = 0; i < 100 && sleptAt < 0; ++i) {
        // Writing a parent's position reaches the child's transform as well, so a write that
        // changes nothing must not be taken for a move of the crate.
        rig->transform().SetPosition({0, 0, 0});  // written, never moved
        Step();
        if (rb->IsSleeping()) sleptAt = i;
    }
    ASSERT_GE(sleptAt, 0) << "never slept";
    EXPECT_GT(sleptAt * kDt, 0.5f) << "not before the sleep time";
    EXPECT_LT(sleptAt * kDt, 1.5f);
    rb->AddForce(Vec3(0, 0, 50), ForceMode::Impulse);
    Step();
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(glm::length(rb->velocity()), 1.0f);
}

TEST_F(PhysicsBodies, ChildCollidersJoinTheParentBody) {
    Floor();
    GameObject* root = world.CreateObject("Table");
    root->transform().SetPosition(Vec3(0, 2, 0));
    // The body's object has no collider of its own. Its shape comes entirely from the two legs
    // below it in the hierarchy.
    auto* rb = root->AddComponent<Rigidbody>();
    std::vector<BoxCollider*> legs;
    for (float x : {-1.0f, 1.0f}) {
        GameObject* leg = world.CreateObject("Leg", &root->transform());
        leg->transform().SetLocalPosition(Vec3(x, 0, 0));
        legs.push_back(leg->AddComponent<BoxCollider>());
        legs.back()->size = Vec3(0.5f, 1, 0.5f);
    }
    Step(150);
    for (BoxCollider* leg : legs) EXPECT_EQ(leg->attachedRigidbody(), rb);
    // Each leg is 1 m tall and centred at the root's height, so standing on them puts the root at
    // 0.5. If one leg were left out of the body, the table would tip over, which the angle check
    // would show.
    EXPECT_NEAR(root->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(mathx::AngleBetween(root->transform().rotation(), QuatIdentity()), 0, 1.0f);
}

TEST_F(PhysicsBodies, MeshOnAMovingBodyCollidesAsItsHull) {
    Floor();
    auto cube = std::make_shared<MeshData>();
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z: index 5 is binary 101 and gives
    // (0.5, -0.5, 0.5). The eight values produce every corner once.
    for (int i = 0; i < 8; ++i)
        cube->positions.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f,
                                     i & 4 ? 0.5f : -0.5f);
    cube->indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                     2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
    GameObject* go = world.CreateObject("Rock");
    go->transform().SetPosition(Vec3(0, 3, 0));
    go->AddComponent<MeshCollider>()->SetMesh(cube);
    go->AddComponent<Rigidbody>();
    Step(200);
    // The hull of a cube is the cube itself, so it rests at half its edge like a box would.
    EXPECT_NEAR(go->transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsBodies, ConstraintsFreezeAxes) {
    physics().SetGravity(Vec3(0));
    Rigidbody* rb = Crate("Crate", Vec3(0));
    rb->constraints = kFreezePositionY | kFreezeRotation;
    // Steps once so the constraints are in force before the push arrives.
    Step();
    // Unconstrained, this push would set off motion along y and, from its offset along z, a turn
    // about x and y. Only the 1 m/s along x may be left, less a little drag.
    rb->AddForceAtPosition(Vec3(1, 1, 0), Vec3(0, 0, 1), ForceMode::Impulse);
    Step(5);
    EXPECT_GT(rb->velocity().x, 0.9f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-5f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0, 1e-5f);
}

TEST_F(PhysicsBodies, BadInputNeverReachesBulletAndWarnsOnceNamingTheObject) {
    LogCapture log;
    const float nan = std::nanf("");
    Floor();
    Rigidbody* rb = Crate("Crate", Vec3(0, 1, 0));
    // Nine bad calls of three kinds: the repeats show that the warning is given once per body, not
    // once per call or per kind of input.
    for (int i = 0; i < 3; ++i) {
        rb->AddForce(Vec3(nan, 0, 0));
        rb->SetVelocity(Vec3(0, nan, 0));
        rb->AddExplosionForce(nan, Vec3(0), 5);
    }
    rb->mass = -3;
    BoxCollider* flat = Box("FlatBox", Vec3(5, 0, 0), Vec3(1, 0, -2));
    SphereCollider* lost = Sphere("LostSphere", Vec3(nan, 0, 0), 1);
    Step(60);
    EXPECT_TRUE(mathx::IsFinite(rb->transform().position()));
    // The crate still falls and rests normally, so neither the rejected vectors nor the negative
    // mass reached the simulation.
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    // One warning for the body's bad inputs, one for its mass.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Rigidbody"), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "mass"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "BoxCollider size"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "position is not finite"), 1);
    for (const LogMessage& m : log.messages()) EXPECT_FALSE(m.context.empty()) << m.text;
    // The flat box still blocks rays; the lost sphere is simply absent.
    EXPECT_TRUE(Physics::Raycast(Vec3(5, 5, 0), vec3::down, 10));
    // Written as a negated comparison so that extents that are not a number pass as well as zero
    // ones.
    EXPECT_FALSE(lost->bounds().extents.x > 0);
    EXPECT_NE(flat, nullptr);
}

TEST_F(PhysicsBodies, FastBodyStopsAtAThinWall) {
    struct Case {
        const char* name;
        bool sphere;
        float speed;  // m/s toward the wall
        bool continuous;
        float raised = 0;  // metres the collider sits above the body's origin
    };
    // A wall of a low sill's height (y 0.8..1.2): a collider raised to it is stopped only when
    // the sweep starts at the collider, not at the body's origin below the wall.
    const Case cases[] = {
        {"sphere at 40 m/s", true, 40, true},
        {"small box at 100 m/s", false, 100, true},
        {"sphere at 40 m/s without CCD", true, 40, false},
        {"sphere 1 m above its origin at 40 m/s", true, 40, true, 1},
        {"small box 1 m above its origin at 100 m/s", false, 100, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own world, made current before anything is added, so no wall or shot
        // from an earlier case can be hit.
        World w{WorldConfig{.fixedDeltaTime = kDt}};
        w.MakeCurrent();
        w.System<PhysicsSystem>().SetGravity(Vec3(0));
        GameObject* wall = w.CreateObject("Wall");
        wall->transform().SetPosition(Vec3(2, 0, 0));
        auto* wallBox = wall->AddComponent<BoxCollider>();
        wallBox->size = c.raised > 0 ? Vec3(0.2f, 0.4f, 4) : Vec3(0.2f, 4, 4);
        // The collider is raised through its centre while the object stays at y 0, which separates
        // the collider's position from the body's origin.
        wallBox->center = Vec3(0, c.raised, 0);
        GameObject* shot = w.CreateObject("Shot");
        if (c.sphere) {
            auto* sphere = shot->AddComponent<SphereCollider>();
            sphere->radius = 0.05f;
            sphere->center = Vec3(0, c.raised, 0);
        } else {
            auto* box = shot->AddComponent<BoxCollider>();
            box->size = Vec3(0.06f, 0.02f, 0.1f);  // a casing
            box->center = Vec3(0, c.raised, 0);
        }
        auto* rb = shot->AddComponent<Rigidbody>();
        rb->continuousCollision = c.continuous;
        rb->mass = 0.01f;
        // A frame passes before the velocity is set, so the shot already exists in the simulation
        // when it is launched.
        w.Frame(kDt);
        rb->SetVelocity(Vec3(c.speed, 0, 0));
        for (int i = 0; i < 10; ++i) w.Frame(kDt);
        const float x = shot->transform().position().x;
        if (c.continuous) {
            // The wall's near face is at x 1.9. At 100 m/s a step covers 2 m and at 40 m/s 0.8 m,
            // both far more than the wall's 0.2 m. The lower bound makes sure the shot did reach
            // the wall and was not held back early.
            EXPECT_LT(x, 1.9f) << "passed through the wall";
            EXPECT_GT(x, 1.0f);
            // The sweep radius is the sphere's own, or half the box's thinnest side: 0.02 / 2 =
            // 0.01.
            EXPECT_NEAR(rb->appliedCcdRadius(), c.sphere ? 0.05f : 0.01f, 0.005f);
        } else {
            // Without the sweep the sphere is at about 0.8, 1.6 and 2.4 after successive steps. It
            // never overlaps the wall between 1.9 and 2.1, so no contact arises and it flies on.
            EXPECT_GT(x, 2.1f);
            EXPECT_EQ(rb->appliedCcdRadius(), 0.0f);
        }
    }
}

}  // namespace
}  // namespace sortie::test
