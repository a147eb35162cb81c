// The helicopter's flight model and keys on a real physics world.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "src/scenery/helicopter_controller.h"
#include "src/scenery/register_scenery.h"
#include "src/scenery/ui_game_controller.h"

namespace sortie::test {
namespace {

// Flies a box-shaped helicopter over a flat floor in a real physics world and compares engine
// force, rotor speeds, sound pitch, input and height with values worked out by hand. The fixture
// builds the craft and connects its parts; tests then set the force or hold keys and advance the
// world in steps of this length, 50 to a second. Durations in the tests are therefore step counts
// times 0.02 s. The yaw formula is checked separately, without a world.
constexpr float kDt = 0.02f;

class HelicopterTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneryTypes();
        world.MakeCurrent();
        GameObject* floor = world.CreateObject("Floor");
        // The floor is 1 high and centred at -0.5, so its top is at 0. The helicopter's box, also
        // 1 high and centred at 0.5, starts with its underside at that height.
        floor->transform().SetPosition(Vec3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vec3(200, 1, 200);

        GameObject* go = world.CreateObject("Helicopter");
        go->transform().SetPosition(Vec3(0, 0.5f, 0));
        body = go->AddComponent<Rigidbody>();
        body->mass = 1000;
        body->drag = 0.6f;
        body->angularDrag = 1;
        go->AddComponent<BoxCollider>()->size = Vec3(2, 1, 4);
        panel = go->AddComponent<ControlPanel>();
        sound = go->AddComponent<AudioSource>();
        heli = go->AddComponent<HelicopterController>();
        heli->HelicopterModel = body;
        heli->ControlPanel = panel;
        heli->HelicopterSound = sound;
        // Loops over the addresses of the fixture's two pointers, so that each new rotor is stored
        // in its own member and can be connected below.
        for (auto* rotor : {&mainRotor, &tailRotor}) {
            GameObject* r = world.CreateObject("Rotor");
            r->transform().SetParent(&go->transform(), false);
            *rotor = r->AddComponent<HeliRotorController>();
        }
        heli->MainRotorController = mainRotor;
        heli->SubRotorController = tailRotor;
        // Passes the positions set above to the physics world before the first step.
        world.System<PhysicsSystem>().SyncTransforms();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    void Hold(KeyCode key, bool held) {
        auto& input = world.System<InputSystem>();
        held ? input.PressKey(key) : input.ReleaseKey(key);
    }

    // The fixed step equals the frame time used by Steps(), which keeps frames and physics steps
    // together. The world owns the objects; the pointers below only refer to them.
    World world{WorldConfig{.fixedDeltaTime = kDt, .seed = 3}};
    Rigidbody* body = nullptr;
    ControlPanel* panel = nullptr;
    AudioSource* sound = nullptr;
    HelicopterController* heli = nullptr;
    HeliRotorController *mainRotor = nullptr, *tailRotor = nullptr;
};

TEST_F(HelicopterTest, EngineForceDrivesRotorsAndSoundWithinTheirLimits) {
    struct Case {
        float force, mainSpeed, tailSpeed, pitch;
    };
    // The main rotor gets 80 times the force and the tail rotor 40 times, both up to 3000, and the
    // pitch is a fortieth of it, up to 1.2. For 48 that is 3840 cut to 3000, then 1920, and
    // exactly 1.2. The rows at 37.5 and 75 sit just where a rotor reaches its limit.
    const Case cases[] = {{10, 800, 400, 0.25f},      {37.5f, 3000, 1500, 0.9375f},
                          {48, 3000, 1920, 1.2f},      {75, 3000, 3000, 1.2f},
                          {200, 3000, 3000, 1.2f},     {0, 0, 0, 0}};
    for (const Case& c : cases) {
        heli->SetEngineForce(c.force);
        EXPECT_FLOAT_EQ(mainRotor->RotarSpeed(), c.mainSpeed) << c.force;
        EXPECT_FLOAT_EQ(tailRotor->RotarSpeed(), c.tailSpeed) << c.force;
        EXPECT_FLOAT_EQ(sound->pitch, c.pitch) << c.force;
    }
}

TEST_F(HelicopterTest, SpeedDownStopsAtZeroAndTheReadoutShowsIt) {
    GameObject* screen = world.CreateObject("Flight UI");
    auto* readout = world.CreateObject("Engine Value")->AddComponent<ui::Text>();
    auto* ui = screen->AddComponent<UIGameController>();
    ui->EngineForceView = readout;
    // Less than one step's change, so a subtraction without a floor would end below zero.
    heli->SetEngineForce(0.05f);
    Hold(KeyCode::C, true);
    Steps(1);
    EXPECT_EQ(heli->EngineForce(), 0.0f);
    EXPECT_EQ(readout->text, "Engine value [ 0 ] ");
    Hold(KeyCode::C, false);
    Hold(KeyCode::Space, true);
    Steps(50);  // one second at 50 steps a second adds 5
    EXPECT_NEAR(heli->EngineForce(), 5.0f, 1e-3f);
    // No step follows, so the readout has to change within the call itself.
    heli->SetEngineForce(7.8f);
    EXPECT_EQ(readout->text, "Engine value [ 7 ] ");  // truncated toward zero
}

TEST_F(HelicopterTest, DirectionKeysActOnlyAfterAContactEndsAndInputSettles) {
    Steps(5);  // lands on the floor: a contact begins
    ASSERT_TRUE(heli->IsOnGround);
    Hold(KeyCode::W, true);
    Hold(KeyCode::D, true);
    Steps(10);
    EXPECT_EQ(heli->hMove, Vec2(0));
    // The keys are released before lift-off, so the input measured in the air starts from zero.
    Hold(KeyCode::W, false);
    Hold(KeyCode::D, false);

    Hold(KeyCode::Space, true);
    // Climbs until 5 above the floor but gives up after 600 steps, 12 s, so a helicopter that
    // stays down fails the check below instead of looping forever.
    for (int i = 0; i < 600 && heli->transform().position().y < 5; ++i) Steps(1);
    ASSERT_FALSE(heli->IsOnGround) << "never lifted off";
    Hold(KeyCode::Space, false);
    Hold(KeyCode::W, true);
    Hold(KeyCode::D, true);
    Steps(25);  // half a second held: half the input
    EXPECT_NEAR(heli->hMove.y, 0.5f, 1e-4f);
    EXPECT_NEAR(heli->hMove.x, 0.5f, 1e-4f);
    // 55 steps at 1 per second would make 1.1, so this shows the input being held at 1.
    Steps(30);
    EXPECT_FLOAT_EQ(heli->hMove.y, 1.0f);

    Hold(KeyCode::W, false);
    Hold(KeyCode::D, false);
    Steps(50);  // back at 1 per second, ending within one step of zero
    EXPECT_LE(std::abs(heli->hMove.y), kDt + 1e-4f);
    EXPECT_LE(std::abs(heli->hMove.x), kDt + 1e-4f);
}

TEST_F(HelicopterTest, TheClimbLevelsOffWhereLiftEqualsGravity) {
    heli->EffectiveHeight = 60;
    heli->SetEngineForce(15);
    // 40 s of flight gives drag time to damp the climb before height and speed are checked.
    Steps(50 * 40);
    // Lift per unit of mass falls linearly from the force at height 0 to nothing at
    // EffectiveHeight. It equals gravity at 60 * (1 - 9.81 / 15), about 20.8, and the mass drops
    // out.
    const float level = heli->EffectiveHeight * (1 - 9.81f / 15);
    EXPECT_NEAR(body->transform().position().y, level, 0.5f);
    EXPECT_NEAR(body->velocity().y, 0, 0.05f);
}

TEST(HelicopterYaw, BankingAtSpeedTurnsLess) {
    struct Case {
        Vec2 move;
        float target;
    };
    // Full forward input halves the turn from 3 to 1.5, while half forward or full backward leaves
    // it at 3. The sign follows the sideways input, and without any the target is 0.
    const Case cases[] = {{{1, 0}, 3}, {{1, 1}, 1.5f}, {{1, 0.5f}, 3}, {{-1, 0}, -3},
                          {{1, -1}, 3}, {{0, 1}, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(HelicopterController::YawTarget(c.move, 3, 1.5f), c.target)
            << c.move.x << "," << c.move.y;
}

}  // namespace
}  // namespace sortie::test
