// Episode 1 played to completion by a scripted player through the real input path: chosen in
// the episode selection, then each frame the player turns the camera onto the nearest living
// enemy with the mouse axes, walks toward it while it is far, and aims and fires with the
// mouse buttons once the crosshair is on it, until the completion screen comes.
#include <algorithm>
#include <cmath>

#include "engine/input/input_system.h"
#include "engine/math/mathx.h"
#include "src/ai/enemy_controller.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/shell/game_play_manager.h"
#include "src/shell/shell_keys.h"
#include "tests/app/sortie/marksman.h"
#include "tests/app/sortie/shell_scenes_fixture.h"

namespace sortie::test {
namespace {

using namespace shell;

using EpisodePlaythrough = ShellScenesTest;

TEST_F(EpisodePlaythrough, AScriptedPlayerWinsTheFirstEpisode) {
    ASSERT_TRUE(world.System<SceneManager>().LoadScene(kEpisodeSelectionScene));
    world.Frame(kFrameTime);
    ASSERT_TRUE(Click("Selection UI/Episodes/Episode 1"));
    ASSERT_TRUE(RunUntilScene(kMissionScene, 3));
    Seconds(GamePlayManager::kPlayerSearchDelay + 0.5f);
    auto* manager = world.FindWithTag("GameController")->GetComponent<GamePlayManager>();
    ASSERT_NE(manager->_Player.get(), nullptr);
    auto* player = manager->_Player->GetComponent<Controller>();
    auto* rig = player->CameraController.As<CameraController>().get();
    ASSERT_TRUE(rig && rig->Camera);
    ASSERT_GE(world.FindObjectsOfType<EnemyController>().size(), 2u) << "episode 1 has its guards";

    const Marksman rules;
    InputSystem& input = world.System<InputSystem>();
    // Presses and releases a key when its wanted state changes, as a player's fingers do.
    const auto hold = [&input](KeyCode key, bool down) {
        if (input.GetKey(key) != down) down ? input.PressKey(key) : input.ReleaseKey(key);
    };
    hold(KeyCode::Mouse1, true);  // aim down the sights for the whole fight
    world.Frame(kFrameTime);
    hold(KeyCode::Mouse1, false);
    int shotsFired = 0;
    bool firing = false;
    float t = 0;
    for (; t < rules.maxSeconds && !manager->_GameOverScreen->activeSelf(); t += kFrameTime) {
        ASSERT_FALSE(player->IsDead()) << "the player died after " << t << " s";
        const Marksman::Sight sight = Marksman::Look(world, rig->Camera->transform(),
                                                     player->transform().position());
        input.SetAxisOverride("Mouse X", rules.Axis(sight, sight.yawError));
        input.SetAxisOverride("Mouse Y", rules.Axis(sight, sight.pitchError));
        hold(KeyCode::W, rules.Walks(sight));
        const bool aligned = rules.Aligned(sight);
        // One press a shot: the trigger is let go in the frame after each pull.
        const bool pull = aligned && !firing;
        shotsFired += pull;
        firing = pull;
        hold(KeyCode::Mouse0, pull);
        world.Frame(kFrameTime);
    }
    input.SetAxisOverride("Mouse X", std::nullopt);
    input.SetAxisOverride("Mouse Y", std::nullopt);
    EXPECT_TRUE(manager->_MissionCompleted->activeSelf()) << "after " << t << " s";
    EXPECT_GE(Pref(kKillCount), 2);
    EXPECT_EQ(Pref(kUnlockedEpisodes), 2);
    EXPECT_GT(shotsFired, 0);
}

}  // namespace
}  // namespace sortie::test
