// Checked handles and deferred destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace sortie {
namespace {

struct Marker : Behaviour {
    // Optional: a Marker without a log records nothing, so tests that only need some component can
    // use it as it is.
    std::vector<std::string>* log = nullptr;
    void OnDisable() override {
        if (log) log->push_back(gameObject().name() + ".OnDisable");
    }
    void OnDestroy() override {
        if (log) log->push_back(gameObject().name() + ".OnDestroy");
    }
};

TEST(Handles, ReadEmptyAfterDestructionTakesEffect) {
    World world;
    GameObject* go = world.CreateObject("a");
    Ref<GameObject> goRef(go);
    Ref<Marker> compRef(go->AddComponent<Marker>());
    Ref<Transform> tRef(&go->transform());
    ASSERT_TRUE(goRef && compRef && tRef);

    world.Destroy(go);
    // Deferred: the object still answers until the end of the frame.
    EXPECT_TRUE(goRef);
    EXPECT_TRUE(go->destroyPending());
    EXPECT_EQ(goRef->name(), "a");
    // The end of this frame carries out the destruction, and the handles to the component and the
    // Transform go empty along with the object's.
    world.Frame(0.016f);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(tRef);
    EXPECT_EQ(compRef.get(), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Handles, DestroyWithDelayWaitsForGameTime) {
    World world;
    Ref<GameObject> ref(world.CreateObject("a"));
    world.Destroy(ref.get(), 0.5f);
    for (int i = 0; i < 20; ++i) world.Frame(0.02f);  // 0.4 s
    EXPECT_TRUE(ref);
    world.time().timeScale = 0;  // paused game time: the delay does not run out
    for (int i = 0; i < 20; ++i) world.Frame(0.02f);
    EXPECT_TRUE(ref);
    world.time().timeScale = 1;
    // 0.4 s had passed before the pause. Six more frames bring it to 0.52 s, past the delay of 0.5
    // s.
    for (int i = 0; i < 6; ++i) world.Frame(0.02f);
    EXPECT_FALSE(ref);
}

TEST(Handles, DestroyingParentDestroysChildrenWithCallbacks) {
    World world;
    std::vector<std::string> log;
    GameObject* p = world.CreateObject("p");
    GameObject* c = world.CreateObject("c", &p->transform());
    p->AddComponent<Marker>()->log = &log;
    c->AddComponent<Marker>()->log = &log;
    Ref<GameObject> childRef(c);
    // Takes effect within the call, so no frame is needed before the checks.
    world.DestroyImmediate(p);
    EXPECT_FALSE(childRef);
    // Disabling goes from the parent down and destroying from the child up, so a parent's
    // OnDestroy runs after those of its children.
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "c.OnDestroy",
                                             "p.OnDestroy"}));
}

TEST(Handles, DestroyedComponentLeavesObjectAndUpdatesList) {
    World world;
    GameObject* go = world.CreateObject("a");
    auto* m = go->AddComponent<Marker>();
    Ref<Marker> ref(m);
    world.Destroy(m);
    // Even a frame of zero length carries out pending destruction.
    world.Frame(0.0f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(go->components().size(), 1u);  // the Transform
}

TEST(Handles, DowncastChecksType) {
    World world;
    // The handle is typed as the base class. As looks at the real type of the component and gives
    // an empty handle when it does not match.
    Ref<Component> c(world.CreateObject("a")->AddComponent<Marker>());
    EXPECT_TRUE(c.As<Marker>());
    EXPECT_FALSE(c.As<Transform>());
}

}  // namespace
}  // namespace sortie
