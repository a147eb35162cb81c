/*
 * Writes small JSON scenes into a content folder, lists them as the project's scenes and loads
 * them by name or index through a world's SceneManager while frames are stepped. A load asked for
 * outside a frame takes effect at once, but one asked for inside Update or in the background
 * switches as part of a later step of Frame, so the checks follow Frame. SceneSet supplies both
 * the files and the process-wide settings, so it has to exist before the first load.
 */
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/scene/project_settings.h"
#include "scene_fixture.h"

namespace sortie {
namespace {
using test::Door;
using test::TempContent;

// Declared ahead of the World in the tests, so it is destroyed after it. The destructor empties
// the shared settings, or this scene list would leak into later tests.
struct SceneSet {
    TempContent content;
    SceneSet() {
        content.Write("scenes/first.json",
                      R"({"objects": [{"name": "One", "components": [{"type": "Door"}]}]})");
        content.Write("scenes/second.json",
                      R"({"objects": [{"name": "Two", "components": [{"type": "Door"}]},
            {"name": "Three", "components": [{"type": "Door"}]}]})");
        // The position in this list is the build index (first is 0, second is 1), and the file
        // name without folder and extension is the scene's name.
        auto r = ParseProjectSettings(R"({"scenes": ["scenes/first.json", "scenes/second.json"]})",
                                      "project.json");
        ProjectSettings::Current() = r.settings;
    }
    ~SceneSet() { ProjectSettings::Current() = {}; }
};

struct Switcher : Behaviour {
    std::string target;
    void Update() override {
        // Asks from inside a frame. The target is cleared afterwards because the object survives
        // the switch and would otherwise ask again on the next frame.
        if (!target.empty()) SceneManager::Current().LoadScene(target);
        target.clear();
    }
};

TEST(SceneManager, SwitchAskedInAFrameHappensAtItsEndAndKeepsPersistentObjects) {
    SceneSet set;
    World world;
    auto& scenes = world.System<SceneManager>();
    ASSERT_TRUE(scenes.LoadScene(0));
    EXPECT_EQ(scenes.activeScene().name, "first");
    GameObject* keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    keeper->AddComponent<Switcher>()->target = "second";
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> one = world.Find("One");
    ASSERT_TRUE(one);
    // Drops what loading the first scene logged, leaving just the entries of the next frame.
    Door::log.clear();
    world.Frame(0.02f);
    EXPECT_FALSE(one);
    EXPECT_TRUE(Ref<GameObject>(keeper));
    EXPECT_EQ(scenes.activeScene().buildIndex, 1);
    ASSERT_NE(world.Find("Two"), nullptr);
    // Every object of the new scene woke before any started.
    EXPECT_EQ(Door::log, (std::vector<std::string>{"start One", "awake Two", "awake Three"}));
    world.Frame(0.02f);
    EXPECT_EQ(Door::log.back(), "start Three");
}

TEST(SceneManager, BackgroundLoadReportsProgressAndWaitsForActivation) {
    SceneSet set;
    World world;
    auto& scenes = world.System<SceneManager>();
    scenes.LoadScene("first");
    auto op = scenes.LoadSceneAsync("second");
    op->allowSceneActivation = false;
    // The rounds are bounded, so a load that gets stuck fails the checks below instead of hanging
    // the test.
    for (int i = 0; i < 1000 && op->progress < 0.9f; ++i) {
        world.Frame(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    world.Frame(0.02f);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(world.Find("One"), nullptr);
    op->allowSceneActivation = true;
    world.Frame(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(world.Find("One"), nullptr);
    EXPECT_NE(world.Find("Three"), nullptr);
}

TEST(SceneManager, WaitingForBackgroundLoadsSwitchesAtTheEndOfTheAskingFrame) {
    SceneSet set;
    World world;
    auto& scenes = world.System<SceneManager>();
    scenes.SetWaitForBackgroundLoads(true);
    scenes.LoadScene("first");
    auto op = scenes.LoadSceneAsync("second");
    world.Frame(0.02f);  // no sleeping: the frame itself waits for the worker
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.Find("One"), nullptr);
    EXPECT_NE(world.Find("Three"), nullptr);

    auto held = scenes.LoadSceneAsync("first");
    held->allowSceneActivation = false;  // still honoured while waiting
    world.Frame(0.02f);
    EXPECT_FALSE(held->isDone);
    EXPECT_NE(world.Find("Three"), nullptr);
}

TEST(SceneManager, UnknownScenesFailClearly) {
    SceneSet set;
    World world;
    LogCapture log;
    auto& scenes = world.System<SceneManager>();
    EXPECT_FALSE(scenes.LoadScene("Nowhere"));
    EXPECT_FALSE(scenes.LoadScene(7));
    auto op = scenes.LoadSceneAsync("Nowhere");
    // A load that cannot begin comes back already done, so code waiting on isDone does not wait
    // forever.
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(log.Contains("Nowhere"));
}

}  // namespace
}  // namespace sortie
