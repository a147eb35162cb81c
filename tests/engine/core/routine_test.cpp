// Timed routines: waits in game time, pausing at time scale 0, stopping rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"

namespace sortie {
namespace {

// Holds routines whose progress can be read from outside. Counter counts before it waits, so
// starting it already adds a step; Fixed waits first, so its count equals the number of resumes.
// Both loop without end and have to be stopped from outside.
struct Ticker : Behaviour {
    std::vector<double> marks;
    int steps = 0;
    Routine Every(float seconds, int count) {
        for (int i = 0; i < count; ++i) {
            co_await Wait(seconds);
            // Records the game time of the resume, not of the call that began the wait.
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

// Fifty of these frames make one second of game time at scale 1.
constexpr float kDt = 0.02f;

TEST(Routines, RunToFirstWaitInsideStart) {
    World world;
    auto* t = world.CreateObject("a")->AddComponent<Ticker>();
    t->StartRoutine(t->Counter());
    // StartRoutine runs the body at once, up to its first co_await; the next frame resumes it
    // there.
    EXPECT_EQ(t->steps, 1);
    world.Frame(kDt);
    EXPECT_EQ(t->steps, 2);
}

TEST(Routines, WaitCountsScaledGameTimeAndPausesAtScaleZero) {
    World world;
    auto* t = world.CreateObject("a")->AddComponent<Ticker>();
    t->StartRoutine(t->Every(1.0f, 2));
    // 49 frames reach only 0.98 seconds, so the wait is still open; the 50th frame completes it.
    for (int i = 0; i < 49; ++i) world.Frame(kDt);
    EXPECT_TRUE(t->marks.empty());
    world.Frame(kDt);
    ASSERT_EQ(t->marks.size(), 1u);
    EXPECT_NEAR(t->marks[0], 1.0, 1e-4);
    world.time().timeScale = 0;
    // At scale 0 the wait makes no progress however many frames pass, while unscaled time grows
    // from 1 to 1 + 200 * 0.02 = 5 seconds.
    for (int i = 0; i < 200; ++i) world.Frame(kDt);
    EXPECT_EQ(t->marks.size(), 1u);
    EXPECT_NEAR(world.time().unscaledTime, 5.0, 1e-3);
    world.time().timeScale = 1;
    // The second wait began at 1 second of game time, so it needs one more full second, again 50
    // frames.
    for (int i = 0; i < 50; ++i) world.Frame(kDt);
    EXPECT_EQ(t->marks.size(), 2u);
}

TEST(Routines, StopOnDisableDeactivateDestroyAndStopAll) {
    struct Case {
        const char* name;
        void (*stop)(World&, Ticker&);
    };
    // Lambdas without captures convert to plain function pointers, which is what lets the loop
    // below compare c.stop with an entry of this table.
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
        // Reading steps right after the stop relies on Destroy leaving the component in memory
        // until a later point; only the Ref check after the frame tells whether t may still be
        // used.
        const int before = t->steps;
        Ref<Ticker> ref(t);
        world.Frame(kDt);
        if (ref) {
            EXPECT_EQ(t->steps, before) << c.name;
            // Switching things back on makes sense for the first three cases only. The index 3 has
            // to keep pointing at the destroy entry if the table changes.
            if (c.stop != cases[3].stop) {
                t->gameObject().SetActive(true);
                t->SetEnabled(true);
                world.Frame(kDt);
                EXPECT_EQ(t->steps, before) << c.name << ": a stopped routine stays stopped";
            }
        }
        // Stands outside the check on ref, so the destroy case must leave no routine behind
        // either.
        EXPECT_EQ(world.routines().running(), 0u) << c.name;
    }
}

TEST(Routines, StopAllLeavesRoutinesStartedOnOtherComponents) {
    World world;
    auto* a = world.CreateObject("a")->AddComponent<Ticker>();
    auto* b = world.CreateObject("b")->AddComponent<Ticker>();
    // The routine is b's because StartRoutine was called on b. It counts 1 at the start and 2
    // after the frame; had a's stop reached it, it would stay at 1.
    b->StartRoutine(b->Counter());  // a routine of b's, started by a caller
    a->StopAllRoutines();
    world.Frame(kDt);
    EXPECT_EQ(b->steps, 2);
}

TEST(Routines, NamedStartAndStop) {
    World world;
    auto* t = world.CreateObject("a")->AddComponent<Ticker>();
    // A function is registered, not a routine, because each start by name needs a new coroutine.
    // The two starts run side by side and count one step each.
    t->RegisterRoutine("Count", [t] { return t->Counter(); });
    t->StartRoutine("Count");
    t->StartRoutine("Count");
    EXPECT_EQ(t->steps, 2);
    // One stop ends both routines of that name: if either survived, the frame would raise steps to
    // 3.
    t->StopRoutine("Count");
    world.Frame(kDt);
    EXPECT_EQ(t->steps, 2);
    // An unknown name starts nothing and gives the id 0.
    EXPECT_EQ(t->StartRoutine("Missing"), 0u);
}

TEST(Routines, FixedWaitsResumeOncePerPhysicsStep) {
    World world(WorldConfig{.fixedDeltaTime = 0.02f});
    auto* t = world.CreateObject("a")->AddComponent<Ticker>();
    t->StartRoutine(t->Fixed());
    world.Frame(0.1f);  // five physics steps
    EXPECT_EQ(t->steps, 5);
}

// Starts one kind of wait from Update or Start and counts how often the routine went past it.
struct Waiter : Behaviour {
    // Makes a new awaiter for each pass of the loop, so one routine body can try out any kind of
    // wait.
    std::function<detail::WaitAwaiter()> wait;
    bool fromStart = false;
    int passes = 0;
    Routine Loop() {
        for (;;) {
            co_await wait();
            ++passes;
        }
    }
    void Start() override {
        if (fromStart) StartRoutine(Loop());
    }
    void Update() override {
        // Update runs every frame, so the flag keeps it from starting a second loop, which would
        // double the passes.
        if (!fromStart && !started) StartRoutine(Loop());
        started = true;
    }
    bool started = false;
};

TEST(Routines, EveryWaitYieldsToALaterFrame) {
    struct Case {
        const char* name;
        std::function<detail::WaitAwaiter()> wait;
        bool scaled;  // does not end at time scale 0
    };
    const Case cases[] = {
        {"Wait(0)", [] { return Wait(0); }, true},
        {"Wait(-1)", [] { return Wait(-1); }, true},
        {"WaitRealtime(0)", [] { return WaitRealtime(0); }, false},
        {"NextFrame", [] { return NextFrame(); }, false},
        {"WaitUntil(true)", [] { return WaitUntil([] { return true; }); }, false},
        {"WaitWhile(false)", [] { return WaitWhile([] { return false; }); }, false},
    };
    for (const Case& c : cases)
        for (bool fromStart : {false, true})
            for (float scale : {1.0f, 0.0f}) {
                SCOPED_TRACE(std::string(c.name) + (fromStart ? " from Start" : " from Update") +
                             " at time scale " + std::to_string(scale));
                World world;
                world.time().timeScale = scale;
                auto* w = world.CreateObject("a")->AddComponent<Waiter>();
                // Both fields must be set before the first frame, because Start and Update read
                // them there.
                w->wait = c.wait;
                w->fromStart = fromStart;
                world.Frame(kDt);
                // A wait holds until a later frame even if its condition is already met. Otherwise
                // the endless loop in Waiter would spin inside this one frame and never give
                // control back.
                EXPECT_EQ(w->passes, 0);
                world.Frame(kDt);
                // From the second frame on each wait passes once a frame, giving 1 and then 2. The
                // scaled waits stay at 0 while time stands still, even with a length of zero or
                // less.
                EXPECT_EQ(w->passes, c.scaled && scale == 0 ? 0 : 1);
                world.Frame(kDt);
                EXPECT_EQ(w->passes, c.scaled && scale == 0 ? 0 : 2);
            }
}

TEST(Routines, FixedWaitFromInsideAStepResumesAfterTheNextStep) {
    struct FixedStarter : Behaviour {
        int resumedAtStep = -1;
        bool begun = false;
        Routine AfterStep() {
            co_await WaitFixed();
            resumedAtStep = int(world().time().fixedStepCount);
        }
        void FixedUpdate() override {
            if (!begun) StartRoutine(AfterStep());
            begun = true;
        }
    };
    World world(WorldConfig{.fixedDeltaTime = 0.02f});
    auto* s = world.CreateObject("a")->AddComponent<FixedStarter>();
    world.Frame(0.1f);  // steps 1..5; the wait begins in step 1
    // Resuming at the end of the step that began the wait would give 1, and waiting for the next
    // frame would leave -1.
    EXPECT_EQ(s->resumedAtStep, 2);
}

// A component whose member routine another component runs.
struct Author : Behaviour {
    int value = 0;
    Routine Touch() {
        for (;;) {
            co_await NextFrame();
            ++value;  // freed memory if this ran after the author's destruction
        }
    }
};

// The coroutine keeps only a reference to the author, which does not keep it alive. The routine
// therefore has to end with the author although it is no member of it.
Routine TouchFree(Author& author) {
    for (;;) {
        co_await NextFrame();
        ++author.value;
    }
}

TEST(Routines, RoutineStopsWithTheComponentItBelongsTo) {
    struct Case {
        const char* name;
        void (*end)(World&, Author&);
    };
    const Case cases[] = {
        {"destroy the object", [](World& w, Author& a) { w.Destroy(&a.gameObject()); }},
        {"destroy the component", [](World& w, Author& a) { w.Destroy(&a); }},
        {"destroy at once", [](World& w, Author& a) { w.DestroyImmediate(&a.gameObject()); }},
    };
    for (const Case& c : cases)
        for (bool member : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (member ? ", member routine" : ", free routine"));
            World world;
            auto* author = world.CreateObject("author")->AddComponent<Author>();
            // The runner sits on an object of its own and outlives the author, so only the
            // author's end can be what stops the routine.
            auto* runner = world.CreateObject("runner")->AddComponent<Ticker>();
            const RoutineId id =
                runner->StartRoutine(member ? author->Touch() : TouchFree(*author));
            world.Frame(kDt);
            EXPECT_EQ(author->value, 1);
            c.end(world, *author);
            // Checked before another frame runs: the routine ends with the destroy call itself,
            // also where the object goes later.
            EXPECT_FALSE(runner->IsRoutineRunning(id));
            // A routine that survived would write to the destroyed author in these frames.
            for (int i = 0; i < 3; ++i) world.Frame(kDt);
            EXPECT_EQ(world.routines().running(), 0u);
        }
    // Disabling the author is not an end: the routine runs on its runner.
    World world;
    auto* author = world.CreateObject("author")->AddComponent<Author>();
    auto* runner = world.CreateObject("runner")->AddComponent<Ticker>();
    runner->StartRoutine(author->Touch());
    // Disabling the component that started a routine stops it, as tested above; disabling the one
    // whose member it is does not.
    author->SetEnabled(false);
    world.Frame(kDt);
    EXPECT_EQ(author->value, 1);
}

}  // namespace
}  // namespace sortie
