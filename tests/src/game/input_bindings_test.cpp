/*
 * Follows an input binding from its stored code to the report that an action is pressed or held.
 * Codes are converted to key codes and axis names, a latch turns axis readings into button-like
 * reports, and the action queries work on the converted tables. ConvertBindings must run before
 * any action is polled, because the queries read its output through a BindingView. That view also
 * carries the latches, which have to last from frame to frame. The settings tests cover defaults,
 * the standard bindings, bad values and the JSON form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"
#include "src/game/action_polling.h"
#include "src/game/binding_codes.h"
#include "src/game/binding_slots.h"
#include "src/game/project_settings.h"

namespace sortie {
namespace {

using K = Helper::KeyBoardCodes;
using G = Helper::GamepadCodes;
using A = Helper::GamepadAxes;
using V = Helper::AxisButtonValue;

// The letters sampled are the two ends of each keyboard row (Q and P, A and L, Z and M), so a row
// shifted by one place in the mapping would show up.
TEST(InputBindings, KeyboardCodesMapToKeysAndMouseButtons) {
    struct Case {
        K code;
        KeyCode key;
    } cases[] = {
        {K::LeftMouseButton, KeyCode::Mouse0},
        {K::RightMouseButton, KeyCode::Mouse1},
        {K::MiddleMouseButton, KeyCode::Mouse2},
        {K::Q, KeyCode::Q},
        {K::P, KeyCode::P},
        {K::A, KeyCode::A},
        {K::L, KeyCode::L},
        {K::Z, KeyCode::Z},
        {K::M, KeyCode::M},
        {K::_1, KeyCode::Alpha1},
        {K::_9, KeyCode::Alpha9},
        {K::_0, KeyCode::Alpha0},
        {K::Space, KeyCode::Space},
        {K::Backspace, KeyCode::Backspace},
        {K::LeftCtrl, KeyCode::LeftControl},
        {K::RightCtrl, KeyCode::RightControl},
        {K::RightAlt, KeyCode::RightAlt},
        {K::Tab, KeyCode::Tab},
        {K::Escape, KeyCode::Escape},
        {K::UpArrow, KeyCode::UpArrow},
        {K::DownArrow, KeyCode::DownArrow},
        {K::RightArrow, KeyCode::RightArrow},
        {K::LeftArrow, KeyCode::LeftArrow},
    };
    for (const Case& c : cases) {
        // The converter leaves its output alone when it cannot convert, so starting from None
        // makes a missed code visible.
        KeyCode key = KeyCode::None;
        Helper::ConvertKeyCodes(key, c.code);
        EXPECT_EQ(key, c.key) << static_cast<int>(c.code);
    }
}

// The start values F5 and "kept" are neither empty nor None, which tells an output left alone from
// one that was cleared. Callers must therefore set a neutral value themselves before converting.
TEST(InputBindings, OutOfRangeValuesLeaveTheConvertedEntry) {
    for (int bad : {-2, -1 /* None */, 53, 1000}) {
        KeyCode key = KeyCode::F5;
        Helper::ConvertKeyCodes(key, static_cast<K>(bad));
        EXPECT_EQ(key, KeyCode::F5) << bad;
    }
    for (int bad : {-1, 39}) {
        KeyCode key = KeyCode::F5;
        Helper::ConvertGamepadCodes(key, static_cast<G>(bad));
        EXPECT_EQ(key, KeyCode::F5) << bad;
        std::string axis = "kept";
        Helper::ConvertAxes(axis, static_cast<G>(bad));
        EXPECT_EQ(axis, "kept") << bad;
    }
    for (int bad : {-1, 19}) {
        std::string axis = "kept";
        Helper::ConvertAxes(axis, static_cast<A>(bad));
        EXPECT_EQ(axis, "kept") << bad;
    }
}

// A gamepad code can name a button or an axis, and each converter reacts to its own kind only.
// Running both on the same code therefore fills either the key or the axis name, and the other one
// stays as it was.
TEST(InputBindings, GamepadButtonsAndAxesConvertToTheirOwnKind) {
    KeyCode key = KeyCode::None;
    Helper::ConvertGamepadCodes(key, G::JoystickButton17);
    EXPECT_EQ(key, KeyCode::JoystickButton17);
    // An axis binding leaves the key; a button binding leaves the axis name.
    Helper::ConvertGamepadCodes(key, G::_3rdAxis);
    EXPECT_EQ(key, KeyCode::JoystickButton17);
    std::string axis;
    Helper::ConvertAxes(axis, G::JoystickButton3);
    EXPECT_EQ(axis, "");
    Helper::ConvertAxes(axis, G::_3rdAxis);
    EXPECT_EQ(axis, "Gamepad 3rd axis");

    struct Case {
        A a;
        const char* name;
    } cases[] = {{A::XAxis, "Gamepad Horizontal"},    {A::YAxis, "Gamepad Vertical"},
                 {A::_3rdAxis, "Gamepad 3rd axis"},   {A::_4thAxis, "Gamepad 4th axis"},
                 {A::_11thAxis, "Gamepad 11th axis"}, {A::_19thAxis, "Gamepad 19th axis"}};
    for (const Case& c : cases) {
        Helper::ConvertAxes(axis, c.a);
        EXPECT_EQ(axis, c.name);
    }
}

TEST(InputBindings, ButtonsStatus) {
    std::vector<bool> s = Helper::ButtonsStatus(20);
    EXPECT_EQ(s.size(), 20u);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](bool b) { return b; }));
    // A negative count must give an empty list; passed straight to a vector as its size, it would
    // turn into a huge unsigned number.
    EXPECT_TRUE(Helper::ButtonsStatus(-3).empty());
}

// Feeds a sequence of axis readings through the latch; returns the reports.
std::vector<bool> Latch(std::vector<float> readings, const char* type, V value, bool& latch) {
    std::vector<bool> out;
    // The latch is passed by reference, so it carries over between readings and also into the next
    // call, which is why the tests clear it between sequences.
    for (float a : readings) out.push_back(Helper::AxisButtonLatch(a, latch, type, value));
    return out;
}

TEST(AxisButtonLatch, PressedReportsOncePerDeflection) {
    bool latch = false;
    // Both: +0.6 presses; straight to -0.6 without the centre reports nothing; 0 re-arms.
    EXPECT_EQ(Latch({0.6f, 0.6f, -0.6f, 0.0f, 0.6f}, "GetKeyDown", V::Both, latch),
              (std::vector<bool>{true, false, false, false, true}));
    // 0.15 is not close enough to the centre to re-arm a "GetKeyDown" latch.
    latch = false;
    EXPECT_EQ(Latch({0.6f, 0.15f, 0.6f, 0.05f, 0.6f}, "GetKeyDown", V::Plus, latch),
              (std::vector<bool>{true, false, false, false, true}));
    latch = false;
    // With Minus, 0.6 neither reports nor sets the latch, so -0.6 is a fresh press. The 0.5 that
    // follows is no return to the centre, so the latch stays set and -0.51 reports nothing.
    EXPECT_EQ(Latch({0.6f, -0.6f, 0.5f, -0.51f}, "GetKeyDown", V::Minus, latch),
              (std::vector<bool>{false, true, false, false}));
}

// In "GetKey" mode the report follows the deflection, and the latch has a wider centre zone than
// in "GetKeyDown" mode: 0.15 clears it here but does not re-arm it there.
TEST(AxisButtonLatch, HeldReportsWhileDeflected) {
    bool latch = false;
    EXPECT_TRUE(Helper::AxisButtonLatch(0.6f, latch, "GetKey", V::Plus));
    EXPECT_TRUE(latch);
    // 0.3 after a press neither reports nor clears the latch; 0.15 clears it.
    EXPECT_FALSE(Helper::AxisButtonLatch(0.3f, latch, "GetKey", V::Plus));
    EXPECT_TRUE(latch);
    EXPECT_FALSE(Helper::AxisButtonLatch(0.15f, latch, "GetKey", V::Plus));
    EXPECT_FALSE(latch);
    // Both accepts either direction, so a negative reading counts as held too.
    EXPECT_TRUE(Helper::AxisButtonLatch(-0.7f, latch, "GetKey", V::Both));
}

TEST(AxisButtonLatch, ReadsTheNamedAxisAndRejectsBadSlots) {
    World world;
    InputSystem& input = world.System<InputSystem>();
    std::array<std::string, kGamepadSlots> axes{};
    // All names start empty and one is filled in, so slot 2 plays the part of a slot bound to a
    // button.
    std::array<bool, kGamepadSlots> latches{};
    axes[3] = "Gamepad 6th axis";
    input.SetAxisOverride("Gamepad 6th axis", 0.9f);
    world.Frame(0.02f);
    // A slot bound to a button (empty name) never reports through the axis path.
    EXPECT_FALSE(Helper::CheckGamepadAxisButton(2, axes, latches, "GetKeyDown", V::Plus));
    EXPECT_TRUE(Helper::CheckGamepadAxisButton(3, axes, latches, "GetKeyDown", V::Plus));
    EXPECT_TRUE(latches[3]);
    // No frame has passed since the last query and the axis still reads 0.9. The latch alone
    // silences the second call, so asking twice in one frame uses up the press.
    EXPECT_FALSE(Helper::CheckGamepadAxisButton(3, axes, latches, "GetKeyDown", V::Plus));
    LogCapture log;
    // Both slots lie outside the arrays and must be refused with a warning before anything is
    // indexed.
    EXPECT_FALSE(Helper::CheckGamepadAxisButton(18, axes, latches, "GetKey", V::Plus));
    EXPECT_FALSE(Helper::CheckGamepadAxisButton(-1, axes, latches, "GetKey", V::Plus));
    EXPECT_GE(log.Count(LogLevel::Warning, "slot"), 1);
}

// Fresh settings put every key slot on the left mouse button and every gamepad slot on button 0,
// so they are a neutral start and not a usable set of bindings. Standard() supplies the distinct
// ones.
TEST(GameSettings, FreshAssetDefaults) {
    game::ProjectSettings s;
    for (K k : s.KeyBoardCodes) EXPECT_EQ(k, K::LeftMouseButton);
    for (G g : s.GamepadCodes) EXPECT_EQ(g, G::JoystickButton0);
    for (bool b : s.ButtonsActivityStatuses) EXPECT_TRUE(b);
    EXPECT_EQ(s.CharacterTags, std::vector<std::string>{"Character"});
    EXPECT_EQ(s.EnemiesTags, std::vector<std::string>{"Enemy"});
    EXPECT_EQ(s.CubeSolid, Helper::CubeSolid::Wire);
    EXPECT_EQ(s.StickRange, 0);
    EXPECT_TRUE(s.uiButtons.empty());
}

TEST(GameSettings, StandardBindingsAreDistinctAndComplete) {
    game::ProjectSettings s = game::ProjectSettings::Standard();
    std::array<KeyCode, kKeyboardSlots> keys;
    std::array<KeyCode, kGamepadSlots> pads;
    std::array<std::string, kGamepadAxisSlots> axes;
    std::array<std::string, kGamepadSlots> padAxes;
    // The conversion fills four tables: keys, gamepad buttons, the analogue axes, and the axis
    // names of gamepad slots that use an axis as a button.
    game::ConvertBindings(s, keys, pads, axes, padAxes);
    EXPECT_EQ(keys[game::Actions::MoveForward.keyboard], KeyCode::W);
    EXPECT_EQ(keys[game::Actions::MoveLeft.keyboard], KeyCode::A);
    EXPECT_EQ(keys[game::Actions::Sprint.keyboard], KeyCode::LeftShift);
    EXPECT_EQ(keys[game::Actions::ChangeView.keyboard], KeyCode::V);
    EXPECT_EQ(keys[game::Actions::Pause.keyboard], KeyCode::Escape);
    // No two actions share a key, a gamepad button or an axis used as a button.
    EXPECT_EQ(std::set<KeyCode>(keys.begin(), keys.end()).size(), keys.size());
    std::set<std::string> bindings;
    // Each slot adds its axis name if it has one and its button name otherwise, so buttons and
    // axes are compared in a single set.
    for (int i = 0; i < kGamepadSlots; ++i)
        bindings.insert(padAxes[i].empty() ? std::string(KeyCodeName(pads[i])) : padAxes[i]);
    EXPECT_EQ(bindings.size(), size_t(kGamepadSlots));
    // The attack trigger is an axis: it has a name and no key.
    EXPECT_EQ(padAxes[game::Actions::Attack.gamepad], "Gamepad 6th axis");
    EXPECT_EQ(pads[game::Actions::Attack.gamepad], KeyCode::None);
    EXPECT_EQ(axes[0], "Gamepad Horizontal");
    EXPECT_EQ(axes[1], "Gamepad Vertical");
    EXPECT_GT(s.StickRange, 0);
    // The arrows are the movement slots' second keys, and no other key is taken twice.
    std::array<KeyCode, kKeyboardSlots> second;
    game::ConvertSecondKeys(s, second);
    EXPECT_EQ(second[game::Actions::MoveForward.keyboard], KeyCode::UpArrow);
    EXPECT_EQ(second[game::Actions::MoveBackward.keyboard], KeyCode::DownArrow);
    EXPECT_EQ(second[game::Actions::MoveRight.keyboard], KeyCode::RightArrow);
    EXPECT_EQ(second[game::Actions::MoveLeft.keyboard], KeyCode::LeftArrow);
    // The set starts with the first keys, so an insert fails both when a second key repeats a
    // first key and when it repeats another second key.
    std::set<KeyCode> all(keys.begin(), keys.end());
    for (KeyCode k : second) {
        if (k != KeyCode::None) {
            EXPECT_TRUE(all.insert(k).second) << KeyCodeName(k);
        }
    }
    // Four slots have a second key, the movement ones checked above, and None marks the rest.
    EXPECT_EQ(std::count(second.begin(), second.end(), KeyCode::None), kKeyboardSlots - 4);
}

TEST(GameSettings, OutOfRangeBindingWarnsAndStaysNeutral) {
    game::ProjectSettings s = game::ProjectSettings::Standard();
    s.KeyBoardCodes[4] = static_cast<K>(77);
    s.GamepadAxes[2] = static_cast<A>(-5);
    std::array<KeyCode, kKeyboardSlots> keys;
    // Filling with F1 shows that ConvertBindings overwrites a slot whose code is bad: it ends up
    // as None, whereas ConvertKeyCodes alone would have left F1 in place.
    keys.fill(KeyCode::F1);
    std::array<KeyCode, kGamepadSlots> pads;
    std::array<std::string, kGamepadAxisSlots> axes;
    std::array<std::string, kGamepadSlots> padAxes;
    LogCapture log;
    game::ConvertBindings(s, keys, pads, axes, padAxes);
    EXPECT_EQ(keys[4], KeyCode::None);
    EXPECT_EQ(axes[2], "");
    // A bad entry does not stop the conversion, so later slots still get their keys.
    EXPECT_EQ(keys[6], KeyCode::Mouse2);
    // One warning for each bad value: the key code 77 and the axis -5.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Binding out of range"), 2);
}

TEST(GameSettings, ReadsItsFileOverTheDefaults) {
    // The array lists two codes and they are matched by position: 41 goes to slot 0 and 24 to slot
    // 1. Slot 2 is not in the file and keeps its default.
    Json json = Json::parse(R"({"KeyBoardCodes": [41, 24], "PressSprintButton": true,
                                "invertAxes": [false, true], "StickRange": 90})");
    game::GameSettingsLoadResult r = game::ParseGameSettings(json, "game.json");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(r.settings->KeyBoardCodes[0], K::LeftShift);
    EXPECT_EQ(r.settings->KeyBoardCodes[1], K::C);
    EXPECT_EQ(r.settings->KeyBoardCodes[2], K::LeftMouseButton);
    EXPECT_TRUE(r.settings->PressSprintButton);
    EXPECT_TRUE(r.settings->invertAxes[1]);
    EXPECT_EQ(r.settings->StickRange, 90);

    // A field the settings do not know is an error that names it, so a misspelt setting cannot be
    // passed over in silence.
    game::GameSettingsLoadResult bad =
        game::ParseGameSettings(Json::parse(R"({"StickRadius": 3})"), "game.json");
    ASSERT_EQ(bad.errors.size(), 1u);
    EXPECT_NE(bad.errors[0].find("StickRadius"), std::string::npos);
}

// The standard settings are used because they differ from the defaults. Parsing starts from the
// defaults, so a field dropped by Write would go unnoticed if it held its default value.
TEST(GameSettings, StandardSettingsSurviveAFileRoundTrip) {
    const game::ProjectSettings standard = game::ProjectSettings::Standard();
    Json file = Serde<game::ProjectSettings>::Write(standard);
    game::GameSettingsLoadResult r = game::ParseGameSettings(file, "game.json");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(r.settings->KeyBoardCodes, standard.KeyBoardCodes);
    EXPECT_EQ(r.settings->SecondKeyBoardCodes, standard.SecondKeyBoardCodes);
    EXPECT_EQ(r.settings->GamepadCodes, standard.GamepadCodes);
    EXPECT_EQ(r.settings->AxisButtonValues, standard.AxisButtonValues);
    EXPECT_EQ(r.settings->GamepadAxes, standard.GamepadAxes);
    EXPECT_EQ(r.settings->StickRange, standard.StickRange);
}

// A world whose input the test drives key by key, with the standard bindings converted.
class ActionPollingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fills the arrays that view already points to; until this has run, the action queries
        // have no bindings to read.
        game::ConvertBindings(settings, keys, pads, axes, padAxes);
        world.MakeCurrent();
    }
    void Frame() { world.Frame(0.02f); }
    // Input is changed through this system and then takes a Frame to arrive, so the tests step the
    // world between a change and the query.
    InputSystem& input() { return world.System<InputSystem>(); }
    bool Pressed(game::ActionSlots a) { return game::ActionPressed(settings, view, a); }
    bool Held(game::ActionSlots a) { return game::ActionHeld(settings, view, a); }

    World world;
    game::ProjectSettings settings = game::ProjectSettings::Standard();
    std::array<KeyCode, kKeyboardSlots> keys;
    std::array<KeyCode, kGamepadSlots> pads;
    std::array<std::string, kGamepadAxisSlots> axes;
    std::array<std::string, kGamepadSlots> padAxes;
    std::array<bool, kGamepadSlots> latches{};
    // The view is built before SetUp fills the arrays, so it works by referring to them and not by
    // copying. It must not outlive the fixture's arrays.
    game::BindingView view{keys, pads, padAxes, latches};
};

TEST_F(ActionPollingTest, PressedOnTheFirstFrameHeldWhileDown) {
    input().PressKey(KeyCode::V);
    Frame();
    EXPECT_TRUE(Pressed(game::Actions::ChangeView));
    EXPECT_TRUE(Held(game::Actions::ChangeView));
    Frame();
    // The key is still down but the press belongs to the previous frame, so Pressed has ended
    // while Held goes on.
    EXPECT_FALSE(Pressed(game::Actions::ChangeView));
    EXPECT_TRUE(Held(game::Actions::ChangeView));
    input().ReleaseKey(KeyCode::V);
    Frame();
    EXPECT_FALSE(Held(game::Actions::ChangeView));
}

TEST_F(ActionPollingTest, GamepadButtonAndTriggerAxis) {
    input().PressKey(KeyCode::JoystickButton0);         // A: jump
    input().SetAxisOverride("Gamepad 6th axis", 1.0f);  // right trigger: attack
    Frame();
    EXPECT_TRUE(Pressed(game::Actions::Jump));
    EXPECT_TRUE(Pressed(game::Actions::Attack));
    Frame();
    // The axis still reads 1, so the latch set in the first frame keeps Pressed quiet, while Held
    // follows the deflection itself.
    EXPECT_FALSE(Pressed(game::Actions::Attack));
    EXPECT_TRUE(Held(game::Actions::Attack));
}

TEST_F(ActionPollingTest, DisabledActionNeverReports) {
    // One status flag switches off both queries, so the action reports neither a press nor a hold
    // while its flag is false.
    settings.ButtonsActivityStatuses[game::Actions::Jump.status] = false;
    input().PressKey(KeyCode::Space);
    Frame();
    EXPECT_FALSE(Pressed(game::Actions::Jump));
    EXPECT_FALSE(Held(game::Actions::Jump));
    // Previous weapon is gated by the next weapon's status.
    settings.ButtonsActivityStatuses[16] = false;
    input().PressKey(KeyCode::Q);
    Frame();
    EXPECT_FALSE(Pressed(game::Actions::PreviousWeapon));
}

}  // namespace
}  // namespace sortie
