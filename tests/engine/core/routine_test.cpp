// Timed routines: waits in game time, pausing at time scale 0, stopping rules.
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace sortie {
namespace {

struct Ticker : Behaviour {
    std::vector<double> marks;
    int steps = 0;
    Routine Every(float seconds, int count) {
        for (int i = 0; i < count; ++i) {
            co_await Wait(seconds);
            marks.push_back(world().time().time);
        }
    }
    Routine Counter() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
    Routine Fixed() {
        for (;;) {
            co_await WaitFixed();
            ++steps;
        }
    }
};

constexpr float kDt = 0.02f;

TEST(Routines, RunToFirstWaitInsideStart) {
    World world;
    auto* t = world.CreateObject("a")->AddComponent<Ticker>();
    t->StartRoutine(t->Counter());
    EXPECT_EQ(t->steps, 1);
    world.Frame(kDt);
    EXPECT_EQ(t->steps, 2);
}

TEST(Routines, WaitCountsScaledGameTimeAndPausesAtScaleZero) {
    World world;
    auto* t = world.CreateObject("a")->AddComponent<Ticker>();
    t->StartRoutine(t->Every(1.0f, 2));
    for (int i = 0; i < 49; ++i) world.Frame(kDt);
    EXPECT_TRUE(t->marks.empty());
    world.Frame(kDt);
    ASSERT_EQ(t->marks.size(), 1u);
    EXPECT_NEAR(t->marks[0], 1.0, 1e-4);
    world.time().timeScale = 0;
    for (int i = 0; i < 200; ++i) world.Frame(kDt);
    EXPECT_EQ(t->marks.size(), 1u);
    EXPECT_NEAR(world.time().unscaledTime, 5.0, 1e-3);
    world.time().timeScale = 1;
    for (int i = 0; i < 50; ++i) world.Frame(kDt);
    EXPECT_EQ(t->marks.size(), 2u);
}

TEST(Routines, StopOnDisableDeactivateDestroyAndStopAll) {
    struct Case {
        const char* name;
        void (*stop)(World&, Ticker&);
    };
    const Case cases[] = {
        {"disable", [](World&, Ticker& t) { t.SetEnabled(false); }},
        {"deactivate", [](World&, Ticker& t) { t.gameObject().SetActive(false); }},
        {"stop all", [](World&, Ticker& t) { t.StopAllRoutines(); }},
        {"destroy", [](World& w, Ticker& t) { w.Destroy(&t.gameObject()); }},
    };
    for (const Case& c : cases) {
        World world;
        auto* t = world.CreateObject("a")->AddComponent<Ticker>();
        t->StartRoutine(t->Counter());
        world.Frame(kDt);
        c.stop(world, *t);
        const int before = t->steps;
        Ref<Ticker> ref(t);
        world.Frame(kDt);
        if (ref) {
            EXPECT_EQ(t->steps, before) << c.name;
            if (c.stop != cases[3].stop) {
                t->gameObject().SetActive(true);
                t->SetEnabled(true);
                world.Frame(kDt);
                EXPECT_EQ(t->steps, before) << c.name << ": a stopped routine stays stopped";
            }
        }
        EXPECT_EQ(world.routines().running(), 0u) << c.name;
    }
}

TEST(Routines, StopAllLeavesRoutinesStartedOnOtherComponents) {
    World world;
    auto* a = world.CreateObject("a")->AddComponent<Ticker>();
    auto* b = world.CreateObject("b")->AddComponent<Ticker>();
    b->StartRoutine(b->Counter());  // a routine of b's, started by a caller
    a->StopAllRoutines();
    world.Frame(kDt);
    EXPECT_EQ(b->steps, 2);
}

TEST(Routines, NamedStartAndStop) {
    World world;
    auto* t = world.CreateObject("a")->AddComponent<Ticker>();
    t->RegisterRoutine("Count", [t] { return t->Counter(); });
    t->StartRoutine("Count");
    t->StartRoutine("Count");
    EXPECT_EQ(t->steps, 2);
    t->StopRoutine("Count");
    world.Frame(kDt);
    EXPECT_EQ(t->steps, 2);
    EXPECT_EQ(t->StartRoutine("Missing"), 0u);
}

TEST(Routines, FixedWaitsResumeOncePerPhysicsStep) {
    World world(WorldConfig{.fixedDeltaTime = 0.02f});
    auto* t = world.CreateObject("a")->AddComponent<Ticker>();
    t->StartRoutine(t->Fixed());
    world.Frame(0.1f);  // five physics steps
    EXPECT_EQ(t->steps, 5);
}

}  // namespace
}  // namespace sortie
