// The player's options: each is kept in the preference store, put in force at once, read
// back at the next start, and clamped with a warning when out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/app/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/project_settings.h"
#include "src/game/onscreen_controls.h"
#include "src/game/player_options.h"
#include "src/game/project_settings.h"

namespace sortie::game {
namespace {

class PlayerOptionsTest : public ::testing::Test {
protected:
    // The store is emptied before LoadOptions so that the options come back at their defaults. The
    // levels are replaced before it too, because a quality index is clamped against the levels in
    // force.
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        saved_ = sortie::ProjectSettings::Current().qualityLevels;
        sortie::ProjectSettings::Current().qualityLevels = {{"Low", {}}, {"Medium", {}}, {"High", {}}};
        LoadOptions();
    }
    // Clearing the store alone would leave this test's values in the loaded options, hence the
    // second LoadOptions. The saved levels go back last.
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        LoadOptions();
        sortie::ProjectSettings::Current().qualityLevels = saved_;
    }
    std::vector<QualityLevel> saved_;
};

TEST_F(PlayerOptionsTest, MasterVolumeIsKeptAndSetsTheListenersGainUnlessMuted) {
    SetMasterVolume(0.4f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(kMasterVolumeKey), 0.4f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);

    // The main menu's sound switch silences it, and gives it back when on again.
    PlayerPrefs::SetInt(kSoundOffKey, 1);
    // Writing the key does not reach the listener by itself; this call works out the gain again.
    // The volume of 0.4 stays in the options while muted, which is why switching the sound on
    // restores it.
    ApplyListenerGain();
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    PlayerPrefs::SetInt(kSoundOffKey, 0);
    ApplyListenerGain();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);

    // A new start reads it back.
    AudioListener::SetVolume(1);
    // The gain was set to 1 just before, so 0.4 can only have come from the store.
    LoadOptions();
    EXPECT_FLOAT_EQ(Options().masterVolume, 0.4f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);
}

TEST_F(PlayerOptionsTest, LookSensitivityAndInvertAreKeptAndShapeTheLookDelta) {
    EXPECT_EQ(PlayerLook({1, 1}), Vec2(1, 1));
    SetLookSensitivity(2.5f);
    SetInvertLook(true);
    // Both axes are multiplied by 2.5, and inversion then flips the sign of y alone.
    EXPECT_EQ(PlayerLook({1, 1}), Vec2(2.5f, -2.5f));

    // This goes round SetLookSensitivity, so the options still hold 2.5 until they are loaded. The
    // invert flag is left as the setter stored it.
    PlayerPrefs::SetFloat(kLookSensitivityKey, 1.5f);  // as a previous run left it
    LoadOptions();
    EXPECT_FLOAT_EQ(Options().lookSensitivity, 1.5f);
    EXPECT_TRUE(Options().invertLook);
    EXPECT_EQ(PlayerPrefs::GetInt(kInvertLookKey), 1);
}

TEST_F(PlayerOptionsTest, ControlSchemeIsKeptAndDecidesTheOnScreenControls) {
    EXPECT_FALSE(Options().schemeChosen);
    EXPECT_FALSE(UsesOnScreenControls(nullptr));  // no touch screen here
    SetControlScheme(ControlScheme::Touch);
    EXPECT_TRUE(UsesOnScreenControls(nullptr));
    EXPECT_EQ(PlayerPrefs::GetInt(kControlSchemeKey), int(ControlScheme::Touch));
    SetControlScheme(ControlScheme::Gamepad);
    EXPECT_FALSE(UsesOnScreenControls(nullptr));
    LoadOptions();
    EXPECT_EQ(CurrentControlScheme(), ControlScheme::Gamepad);
    // The settings' mobileDebug still shows them, whatever the scheme.
    game::ProjectSettings settings;
    // The scheme is Gamepad by now, which gave false above, so a true result comes from this flag
    // alone.
    settings.mobileDebug = true;
    EXPECT_TRUE(UsesOnScreenControls(&settings));
}

TEST_F(PlayerOptionsTest, QualityIsKeptAndPutInForce) {
    SetQuality(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(kGraphicsQualityKey), 0);
    // The level is moved without telling the options, so that finding 0 after loading proves it
    // was read from the store and applied.
    QualitySettings::SetQualityLevel(2);
    LoadOptions();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

// Values out of range, whether chosen or found in the store, are clamped, kept clamped and
// named in a warning.
TEST_F(PlayerOptionsTest, OutOfRangeValuesAreClampedWithAWarning) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> clamped;
        const char* warning;
    };
    // Values too far out move to the nearer limit: with three levels, quality 9 becomes 2 and -3
    // becomes 0. A value that is not a number has no nearer limit, so the default is expected, and
    // the unknown scheme 7 falls back to keyboard and mouse.
    const Case cases[] = {
        {"volume above 1", [] { SetMasterVolume(1.7f); },
         [] { return Options().masterVolume == 1 && PlayerPrefs::GetFloat(kMasterVolumeKey) == 1; },
         "master volume"},
        {"negative volume", [] { SetMasterVolume(-0.2f); },
         [] { return Options().masterVolume == 0 && AudioListener::volume() == 0; }, "master volume"},
        {"volume not a number", [] { SetMasterVolume(std::nanf("")); },
         [] { return Options().masterVolume == PlayerOptions{}.masterVolume; }, "not a number"},
        {"sensitivity not a number", [] { SetLookSensitivity(std::nanf("")); },
         [] { return Options().lookSensitivity == PlayerOptions{}.lookSensitivity; }, "not a number"},
        {"sensitivity too low", [] { SetLookSensitivity(0); },
         [] { return Options().lookSensitivity == kMinLookSensitivity; }, "look sensitivity"},
        {"stored sensitivity too high",
         [] { PlayerPrefs::SetFloat(kLookSensitivityKey, 40); LoadOptions(); },
         [] { return Options().lookSensitivity == kMaxLookSensitivity; }, "look sensitivity"},
        {"stored scheme unknown",
         [] { PlayerPrefs::SetInt(kControlSchemeKey, 7); LoadOptions(); },
         [] { return CurrentControlScheme() == ControlScheme::KeyboardMouse; }, "control scheme 7"},
        {"quality past the last level", [] { SetQuality(9); },
         [] { return QualitySettings::GetQualityLevel() == 2 && PlayerPrefs::GetInt(kGraphicsQualityKey) == 2; },
         "graphics quality 9"},
        {"stored quality negative",
         [] { PlayerPrefs::SetInt(kGraphicsQualityKey, -3); LoadOptions(); },
         [] { return QualitySettings::GetQualityLevel() == 0; }, "graphics quality -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults, or a value clamped by the case before could pass for
        // this one's. The log capture starts after the reload and so counts only what the case
        // itself causes.
        PlayerPrefs::DeleteAll();
        LoadOptions();
        LogCapture log;
        c.act();
        EXPECT_TRUE(c.clamped());
        // Exactly one: a silent clamp fails, and so does a warning given twice for one value.
        EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1);
    }
}

}  // namespace
}  // namespace sortie::game
