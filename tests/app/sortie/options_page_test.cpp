// The options page from the main menu and from the pause menu of a level, driven by clicks on
// its real controls: each option is kept in the preference file, read back at the next start
// and in force in the game.
#include "engine/app/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/input/input.h"
#include "src/game/game_manager.h"
#include "src/game/options_page.h"
#include "src/game/player_options.h"
#include "src/shell/shell_keys.h"
#include "tests/app/sortie/shell_scenes_fixture.h"

namespace sortie::test {
namespace {

using namespace game;

class OptionsPageTest : public ShellScenesTest {
protected:
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        LoadOptions();
        ShellScenesTest::TearDown();
    }
    std::string Shown(const std::string& path) {
        GameObject* go = world.Find(path);
        ui::Text* text = go ? go->GetComponent<ui::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // A game quit and started again: the file closed, opened and read.
    void Restart() {
        ClosePrefs();
        LoadOptions();
        OpenPrefs();
        LoadOptions();
    }
};

TEST_F(OptionsPageTest, TheMainMenusPageKeepsEveryOptionAndPutsItInForce) {
    ASSERT_TRUE(world.System<SceneManager>().LoadScene(shell::kMenuScene));
    world.Frame(kFrameTime);
    ASSERT_EQ(world.Find("Menu UI/Options"), nullptr);  // hidden until asked for
    ASSERT_TRUE(Click("Menu UI/Buttons/Options"));
    const std::string rows = "Menu UI/Options/Panel/Settings/";
    EXPECT_EQ(Shown(rows + "Volume/Value"), "100%");
    EXPECT_EQ(Shown(rows + "Controls/Value"), "Keyboard");

    ASSERT_TRUE(Click(rows + "Volume/Down"));
    ASSERT_TRUE(Click(rows + "Volume/Down"));
    ASSERT_TRUE(Click(rows + "Volume/Down"));
    ASSERT_TRUE(Click(rows + "Sensitivity/Up"));
    ASSERT_TRUE(Click(rows + "Invert/Toggle"));
    ASSERT_TRUE(Click(rows + "Controls/Previous"));  // wraps round to Touch
    ASSERT_TRUE(Click(rows + "Quality/Low"));
    EXPECT_EQ(Shown(rows + "Volume/Value"), "70%");
    EXPECT_EQ(Shown(rows + "Sensitivity/Value"), "1.1x");
    EXPECT_EQ(Shown(rows + "Invert/Toggle/Label"), "On");
    EXPECT_EQ(Shown(rows + "Controls/Value"), "Touch");
    EXPECT_NEAR(AudioListener::volume(), 0.7f, 1e-5);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    // The sound switch mutes whatever the volume, and gives the volume back.
    ASSERT_TRUE(Click("Menu UI/Options/Panel/Back"));
    EXPECT_EQ(world.Find("Menu UI/Options"), nullptr);
    ASSERT_TRUE(Click("Menu UI/Sound/Sound On"));
    EXPECT_EQ(AudioListener::volume(), 0);
    ASSERT_TRUE(Click("Menu UI/Sound/Sound Off"));
    EXPECT_NEAR(AudioListener::volume(), 0.7f, 1e-5);

    Restart();
    EXPECT_NEAR(Options().masterVolume, 0.7f, 1e-5);
    EXPECT_NEAR(Options().lookSensitivity, 1.1f, 1e-5);
    EXPECT_TRUE(Options().invertLook);
    EXPECT_EQ(CurrentControlScheme(), ControlScheme::Touch);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(OptionsPageTest, ThePauseMenusPageChangesTheLevelBeingPlayed) {
    ASSERT_TRUE(world.System<SceneManager>().LoadScene("proving_ground"));
    Seconds(1);
    auto* manager = world.FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    UIManager* ui = manager->CurrentUIManager.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->UIButtonsMainObject.get(), nullptr);  // keyboard and mouse: no controls

    world.System<InputSystem>().SetScript(std::make_shared<InputScript>(InputScript::Parse(
        {{"frames", {{{"frame", 0}, {"press", "Escape"}}, {{"frame", 1}, {"release", "Escape"}}}}})));
    world.Frame(kFrameTime);
    world.Frame(kFrameTime);
    ASSERT_TRUE(manager->isPause);
    const std::string menu = "Game UI/Canvas/";
    ASSERT_TRUE(Click(menu + "Pause Menu/Panel/Options"));
    ASSERT_TRUE(manager->isOptions);
    ASSERT_TRUE(Click(menu + "Options Menu/Panel/Settings/Controls/Next"));
    ASSERT_TRUE(Click(menu + "Options Menu/Panel/Settings/Controls/Next"));  // Touch
    ASSERT_TRUE(Click(menu + "Options Menu/Panel/Settings/Quality/Medium"));
    EXPECT_EQ(manager->CurrentQuality, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(kGraphicsQualityKey), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(kControlSchemeKey), int(ControlScheme::Touch));
    // The controls are built at once and wait for the pause to end.
    GameObject* controls = ui->UIButtonsMainObject.get();
    ASSERT_NE(controls, nullptr);
    EXPECT_FALSE(controls->activeSelf());
    ASSERT_TRUE(Click(menu + "Options Menu/Panel/Back"));
    ASSERT_TRUE(Click(menu + "Pause Menu/Panel/Resume"));
    EXPECT_FALSE(manager->isPause);
    EXPECT_TRUE(controls->activeSelf());

    // Back to the keyboard: the controls go.
    manager->Pause();
    ASSERT_TRUE(Click(menu + "Pause Menu/Panel/Options"));
    ASSERT_TRUE(Click(menu + "Options Menu/Panel/Settings/Controls/Next"));  // Keyboard
    manager->Pause();
    EXPECT_FALSE(controls->activeSelf());
}

}  // namespace
}  // namespace sortie::test
