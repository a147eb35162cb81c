// The whole shell flow played from the executable with an input script, as a person plays it:
// splash, Play, episode 1 won by aiming and firing with the mouse, the completion screen, back
// to the episode selection (episode 2 open), the garage's reward button until an item is
// affordable, the purchase, Quit. The script is recorded here by a closed-loop player in a
// world set up as the executable sets it up, then the real executable replays it headless on
// a fresh preference file; with a fixed frame time both run the same frames. Set
// SORTIE_SHELL_SCRIPT_OUT to a path to keep the recorded script (tools/shell_flow/ holds one).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/input/input_system.h"
#include "engine/math/mathx.h"
#include "src/ai/enemy_controller.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/shell/game_play_manager.h"
#include "src/shell/garage_manager.h"
#include "src/shell/shell_keys.h"
#include "tests/app/sortie/marksman.h"
#include "tests/app/sortie/run_sortie.h"
#include "tests/app/sortie/shell_scenes_fixture.h"

namespace sortie::test {
namespace {

using namespace shell;
using Json = nlohmann::json;

// The executable's frame time, as `--fixed-dt` reads it.
constexpr const char* kFixedDtText = "0.0166667";

class ShellFlowScript : public ShellScenesTest {
protected:
    // One frame with `events` handed over through the input script path, and recorded.
    void Step(const Json& events = Json::array()) {
        for (Json e : events) {
            e["frame"] = frame;
            recorded.push_back(e);
        }
        if (!events.empty()) {
            Json now = Json::array();
            for (Json e : events) now.push_back((e["frame"] = 0, e));
            world.System<InputSystem>().SetScript(
                std::make_shared<InputScript>(InputScript::Parse({{"frames", now}})));
        }
        world.Frame(dt);
        ++frame;
    }
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += dt) Step();
    }
    bool Until(const std::string& scene, float seconds) {
        for (float t = 0; t < seconds && Scene() != scene; t += dt) Step();
        return Scene() == scene;
    }
    void Press(const std::string& path) { Step({{{"click", path}}}); }

    // Turns onto the nearest enemy with the mouse axes, walks while it is far, fires one press
    // a shot once the view is on its chest; until the end screen (false if the player dies).
    bool FightToTheEnd(GamePlayManager& manager, Controller& player, CameraController& rig) {
        const Marksman rules;
        bool walking = false, firing = false;
        float lastX = 0, lastY = 0;
        Step({{{"press", "Mouse1"}}});  // aim down the sights for the whole fight
        Step({{{"release", "Mouse1"}}});
        for (float t = 0; t < rules.maxSeconds && !manager._GameOverScreen->activeSelf(); t += dt) {
            if (player.IsDead()) return false;
            const Marksman::Sight sight =
                Marksman::Look(world, rig.Camera->transform(), player.transform().position());
            Json events = Json::array();
            const float x = rules.Axis(sight, sight.yawError), y = rules.Axis(sight, sight.pitchError);
            if (x != lastX) events.push_back({{"axis", "Mouse X"}, {"value", x}}), lastX = x;
            if (y != lastY) events.push_back({{"axis", "Mouse Y"}, {"value", y}}), lastY = y;
            const bool walk = rules.Walks(sight);
            if (walk != walking)
                events.push_back({{walk ? "press" : "release", "W"}}), walking = walk;
            const bool aligned = rules.Aligned(sight);
            const bool pull = aligned && !firing;
            if (pull != firing)
                events.push_back({{pull ? "press" : "release", "Mouse0"}}), firing = pull;
            Step(events);
        }
        Json release = {{{"axis", "Mouse X"}, {"value", nullptr}},
                        {{"axis", "Mouse Y"}, {"value", nullptr}}};
        if (walking) release.push_back({{"release", "W"}});
        if (firing) release.push_back({{"release", "Mouse0"}});
        Step(release);
        return manager._MissionCompleted->activeSelf();
    }

    float dt = std::stof(kFixedDtText);
    int64_t frame = 0;
    Json recorded = Json::array();
};

TEST_F(ShellFlowScript, TheExecutableReplaysAWholeFlowFromSplashToPurchase) {
    world.System<SceneManager>().SetWaitForBackgroundLoads(true);  // as the fixed-dt executable
    ASSERT_TRUE(world.System<SceneManager>().LoadScene(0));
    ASSERT_TRUE(Until(kMenuScene, 4));
    Wait(0.5f);
    Press("Menu UI/Buttons/Play");
    ASSERT_TRUE(Until(kEpisodeSelectionScene, 6));
    Wait(0.5f);
    Press("Selection UI/Episodes/Episode 1");
    ASSERT_TRUE(Until(kMissionScene, 3));
    Wait(GamePlayManager::kPlayerSearchDelay + 0.5f);
    auto* manager = world.FindWithTag("GameController")->GetComponent<GamePlayManager>();
    ASSERT_NE(manager->_Player.get(), nullptr);
    auto* player = manager->_Player->GetComponent<Controller>();
    auto* rig = player->CameraController.As<CameraController>().get();
    ASSERT_TRUE(rig && rig->Camera);
    ASSERT_TRUE(FightToTheEnd(*manager, *player, *rig)) << "episode 1 was not won";
    Wait(1.0f);  // the completion screen, as a person reads it
    Press("Mission UI/End Screen/Home");
    ASSERT_TRUE(Until(kMenuScene, 6));
    Wait(0.5f);
    Press("Menu UI/Buttons/Play");
    ASSERT_TRUE(Until(kEpisodeSelectionScene, 6));
    Wait(1.0f);  // episode 2 shown open
    Press("Selection UI/Back");
    ASSERT_TRUE(Until(kMenuScene, 6));
    Wait(0.5f);
    Press("Menu UI/Buttons/Garage");
    ASSERT_TRUE(Until(kGarageScene, 6));
    Wait(0.5f);
    // A mission pays only for coins picked up; the reward button pays the rest of the price.
    for (int coins = 0; coins < Garage_Manager::kPrice; coins += Garage_Manager::kReward) {
        Press("Garage UI/Reward");
        Wait(0.1f);
    }
    Press("Garage UI/Following");
    Wait(0.3f);
    Press("Garage UI/Buy");
    Wait(1.0f);  // the purchase shown
    Press("Garage UI/Back");
    ASSERT_TRUE(Until(kMenuScene, 6));
    Wait(0.5f);
    Press("Menu UI/Buttons/Quit");

    const Json script = {{"frames", recorded}};
    const std::string scriptFile = (dir / "shell_flow.json").string();
    std::ofstream(scriptFile) << script.dump(1) << "\n";
    if (const char* keep = std::getenv("SORTIE_SHELL_SCRIPT_OUT"))
        std::ofstream(keep) << script.dump(1) << "\n";

    const std::string exePrefs = (dir / "played.db").string();
    const RunResult run =
        RunSortie("--headless --input " + scriptFile + " --prefs " + exePrefs + " --fixed-dt " +
                  kFixedDtText + " --seed 1 --frames " + std::to_string(frame + 600));
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    EXPECT_EQ(run.output.find("no UI element"), std::string::npos) << "a click missed its control";
    PrefStore played(exePrefs);
    EXPECT_EQ(played.GetInt(kUnlockedEpisodes), 2);
    EXPECT_EQ(played.GetInt(kKillCount), 2);
    // The reward coins went on the purchase; what is left are the coins walked over in the
    // mission.
    EXPECT_EQ(played.GetInt(kTotalEarning), played.GetInt(kEarning));
    EXPECT_EQ(played.GetInt(OwnedKey("AutoMobile1", 1)), 1);
}

}  // namespace
}  // namespace sortie::test
