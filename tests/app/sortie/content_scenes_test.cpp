// Every scene of the build's list loads with the game's modules and runs without errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/sortie/modules.h"
#include "engine/anim/animator.h"
#include "engine/core/content_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using test::GameSetUp;

// Runs the game's real content headless and treats a logged error as a failure. Each scene case
// gets the shared hooks from GameSetUp, lets them fill a fresh World, loads one scene by its index
// in the build list and steps it at 60 frames per second. Separate tests hold the list's length to
// the constant that generates those cases, load the JSON assets folder by folder, and check motion
// and navigation in one scene. GameSetUp has to come first, since it applies the project settings
// the tests read.
class ContentScenes : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { hooks_ = &GameSetUp(); }
    const AppHooks* hooks_ = nullptr;
};

TEST_P(ContentScenes, LoadsAndRunsWithoutErrors) {
    const auto& scenes = ProjectSettings::Current().scenes;
    // Stops a case whose index is past the end of the list, before scenes[GetParam()] is read
    // below.
    ASSERT_LT(GetParam(), static_cast<int>(scenes.size()));
    World world({.seed = 1});
    AppConfig config;
    config.headless = true;
    ASSERT_TRUE(hooks_->onWorldCreated(world, config));
    // Capture starts after the world hook, so only messages from loading and running the scene
    // count.
    LogCapture log;
    ASSERT_TRUE(world.System<SceneManager>().LoadScene(GetParam()));
    // 120 steps of 1/60 s are two simulated seconds.
    for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0)
        << scenes[GetParam()].path << ": "
        << (log.messages().empty() ? "" : log.messages()[0].text);
    EXPECT_GT(world.objectCount(), 0u);
    if (hooks_->onShutdown) hooks_->onShutdown(world);
}

// Cases are generated before any test applies the settings, so the count is fixed here. With 13
// scenes listed, cases 0 to 11 would still pass and only CoverTheWholeBuildList would fail.
constexpr int kBuildListScenes = 12;
INSTANTIATE_TEST_SUITE_P(BuildList, ContentScenes, ::testing::Range(0, kBuildListScenes));

TEST(ContentScenes, CoverTheWholeBuildList) {
    GameSetUp();
    EXPECT_EQ(static_cast<int>(ProjectSettings::Current().scenes.size()), kBuildListScenes);
}

// Every authored asset file loads through the asset database without an error.
TEST(ContentAssets, EveryAuthoredAssetLoads) {
    GameSetUp();
    struct Folder {
        const char* path;
        const char* type;
    } folders[] = {{"controllers", "AnimatorController"},
                   {"materials", "Material"},
                   {"prefabs", "Prefab"},
                   {"settings", "GameProjectSettings"},
                   {"surfaces", "SurfaceParameters"}};
    int loaded = 0;
    for (const Folder& f : folders) {
        const auto dir = std::filesystem::path(SORTIE_SOURCE_DIR) / "content" / f.path;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            // The database path starts at the content folder: weapons/minigun.json under prefabs
            // becomes prefabs/weapons/minigun.json.
            const std::string path = std::string(f.path) + "/" +
                                     std::filesystem::relative(entry.path(), dir).generic_string();
            // A new capture for each file ties a message to the asset that caused it.
            LogCapture log;
            EXPECT_NE(AssetDatabase::Global().Load(f.type, path), nullptr) << path;
            EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0)
                << path << ": " << (log.messages().empty() ? "" : log.messages()[0].text);
            ++loaded;
        }
    }
    // Missing folders are skipped above, so this fails the test if nothing was found at all.
    EXPECT_GT(loaded, 0);
}

TEST(ShowcaseScene, AnimatesItsHumanoidsAndBakesANavMesh) {
    World world({.seed = 1});
    AppConfig config;
    config.headless = true;
    ASSERT_TRUE(GameSetUp().onWorldCreated(world, config));
    ASSERT_TRUE(world.System<SceneManager>().LoadScene("showcase"));
    GameObject* hero = world.Find("Hero");
    ASSERT_NE(hero, nullptr);
    auto* animator = hero->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    Transform* foot =
        hero->transform().Find("Humanoid/Root/Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot");
    ASSERT_NE(foot, nullptr);
    float travelled = 0;
    for (int i = 0; i < 30; ++i) {
        Vec3 before = foot->position();
        world.Frame(1.0f / 60.0f);
        // Adds up the path length, not the net shift: a foot that swings 0.1 forward and 0.1 back
        // counts 0.2, not 0.
        travelled += glm::length(foot->position() - before);
    }
    EXPECT_GT(travelled, 0.1f) << "the walking clip moves the feet";
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
    ASSERT_NE(world.System<NavSystem>().mesh(), nullptr);
}

}  // namespace
}  // namespace sortie
