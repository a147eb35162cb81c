// The frame: phase order, fixed steps, time scale, deterministic random.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sortie {
namespace {

// Counts steps and updates, and keeps the two time readings seen inside FixedUpdate, where both
// must give the fixed step and not the frame's length.
struct StepCounter : Behaviour {
    int fixed = 0, updates = 0;
    float fixedDelta = 0, fixedDeltaField = 0;
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = world().time().delta();
        fixedDeltaField = world().time().deltaTime;
    }
    void Update() override { ++updates; }
};

// Notes the order in which the world calls a system's phases.
struct RecordingSystem : WorldSystem {
    explicit RecordingSystem(World&) {}
    std::vector<std::string> calls;
    void PollInput(World&) override { calls.push_back("input"); }
    void FixedStep(World&, float) override { calls.push_back("step"); }
    void AnimationPass(World&, float) override { calls.push_back("anim"); }
    void Render(World&) override { calls.push_back("render"); }
};

TEST(Frame, FixedStepsFollowScaledTime) {
    World world(WorldConfig{.fixedDeltaTime = 0.02f});
    auto* s = world.CreateObject("a")->AddComponent<StepCounter>();
    for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);  // one second
    // One second holds 50 steps of 0.02 s. The sum of sixty rounded frame times may fall just
    // short of or past the last step, hence the tolerance of one.
    EXPECT_NEAR(s->fixed, 50, 1);
    EXPECT_EQ(s->updates, 60);
    EXPECT_FLOAT_EQ(s->fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(s->fixedDeltaField, 0.02f);
    // Outside the fixed steps, deltaTime is the frame's own length again.
    EXPECT_FLOAT_EQ(world.time().deltaTime, 1.0f / 60.0f);
    world.time().timeScale = 0;
    const int before = s->fixed;
    for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_EQ(s->fixed, before);
    // Update still runs once a frame with time stopped: 60 and 60 more.
    EXPECT_EQ(s->updates, 120);
}

// Starts a half-second wait inside the first fixed step and notes when it ends.
struct HalfSecondFromFixed : Behaviour {
    // Game time starts at 0, so -1 marks a moment not reached yet.
    double startedAt = -1, endedAt = -1;
    Routine Half() {
        startedAt = world().time().time;
        co_await Wait(0.5f);
        endedAt = world().time().time;
    }
    void FixedUpdate() override {
        // The routine sets startedAt, which keeps later steps from starting another.
        if (startedAt < 0) StartRoutine(Half());
    }
};

TEST(Frame, HitchKeepsGameTimeAndPhysicsTimeTogether) {
    World world(WorldConfig{.fixedDeltaTime = 0.02f, .maxFixedStepsPerFrame = 8});
    auto* s = world.CreateObject("a")->AddComponent<StepCounter>();
    auto* half = world.CreateObject("b")->AddComponent<HalfSecondFromFixed>();
    // A full second would need 50 steps, but the limit is 8, and 8 times 0.02 s is 0.16 s. Game
    // time drops the rest too, so the two clocks stay together.
    world.Frame(1.0f);  // the physics runs 8 steps: the frame counts as 0.16 s
    EXPECT_EQ(s->fixed, 8);
    EXPECT_NEAR(world.time().deltaTime, 0.16f, 1e-6);
    EXPECT_NEAR(world.time().time, world.time().fixedTime, 1e-6);
    for (int i = 0; i < 600; ++i) {
        // Uneven frames, none near the limit of 8 steps: 0.05 s is two and a half steps.
        world.Frame(i % 7 == 0 ? 0.05f : 1.0f / 60.0f);
        const double lag = world.time().time - world.time().fixedTime;
        // Physics may trail game time by less than one step and must not run ahead of it.
        ASSERT_GT(lag, -1e-6) << "frame " << i;
        ASSERT_LT(lag, 0.02) << "frame " << i;
    }
    ASSERT_GE(half->endedAt, 0);
    EXPECT_GE(half->endedAt - half->startedAt, 0.5 - 1e-6);
    // The wait can end late by at most one frame, and the longest frame here is 0.05 s.
    EXPECT_LT(half->endedAt - half->startedAt, 0.5 + 0.05);
}

TEST(Frame, SystemsRunInPhaseOrder) {
    World world;
    // Asking for the system creates it, so this has to come before the frame it records.
    auto& sys = world.System<RecordingSystem>();
    world.Frame(0.02f);
    EXPECT_EQ(sys.calls, (std::vector<std::string>{"input", "step", "anim", "render"}));
    EXPECT_EQ(&world.System<RecordingSystem>(), &sys);
}

TEST(Frame, BadFrameTimesCountAsNone) {
    World world;
    world.Frame(-1.0f);
    world.Frame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(world.time().time, 0.0);
    // Both frames are counted although they add no time.
    EXPECT_EQ(world.time().frameCount, 2);
}

TEST(RandomSource, SeededRangesAndBounds) {
    Random a(7), b(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.Range(0, 3);
        EXPECT_EQ(x, b.Range(0, 3));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 3);  // upper bound excluded
        sawLow |= x == 0;
        const float f = a.Range(-1.0f, 1.0f);
        // The result is not needed, but b must make the same draws as a, or the integer comparison
        // in the next pass would go out of step.
        b.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    // An empty range gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(LogText, RichTextTagsBecomeColoursOrVanish) {
    const std::string s = "(Weapon) <color=yellow>Missing component</color> [MuzzleFlash].";
    EXPECT_EQ(Log::RenderRichText(s, false), "(Weapon) Missing component [MuzzleFlash].");
    // Escape code 33 sets yellow text on a terminal.
    EXPECT_NE(Log::RenderRichText(s, true).find("\033[33m"), std::string::npos);
    LogCapture cap;
    Log::Warning(s);
    // The capture sees the message as it was passed in, with its tags.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "<color=yellow>"), 1);
}

}  // namespace
}  // namespace sortie
