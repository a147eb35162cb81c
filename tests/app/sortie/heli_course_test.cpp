// The helicopter course "Main" played through the real input path: a pilot that only presses
// and releases the control keys flies from the start pad through every checkpoint in order.
#include <cmath>

#include "engine/input/key_code.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/scenery/checkpoint_controller.h"
#include "src/scenery/helicopter_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie::test {
namespace {

// Time advanced by every frame of the flight; Pilot sets its keys anew before each one.
constexpr float kStep = 0.02f;  // one physics step a frame

class HeliCourseTest : public ProvingGroundTest {
protected:
    void LoadCourse() {
        AppConfig config;
        config.headless = true;
        ASSERT_TRUE(GameSetUp().onWorldCreated(world, config));
        // Set only once the game's set-up has succeeded, so TearDown shuts down nothing that was
        // never started.
        created = true;
        ASSERT_TRUE(world.System<SceneManager>().LoadScene("Main"));
        heli = world.FindObjectOfType<HelicopterController>();
        course = world.FindObjectOfType<CheckpointController>();
        ASSERT_NE(heli, nullptr);
        ASSERT_NE(course, nullptr);
    }
    void TearDown() override {
        if (created) GameSetUp().onShutdown(world);
    }
    // Pilot calls this for every key in every frame, so a key whose condition no longer holds is
    // let go by the next frame.
    void Hold(KeyCode key, bool held) {
        InputSystem& input = world.System<InputSystem>();
        if (held)
            input.PressKey(key);
        else
            input.ReleaseKey(key);
    }

    // One frame of a simple pilot: climb or sink toward the open checkpoint's height, turn
    // toward it, and fly forward once it is ahead.
    void Pilot() {
        // With no open checkpoint the goal is the helicopter's own position: the height error and
        // the distance are zero, and the wanted speed drops to its lower limit of 3.
        Checkpoint* target = course->CurrentCheckpoint();
        Rigidbody& body = *heli->HelicopterModel;
        const Vec3 p = body.transform().position();
        const Vec3 goal = target ? target->transform().position() : p;
        const float h = p.y, vy = body.velocity().y;
        // Engine force that balances gravity, as lift fades with height: at half of
        // EffectiveHeight it is 9.81 / 0.5 = 19.62. The floor of 0.2 keeps the divisor positive at
        // and above EffectiveHeight.
        const float hover = 9.81f / std::max(0.2f, 1 - h / heli->EffectiveHeight);
        // The height error asks for force and the climb rate takes it away, which damps overshoot.
        // At 10 m below the goal the error adds 6, and a climb of 4 m/s cancels it.
        const float want = hover + 0.6f * (goal.y - h) - 1.5f * vy;
        // Between want - 0.1 and want + 0.12 neither key is held, and the two can never be held
        // together.
        Hold(KeyCode::Space, heli->EngineForce() < want - 0.1f);
        Hold(KeyCode::C, heli->EngineForce() > want + 0.12f);

        // Heading and bearing are flattened to the ground plane, so the nose's pitch and the
        // height difference don't enter the yaw error.
        Vec3 forward = body.transform().forward();
        forward.y = 0;
        Vec3 to = goal - p;
        to.y = 0;
        const float yawError = mathx::SignedAngle(forward, to, vec3::up);
        // This is world height, not clearance over the ground. Below it only the climb and sink
        // keys work.
        const bool airborne = h > 3;
        Hold(KeyCode::E, airborne && yawError > 4);
        Hold(KeyCode::Q, airborne && yawError < -4);
        // Banking turns only on long legs: near a gate it would swing the helicopter around it.
        const bool farOff = glm::length(to) > 60;
        Hold(KeyCode::D, airborne && farOff && yawError > 12);
        Hold(KeyCode::A, airborne && farOff && yawError < -12);
        Vec3 velocity = body.velocity();
        velocity.y = 0;
        const float speed = glm::length(velocity);
        // Wanted speed is a fifth of the remaining distance: 50 m gives 10, 70 m or more gives 14,
        // and 15 m or less gives 3, so the helicopter slows into each gate.
        const float wanted = mathx::Clamp(glm::length(to) * 0.2f, 3, 14);
        const bool aligned = std::abs(yawError) < 20 && std::abs(goal.y - h) < 8;
        Hold(KeyCode::W, airborne && aligned && speed < wanted);
        // Between wanted and wanted + 2 an aligned helicopter coasts with neither key. Off its
        // line it brakes down to 4, so that it turns toward the gate rather than flying wide.
        Hold(KeyCode::S, airborne && (speed > wanted + 2 || (!aligned && speed > 4)));
        world.Frame(kStep);
    }

    World world{WorldConfig{.seed = 1}};
    HelicopterController* heli = nullptr;
    CheckpointController* course = nullptr;
    bool created = false;
};

TEST_F(HeliCourseTest, EveryCheckpointHasClearAirBelow) {
    LoadCourse();
    for (const Ref<Checkpoint>& c : course->CheckpointsList) {
        ASSERT_TRUE(c);
        const Vec3 p = c->transform().position();
        RaycastHit hit;
        // Triggers are ignored, so only solid colliders count as ground; finding none within 200 m
        // fails the test as well.
        const bool ground = Physics::Raycast(p, vec3::down, hit, 200, ~0, QueryTriggerInteraction::Ignore);
        ASSERT_TRUE(ground) << c->gameObject().name();
        EXPECT_GT(hit.distance, 8.0f) << c->gameObject().name();
    }
}

TEST_F(HeliCourseTest, APilotOnTheKeysFliesTheWholeCourse) {
    LoadCourse();
    const int count = static_cast<int>(course->CheckpointsList.size());
    ASSERT_GE(count, 11);
    Transform* finish = course->transform().GetChild(CheckpointController::kFinishChild);
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(finish->gameObject().activeSelf());
    // The limit is 15000 frames of 0.02 s, or 300 s of game time, so a pilot that gets stuck fails
    // the test instead of hanging it.
    for (int frame = 0; frame < 15000 && !course->finished(); ++frame) Pilot();
    EXPECT_TRUE(course->finished()) << "reached checkpoint " << course->CheckpointId();
    // After the last gate the id equals the list's size, one past the last index.
    EXPECT_EQ(course->CheckpointId(), count);
    EXPECT_TRUE(finish->gameObject().activeSelf());
    EXPECT_FALSE(course->Arrow->gameObject().activeSelf());
}

}  // namespace
}  // namespace sortie::test
