#pragma once
// The game's screens in a headless world set up as the executable sets it up, with a fresh
// preference file of the test's own, driven by clicks on the real controls.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie::test {

class ShellScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSetUp();
        dir = std::filesystem::temp_directory_path() /
              ("sortie-shell-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        OpenPrefs();
        AppConfig config;
        config.headless = true;
        ASSERT_TRUE(GameSetUp().onWorldCreated(world, config));
    }
    void TearDown() override {
        GameSetUp().onShutdown(world);
        ClosePrefs();
        std::filesystem::remove_all(dir);
    }
    std::string PrefsFile() const { return (dir / "prefs.db").string(); }
    // The store of this test's file, as the game opens it at start.
    void OpenPrefs() {
        prefs = std::make_unique<PrefStore>(PrefsFile());
        PlayerPrefs::SetStore(prefs.get());
    }
    // Closes the file, as the game does when it quits.
    void ClosePrefs() {
        PlayerPrefs::SetStore(nullptr);
        prefs.reset();
    }
    const std::string& Scene() { return world.System<SceneManager>().activeScene().name; }
    // Runs frames until the scene `name` is active (at most `seconds`).
    bool RunUntilScene(const std::string& name, float seconds) {
        for (float t = 0; t < seconds && Scene() != name; t += kFrameTime) world.Frame(kFrameTime);
        return Scene() == name;
    }
    void Seconds(float s) {
        for (float t = 0; t < s; t += kFrameTime) world.Frame(kFrameTime);
    }
    // A click inside the next frame, as a player's comes (a scene it loads switches at the end
    // of that frame). False when the control is missing or covered.
    bool Click(const std::string& path) {
        LogCapture log;
        world.System<InputSystem>().SetScript(std::make_shared<InputScript>(
            InputScript::Parse({{"frames", {{{"frame", 0}, {"click", path}}}}})));
        world.Frame(kFrameTime);
        return log.Count(LogLevel::Warning, "UI test hook") == 0;
    }
    int Pref(const char* key) { return PlayerPrefs::GetInt(key); }

    std::filesystem::path dir;
    std::unique_ptr<PrefStore> prefs;  // a fresh installation
    World world{WorldConfig{.seed = 1}};
};

}  // namespace sortie::test
