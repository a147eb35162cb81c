// Lifecycle order, activation cascades, enable/disable, and execution order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sortie {
namespace {

// One record shared by all behaviours in this file, so calls of different objects can be compared
// in order. Tests clear it wherever they want to look at a single stage.
std::vector<std::string> gCalls;

// Logs each lifecycle callback under its id, which is "?" until someone sets it.
struct Probe : Behaviour {
    std::string id = "?";
    void Awake() override { gCalls.push_back(id + ".Awake"); }
    void OnEnable() override { gCalls.push_back(id + ".OnEnable"); }
    void Start() override { gCalls.push_back(id + ".Start"); }
    void Update() override { gCalls.push_back(id + ".Update"); }
    void LateUpdate() override { gCalls.push_back(id + ".LateUpdate"); }
    void FixedUpdate() override { gCalls.push_back(id + ".FixedUpdate"); }
    void OnDisable() override { gCalls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(id + ".OnDestroy"); }
};

// Sets the id only after AddComponent has returned. On an active object outside a batch, Awake and
// OnEnable have run by then and are logged under "?".
Probe* AddProbe(GameObject* go, std::string id) {
    auto* p = go->AddComponent<Probe>();
    p->id = std::move(id);
    return p;
}

class Lifecycle : public ::testing::Test {
protected:
    // The record outlives each test, so entries from the one before must go.
    void SetUp() override { gCalls.clear(); }
    World world{WorldConfig{.fixedDeltaTime = 0.02f}};
};

TEST_F(Lifecycle, CreatedActiveRunsAwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    GameObject* go = world.CreateObject("a");
    go->AddComponent<Probe>();  // id "?" at Awake time: Awake runs inside AddComponent
    EXPECT_EQ(gCalls, (std::vector<std::string>{"?.Awake", "?.OnEnable"}));
    gCalls.clear();
    // A frame of 0.02 s holds exactly one physics step, hence a single FixedUpdate, which comes
    // after Start.
    world.Frame(0.02f);
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"?.Start", "?.FixedUpdate", "?.Update", "?.LateUpdate"}));
}

TEST_F(Lifecycle, DeactivatingParentCascadesAndReactivatingDoesNotAwakeAgain) {
    GameObject* parent = world.CreateObject("p");
    GameObject* child = world.CreateObject("c", &parent->transform());
    AddProbe(parent, "p");
    AddProbe(child, "c");
    gCalls.clear();
    parent->SetActive(false);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    // The child keeps its own active flag. Only its effective state, which takes the parent into
    // account, changes.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    gCalls.clear();
    // While inactive, neither object gets Start or any other frame callback.
    world.Frame(0.02f);
    EXPECT_TRUE(gCalls.empty());
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(Lifecycle, InactiveObjectAwakesOnlyWhenActivated) {
    GameObject* go = world.CreateObject("a");
    go->SetActive(false);
    AddProbe(go, "a");
    // On an inactive object Awake is held back, so the id is already set when it runs and the
    // entries below read "a".
    EXPECT_TRUE(gCalls.empty());
    go->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButGetsNoEnableOrUpdate) {
    GameObject* go = world.CreateObject("a");
    // The batch holds Awake and OnEnable back until it ends. Without it, AddComponent would enable
    // the Probe before SetEnabled(false) could be called.
    world.BeginActivationBatch();
    Probe* p = AddProbe(go, "a");
    p->SetEnabled(false);
    world.EndActivationBatch();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake"}));
    gCalls.clear();
    world.Frame(0.02f);
    EXPECT_TRUE(gCalls.empty());
    p->SetEnabled(true);
    world.Frame(0.02f);
    EXPECT_EQ(gCalls.front(), "a.OnEnable");
    // The first enabling also brings the Start that the disabled frame above left out.
    EXPECT_EQ(gCalls[1], "a.Start");
}

TEST_F(Lifecycle, BatchGivesEveryoneAwakeAndEnableBeforeAnyStart) {
    world.BeginActivationBatch();
    AddProbe(world.CreateObject("a"), "a");
    AddProbe(world.CreateObject("b"), "b");
    EXPECT_TRUE(gCalls.empty());
    world.EndActivationBatch();
    world.Frame(0.0f);  // no physics step in a zero-length frame
    // Awake and OnEnable go object by object, while Start, Update and LateUpdate each finish for
    // all objects before the next phase begins.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                                "a.Start", "b.Start", "a.Update", "b.Update",
                                                "a.LateUpdate", "b.LateUpdate"}));
}

struct Early : Behaviour {
    void Update() override { gCalls.push_back("early"); }
};
struct Late : Behaviour {
    void Update() override { gCalls.push_back("late"); }
};

TEST_F(Lifecycle, ExecutionOrderBeatsCreationOrder) {
    // Lower numbers run first. Late is created first, so creation order alone would give the
    // opposite result.
    TypeRegistry::Global().Register<Early>("Early", -100);
    TypeRegistry::Global().Register<Late>("Late", 100);
    world.CreateObject("x")->AddComponent<Late>();
    world.CreateObject("y")->AddComponent<Early>();
    world.Frame(0.0f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"early", "late"}));
}

// Changes its own object's component list while the world is running Update.
struct SelfRemover : Behaviour {
    int updates = 0;
    void Update() override {
        ++updates;
        // Adding and removing components from inside a callback.
        gameObject().AddComponent<Probe>()->id = "added";
        // The request is deferred, so this component stays alive until the frame ends and its
        // callback can finish.
        world().Destroy(this);
    }
};

TEST_F(Lifecycle, AddAndRemoveComponentsInsideOwnCallback) {
    GameObject* go = world.CreateObject("a");
    auto* r = go->AddComponent<SelfRemover>();
    Ref<SelfRemover> ref(r);
    world.Frame(0.0f);
    EXPECT_FALSE(ref);  // destroyed at the end of the frame
    EXPECT_NE(go->GetComponent<Probe>(), nullptr);
    gCalls.clear();
    // SelfRemover is gone by now, so only the Probe it added reports, beginning with Start.
    world.Frame(0.0f);
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"added.Start", "added.Update", "added.LateUpdate"}));
}

TEST_F(Lifecycle, FindersSeeActiveObjectsOnly) {
    GameObject* a = world.CreateObject("Alpha");
    a->SetTag("Player");
    AddProbe(a, "a");
    GameObject* b = world.CreateObject("Beta", &a->transform());
    AddProbe(b, "b");
    // A slash in the path leads from parent to child, while a plain name, as used below, is looked
    // up on its own.
    EXPECT_EQ(world.Find("Alpha/Beta"), b);
    EXPECT_EQ(world.FindWithTag("Player"), a);
    EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 2u);
    b->SetActive(false);
    EXPECT_EQ(world.Find("Beta"), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 1u);
    // Passing true takes in inactive objects as well, here and in GetComponentsInChildren.
    EXPECT_EQ(world.FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(a->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(a->GetComponentsInChildren<Probe>(true).size(), 2u);
}

// Spawns a Probe "s" from Update or from a routine, once.
struct Spawner : Behaviour {
    bool fromRoutine = false;
    Routine SpawnNextFrame() {
        // Start runs in the first frame and the wait ends in the second, the same frame in which
        // the Update variant spawns.
        co_await NextFrame();
        AddProbe(world().CreateObject("spawned"), "s");
    }
    void Start() override {
        if (fromRoutine) StartRoutine(SpawnNextFrame());
    }
    void Update() override {
        // Matches one frame only, so the Probe is spawned once.
        if (!fromRoutine && world().time().frameCount == 2)
            AddProbe(world().CreateObject("spawned"), "s");
    }
};

TEST_F(Lifecycle, SpawnDuringTheFrameGetsStartBeforeAnyOtherPhase) {
    for (bool fromRoutine : {false, true}) {
        SCOPED_TRACE(fromRoutine ? "from a routine" : "from Update");
        // A fresh world for each pass, because Spawner relies on the frame count starting over.
        World w{WorldConfig{.fixedDeltaTime = 0.02f}};
        w.CreateObject("spawner")->AddComponent<Spawner>()->fromRoutine = fromRoutine;
        w.Frame(0.02f);
        gCalls.clear();
        w.Frame(0.02f);  // the spawn happens in this frame
        // AddProbe sets the id after these two calls, hence "?". No Start, Update or LateUpdate
        // may follow in the frame of the spawn.
        EXPECT_EQ(gCalls, (std::vector<std::string>{"?.Awake", "?.OnEnable"}));
        gCalls.clear();
        w.Frame(0.02f);
        // The first full frame begins with Start, ahead of the physics step.
        EXPECT_EQ(gCalls, (std::vector<std::string>{"s.Start", "s.FixedUpdate", "s.Update",
                                                    "s.LateUpdate"}));
    }
}

// Destroys `target` from its phase (FixedUpdate or Update); runs before Probes.
struct Destroyer : Behaviour {
    // The handle still answers until the end of the frame, so in a frame of several physics steps
    // the request is repeated. The expected list still has each callback once.
    Ref<GameObject> target;
    bool inFixed = false;
    void FixedUpdate() override {
        if (inFixed && target) world().Destroy(target.get());
    }
    void Update() override {
        if (!inFixed && target) world().Destroy(target.get());
    }
};

struct Counting : Behaviour {
    // Endless by design: it stops only when something outside ends it, as destroying its object
    // does in the next test.
    Routine Count() {
        for (;;) {
            co_await NextFrame();
            gCalls.push_back("routine");
        }
    }
    void Start() override { StartRoutine(Count()); }
};

TEST_F(Lifecycle, DestroyRequestEndsEveryPhaseAtOnceAndCallbacksComeAtTheEnd) {
    // At -50 the request comes before the Probes' callbacks of the same phase. Otherwise they
    // would log a call first.
    TypeRegistry::Global().Register<Destroyer>("Destroyer", -50);
    for (bool inFixed : {true, false}) {
        SCOPED_TRACE(inFixed ? "from FixedUpdate" : "from Update");
        World w{WorldConfig{.fixedDeltaTime = 0.02f}};
        GameObject* doomed = w.CreateObject("doomed");
        AddProbe(doomed, "d");
        doomed->AddComponent<Counting>();
        // A child of the doomed object, to show that the request reaches the whole tree.
        AddProbe(w.CreateObject("child", &doomed->transform()), "c");
        auto* destroyer = w.CreateObject("destroyer")->AddComponent<Destroyer>();
        destroyer->inFixed = inFixed;
        // With no target yet, this frame gets the Start calls done and the routine waiting, so
        // neither shows up in the record below.
        w.Frame(0.02f);
        destroyer->target = doomed;
        gCalls.clear();
        w.Frame(0.1f);  // five physics steps
        // After the request: no FixedUpdate of later steps, no Update, LateUpdate or routine
        // resume, for the object and its child alike; then the end-of-frame callbacks.
        std::vector<std::string> expected;
        // A request from Update comes after all five physics steps, so both Probes log each of
        // them. A request from FixedUpdate comes first in the first step, so they log none.
        for (int i = 0; i < 5 && !inFixed; ++i) {
            expected.push_back("d.FixedUpdate");
            expected.push_back("c.FixedUpdate");
        }
        for (const char* s : {"d.OnDisable", "c.OnDisable", "c.OnDestroy", "d.OnDestroy"})
            expected.push_back(s);
        EXPECT_EQ(gCalls, expected);
        // The routine is gone too and not merely left waiting.
        EXPECT_EQ(w.routines().running(), 0u);
        EXPECT_FALSE(destroyer->target);
    }
}

// Two types whose order a test changes after instances exist.
struct OrderedX : Behaviour {
    void Update() override { gCalls.push_back("x"); }
};
struct OrderedY : Behaviour {
    void Update() override { gCalls.push_back("y"); }
};

TEST_F(Lifecycle, ExecutionOrderChangedLaterResortsExistingInstances) {
    // With equal orders, creation order decides: x, then y.
    TypeRegistry::Global().Register<OrderedX>("OrderedX", 0);
    TypeRegistry::Global().Register<OrderedY>("OrderedY", 0);
    world.CreateObject("x")->AddComponent<OrderedX>();
    world.CreateObject("y")->AddComponent<OrderedY>();
    world.Frame(0.0f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"x", "y"}));
    // Registering a type again replaces its order, here while an instance exists.
    TypeRegistry::Global().Register<OrderedY>("OrderedY", -10);
    world.CreateObject("x2")->AddComponent<OrderedX>();
    gCalls.clear();
    world.Frame(0.0f);
    // The old y now runs ahead of the x made before it, and x2 adds the third entry.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"y", "x", "x"}));
}

}  // namespace
}  // namespace sortie
