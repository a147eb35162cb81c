// The rotor, the glow pulse and the bouncing ball's colour fade.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "src/scenery/glow_color_animation.h"
#include "src/scenery/heli_rotor_controller.h"
#include "src/scenery/register_scenery.h"
#include "src/scenery/sphere_bounce.h"

namespace sortie::test {
namespace {

// Setting a speed outside 0 to kMaxSpeed clamps it to the nearer end, and the running angle wraps
// at 360 degrees instead of growing with time.
TEST(HeliRotor, SpinsAboutItsAxisKeepingTheOtherAnglesAndWraps) {
    RegisterSceneryTypes();
    World world;
    world.MakeCurrent();
    GameObject* go = world.CreateObject("Rotor");
    go->transform().SetLocalEulerAngles(Vec3(10, 0, 0));
    auto* rotor = go->AddComponent<HeliRotorController>();
    rotor->RotateAxis = HeliRotorController::Axis::Y;
    rotor->SetRotarSpeed(5000);
    EXPECT_EQ(rotor->RotarSpeed(), HeliRotorController::kMaxSpeed);
    rotor->SetRotarSpeed(-3);
    EXPECT_EQ(rotor->RotarSpeed(), 0);
    rotor->SetRotarSpeed(900);
    // That is 0.5 s at 900 degrees a second; less one full turn of 360, 90 remain, so the checks
    // below cover both the rate and the wrap.
    for (int i = 0; i < 25; ++i) world.Frame(0.02f);  // 450 degrees
    EXPECT_NEAR(rotor->rotateDegree, 90, 1e-2f);
    const Vec3 euler = go->transform().localEulerAngles();
    // The x angle set before the rotor was added has to survive the spin about Y.
    EXPECT_NEAR(euler.x, 10, 1e-2f);
    EXPECT_NEAR(euler.y, 90, 1e-2f);
}

// The colour runs from A to B in the first half of the period and back in the second. Its x goes
// from 0 to 1, so it reads 0.5 at 0.25 s, 1 at the turn at 0.5 s, and 0.5 again at 0.75 s on the
// way down.
TEST(GlowColor, PulsesAsATriangleWave) {
    RegisterSceneryTypes();
    World world;
    world.MakeCurrent();
    auto* glow = world.CreateObject("Glow")->AddComponent<GlowColorAnimation>();
    glow->glowMaterial = std::make_shared<Material>();
    glow->colorA = Vec4(0, 0, 0, 1);
    glow->colorB = Vec4(1, 0.5f, 0, 1);
    glow->speed = 2;  // a period of 1 s
    const float at[] = {0.25f, 0.5f, 0.75f};
    const float expected[] = {0.5f, 1.0f, 0.5f};
    double now = 0;
    for (int k = 0; k < 3; ++k) {
        // The clock runs on across the three samples, five frames apiece. The margin keeps
        // rounding in the summed steps from adding a sixth frame, which would move the colour by
        // 0.1.
        while (now < at[k] - 1e-6) {
            world.Frame(0.05f);
            now += 0.05;
        }
        EXPECT_NEAR(glow->glowMaterial->GetColor(GlowColorAnimation::kProperty).x, expected[k],
                    1e-3f)
            << at[k];
    }
}

TEST(SphereBounce, AHitFadesEveryVertexAndTheFadeEndsExactlyOnItsColour) {
    RegisterSceneryTypes();
    World world{WorldConfig{.seed = 7}};
    world.MakeCurrent();
    GameObject* wall = world.CreateObject("Wall");
    // The wall's top is at -1 + 0.5 = -0.5 and the ball's lowest point at 0.5 - 0.5 = 0, so they
    // start 0.5 m apart and a hit has to come from movement.
    wall->transform().SetPosition(Vec3(0, -1, 0));
    wall->AddComponent<BoxCollider>()->size = Vec3(20, 1, 20);
    auto glowing = std::make_shared<Material>();
    glowing->SetColor(SphereBounce::kGlowProperty, Vec4(0.2f, 0.9f, 0.4f, 1));
    wall->AddComponent<MeshRenderer>()->materials = {glowing};

    GameObject* ball = world.CreateObject("Ball");
    ball->transform().SetPosition(Vec3(0, 0.5f, 0));
    ball->AddComponent<MeshFilter>()->sharedMesh = PrimitiveMesh(PrimitiveType::Sphere);
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    ball->AddComponent<Rigidbody>();
    auto* bounce = ball->AddComponent<SphereBounce>();
    bounce->interval = 100;  // one push, at start
    world.System<PhysicsSystem>().SyncTransforms();
    // Stops in the frame the fade starts, so the target and durations below belong to the first
    // hit.
    for (int i = 0; i < 30 && !bounce->needToLerp; ++i) world.Frame(0.02f);
    ASSERT_TRUE(bounce->needToLerp) << "the ball never touched the wall";
    EXPECT_EQ(bounce->targetColor, Vec4(0.2f, 0.9f, 0.4f, 1));
    for (float d : bounce->duration) {
        EXPECT_GE(d, 0.35f);
        EXPECT_LE(d, 1.0f);
    }
    for (int i = 0; i < 60; ++i) world.Frame(0.02f);  // past the longest fade
    EXPECT_FALSE(bounce->needToLerp);
    // Exact equality: the fade must finish on the target itself, not on an interpolated value
    // close to it.
    for (const Vec4& c : bounce->thisMesh->data.colors) EXPECT_EQ(c, bounce->targetColor);
}

}  // namespace
}  // namespace sortie::test
