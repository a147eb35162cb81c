/*
 * Keeps the single set of player options in memory and in step with the preference store.
 * LoadOptions rebuilds the set from the store; each setter corrects its value, puts it in force
 * and then saves the corrected one. Graphics quality is the exception: it lives in QualitySettings
 * and is only saved and restored here. Readers that call Options, CurrentControlScheme or
 * PlayerLook see a change at their next call.
 */
#include "src/game/player_options.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"

namespace sortie::game {
namespace {

PlayerOptions& InForce() {
    // Created with the defaults at the first call, so the options can be read before LoadOptions
    // has run.
    static PlayerOptions options;
    return options;
}

ControlScheme DeviceScheme() {
    return Input::touchSupported() ? ControlScheme::Touch : ControlScheme::KeyboardMouse;
}

// `value` within lo..hi; a value that is not a number gives `fallback` (the default).
float Clamped(const char* option, float value, float lo, float hi, float fallback) {
    // Must precede the clamp, since comparisons with NaN are false and it would slip through.
    // Infinity ends here too and gives the fallback, not the nearest limit.
    if (!std::isfinite(value)) {
        Log::Warning(std::string("(Options) ") + option + " is not a number; " +
                     std::to_string(fallback) + " is used.");
        return fallback;
    }
    const float kept = std::clamp(value, lo, hi);
    // A volume of 1.5, for instance, is kept as 1 and reported.
    if (kept != value)
        Log::Warning(std::string("(Options) ") + option + " " + std::to_string(value) +
                     " is outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; " +
                     std::to_string(kept) + " is used.");
    return kept;
}

ControlScheme ClampedScheme(int value) {
    // The range is tested on the integer, before it becomes an enumerator; 3 or -1 falls back to
    // the device's scheme.
    if (value >= 0 && value < kControlSchemeCount) return ControlScheme(value);
    const ControlScheme fallback = DeviceScheme();
    Log::Warning("(Options) control scheme " + std::to_string(value) + " is unknown; " +
                 ControlSchemeName(fallback) + " is used.");
    return fallback;
}

}  // namespace

const char* ControlSchemeName(ControlScheme scheme) {
    switch (scheme) {
        case ControlScheme::KeyboardMouse: return "Keyboard";
        case ControlScheme::Gamepad: return "Gamepad";
        case ControlScheme::Touch: return "Touch";
    }
    return "Keyboard";
}

// The reference stays valid and shows later changes, so a caller that wants to compare old and new
// values must copy them.
const PlayerOptions& Options() { return InForce(); }

ControlScheme CurrentControlScheme() {
    // Options().controlScheme means nothing until schemeChosen is set, so the scheme in force
    // should be asked for here.
    return InForce().schemeChosen ? InForce().controlScheme : DeviceScheme();
}

Vec2 PlayerLook(Vec2 delta) {
    // With sensitivity 1.5 and inverted look, (2, 1) becomes (3, -1.5).
    delta *= InForce().lookSensitivity;
    if (InForce().invertLook) delta.y = -delta.y;
    return delta;
}

void ApplyListenerGain() {
    // The switch is read from the store at each call and not kept in the options, so code that
    // changes it has to call this function afterwards. The master volume is untouched by muting
    // and returns with the sound.
    const bool muted = PlayerPrefs::GetInt(kSoundOffKey) != 0;
    AudioListener::SetVolume(muted ? 0.0f : InForce().masterVolume);
}

void LoadOptions() {
    PlayerOptions& o = InForce();
    // Starts from the defaults, so an option without a key does not keep its value from an earlier
    // load.
    o = PlayerOptions{};
    // A corrected value is put in force but not written back; the warning returns at each load
    // until the option is set again.
    if (PlayerPrefs::HasKey(kMasterVolumeKey))
        o.masterVolume = Clamped("master volume", PlayerPrefs::GetFloat(kMasterVolumeKey), kMinVolume, kMaxVolume,
                                 PlayerOptions{}.masterVolume);
    if (PlayerPrefs::HasKey(kLookSensitivityKey))
        o.lookSensitivity = Clamped("look sensitivity", PlayerPrefs::GetFloat(kLookSensitivityKey),
                                    kMinLookSensitivity, kMaxLookSensitivity, PlayerOptions{}.lookSensitivity);
    o.invertLook = PlayerPrefs::GetInt(kInvertLookKey) != 0;
    // The mere presence of the key counts as a choice. An unknown number therefore also fixes the
    // scheme, to the one the device has at load.
    o.schemeChosen = PlayerPrefs::HasKey(kControlSchemeKey);
    if (o.schemeChosen) o.controlScheme = ClampedScheme(PlayerPrefs::GetInt(kControlSchemeKey));
    // Needs the master volume read above.
    ApplyListenerGain();
    if (PlayerPrefs::HasKey(kGraphicsQualityKey)) {
        const int saved = PlayerPrefs::GetInt(kGraphicsQualityKey);
        QualitySettings::SetQualityLevel(saved);
        // Reading the level back shows whether the saved one was accepted.
        if (QualitySettings::GetQualityLevel() != saved)
            Log::Warning("(Options) graphics quality " + std::to_string(saved) +
                         " is not a level of the project; " +
                         std::to_string(QualitySettings::GetQualityLevel()) + " is used.");
    }
}

void SetMasterVolume(float volume) {
    InForce().masterVolume = Clamped("master volume", volume, kMinVolume, kMaxVolume, PlayerOptions{}.masterVolume);
    PlayerPrefs::SetFloat(kMasterVolumeKey, InForce().masterVolume);
    // Goes through the common function so that a volume change does not break a mute.
    ApplyListenerGain();
}

void SetLookSensitivity(float sensitivity) {
    InForce().lookSensitivity =
        Clamped("look sensitivity", sensitivity, kMinLookSensitivity, kMaxLookSensitivity,
                PlayerOptions{}.lookSensitivity);
    PlayerPrefs::SetFloat(kLookSensitivityKey, InForce().lookSensitivity);
}

void SetInvertLook(bool invert) {
    InForce().invertLook = invert;
    PlayerPrefs::SetInt(kInvertLookKey, invert ? 1 : 0);
}

void SetControlScheme(ControlScheme scheme) {
    InForce().controlScheme = ClampedScheme(int(scheme));
    InForce().schemeChosen = true;
    // Saves the scheme after correction, so an unknown one never reaches the store.
    PlayerPrefs::SetInt(kControlSchemeKey, int(InForce().controlScheme));
}

void SetQuality(int level) {
    QualitySettings::SetQualityLevel(level);
    const int kept = QualitySettings::GetQualityLevel();
    if (kept != level)
        Log::Warning("(Options) graphics quality " + std::to_string(level) +
                     " is not a level of the project; " + std::to_string(kept) + " is used.");
    // The level really in force is saved, not the requested one, so the next load does not ask for
    // the refused level again.
    PlayerPrefs::SetInt(kGraphicsQualityKey, kept);
}

}  // namespace sortie::game
