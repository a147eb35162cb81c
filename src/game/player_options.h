#pragma once
// The player's options: master volume, look sensitivity, inverted look, the control scheme
// and the graphics quality. Each is kept in the preference store under its key and put in
// force at once; values out of range are clamped with a warning naming the option.
#include "engine/math/mathx.h"

namespace sortie::game {

// How the player plays: keyboard and mouse or a gamepad show no on-screen controls (the pause
// menu starts on the gamepad's selection with Gamepad); Touch shows them on any device.
enum class ControlScheme : int { KeyboardMouse = 0, Gamepad = 1, Touch = 2 };
inline constexpr int kControlSchemeCount = 3;
const char* ControlSchemeName(ControlScheme scheme);  // "Keyboard", "Gamepad", "Touch"

// Preference keys.
inline constexpr const char* kMasterVolumeKey = "MasterVolume";      // float
inline constexpr const char* kLookSensitivityKey = "LookSensitivity";  // float
inline constexpr const char* kInvertLookKey = "InvertLook";          // int, 0 or 1
inline constexpr const char* kControlSchemeKey = "ControlScheme";    // int, ControlScheme
inline constexpr const char* kGraphicsQualityKey = "GraphicsQuality";  // int, absent until chosen
// The main menu's sound switch: 1 muted, 0 on. Muted silences whatever the master volume.
inline constexpr const char* kSoundOffKey = "vol";

// Limits and the step of the options page's - and + buttons.
inline constexpr float kMinVolume = 0, kMaxVolume = 1, kVolumeStep = 0.1f;
inline constexpr float kMinLookSensitivity = 0.2f, kMaxLookSensitivity = 3, kLookSensitivityStep = 0.1f;

struct PlayerOptions {
    float masterVolume = 1;     // 0..1: the audio listener's gain
    float lookSensitivity = 1;  // 0.2..3: multiplies the camera rig's look sensitivities
    bool invertLook = false;    // looking up and down reversed (mouse, gamepad and touch)
    bool schemeChosen = false;  // the player chose controlScheme; else it follows the device
    ControlScheme controlScheme = ControlScheme::KeyboardMouse;
};

// The options in force (before LoadOptions: the defaults).
const PlayerOptions& Options();
// The control scheme in force: the player's choice, else Touch on a touch screen and
// KeyboardMouse elsewhere.
ControlScheme CurrentControlScheme();
// A frame's look delta (x right, y up) scaled by the look sensitivity, y reversed when the
// look is inverted.
Vec2 PlayerLook(Vec2 delta);

// Reads every option from the store (clamped, with a warning for each value out of range or
// unknown) and puts it in force: the listener's gain, the quality level; the camera rigs and
// the on-screen controls read Options().
void LoadOptions();

// Each puts its option in force and keeps it; the value kept is the clamped one.
void SetMasterVolume(float volume);
void SetLookSensitivity(float sensitivity);
void SetInvertLook(bool invert);
void SetControlScheme(ControlScheme scheme);
void SetQuality(int level);

// The listener's gain from the master volume and the sound switch ("vol").
void ApplyListenerGain();

}  // namespace sortie::game
