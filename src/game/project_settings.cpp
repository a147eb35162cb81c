/*
 * Supplies ProjectSettings in two ways: Standard sets up key and gamepad bindings in code, and the
 * loading functions read settings from JSON. The loader registered with the global asset database
 * calls LoadGameSettingsFile, which reads the file and passes the parsed JSON to ParseGameSettings
 * to fill the object. Problems are collected as texts in the result, which always carries a
 * settings object, even for an unreadable file.
 */
#include "src/game/project_settings.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/scene/asset_database.h"
#include "src/game/binding_slots.h"

namespace sortie::game {
namespace {

using K = Helper::KeyBoardCodes;
using G = Helper::GamepadCodes;

void Bind(ProjectSettings& s, ActionSlots slots, K key) {
    // A negative slot means the action has no place in this table. The test must come before the
    // cast, which would turn -1 into a huge index.
    if (slots.keyboard >= 0) s.KeyBoardCodes[size_t(slots.keyboard)] = key;
}
// The type of the code, K or G, selects the overload, so one action can be bound to a key and a
// button by two similar calls.
void Bind(ProjectSettings& s, ActionSlots slots, G button,
          Helper::AxisButtonValue value = Helper::AxisButtonValue::Plus) {
    if (slots.gamepad < 0) return;
    s.GamepadCodes[size_t(slots.gamepad)] = button;
    // Written for plain buttons as well, so rebinding a slot from an axis to a button leaves no
    // old direction behind.
    s.AxisButtonValues[size_t(slots.gamepad)] = value;
}

}  // namespace

ProjectSettings ProjectSettings::Standard() {
    // Whatever is not assigned below keeps the value of a default-constructed ProjectSettings.
    ProjectSettings s;
    // Desktop.
    Bind(s, Actions::Sprint, K::LeftShift);
    Bind(s, Actions::Crouch, K::C);
    Bind(s, Actions::Jump, K::Space);
    Bind(s, Actions::Attack, K::LeftMouseButton);
    Bind(s, Actions::Reload, K::R);
    Bind(s, Actions::Aim, K::RightMouseButton);
    // No entry of Actions names this slot, so its index is written directly, here and in the
    // gamepad table.
    s.KeyBoardCodes[6] = K::MiddleMouseButton;  // slot without an action
    Bind(s, Actions::InventoryWheel, K::Tab);
    Bind(s, Actions::PickUp, K::F);
    Bind(s, Actions::DropWeapon, K::G);
    Bind(s, Actions::Pause, K::Escape);
    Bind(s, Actions::ChangeView, K::V);
    Bind(s, Actions::MoveForward, K::W);
    Bind(s, Actions::MoveBackward, K::S);
    Bind(s, Actions::MoveRight, K::D);
    Bind(s, Actions::MoveLeft, K::A);
    // The arrows go into the second table at the same index as W, S, D and A, giving each
    // direction two keys. The index is used without the test in Bind, so these four actions must
    // have a keyboard slot.
    for (auto [slots, arrow] : {std::pair{Actions::MoveForward, K::UpArrow},
                                {Actions::MoveBackward, K::DownArrow},
                                {Actions::MoveRight, K::RightArrow},
                                {Actions::MoveLeft, K::LeftArrow}})
        s.SecondKeyBoardCodes[size_t(slots.keyboard)] = arrow;
    Bind(s, Actions::NextWeapon, K::E);
    Bind(s, Actions::PreviousWeapon, K::Q);
    Bind(s, Actions::SwitchCharacter, K::T);
    Bind(s, Actions::ChangeAttackMode, K::B);

    // Gamepad (button and axis numbers of engine/input/input_system.h): A jump, B crouch,
    // X reload, Y inventory, left stick click sprint, right stick click view, triggers aim and
    // attack, shoulders previous and next weapon, d-pad up and down pick up and drop, d-pad x
    // the weapon within a slot, start pause, back health kit.
    Bind(s, Actions::Sprint, G::JoystickButton8);
    Bind(s, Actions::Crouch, G::JoystickButton1);
    Bind(s, Actions::Jump, G::JoystickButton0);
    // The triggers are axes bound as if they were buttons; the default Plus makes the positive
    // direction the one that is stored.
    Bind(s, Actions::Attack, G::_6thAxis);  // right trigger
    Bind(s, Actions::Reload, G::JoystickButton2);
    Bind(s, Actions::Aim, G::_5thAxis);       // left trigger
    s.GamepadCodes[6] = G::JoystickButton19;  // slot without an action
    Bind(s, Actions::InventoryWheel, G::JoystickButton3);
    Bind(s, Actions::PickUp, G::JoystickButton11);
    Bind(s, Actions::DropWeapon, G::JoystickButton12);
    Bind(s, Actions::Pause, G::JoystickButton7);
    Bind(s, Actions::ChangeView, G::JoystickButton9);
    // The health and ammo kits are bound on the gamepad only; no key is assigned to them above.
    Bind(s, Actions::UseHealthKit, G::JoystickButton6);
    Bind(s, Actions::UseAmmoKit, G::JoystickButton16);
    Bind(s, Actions::NextWeapon, G::JoystickButton5);
    Bind(s, Actions::PreviousWeapon, G::JoystickButton4);
    Bind(s, Actions::SwitchCharacter, G::JoystickButton15);
    Bind(s, Actions::ChangeAttackMode, G::JoystickButton17);
    // The 5th and 6th axes are absent from this list, being bound above to aim and attack.
    s.GamepadAxes = {Helper::GamepadAxes::XAxis, Helper::GamepadAxes::YAxis,
                     Helper::GamepadAxes::_3rdAxis, Helper::GamepadAxes::_4thAxis,
                     Helper::GamepadAxes::_7thAxis};
    s.StickRange = 120;
    return s;
}

GameSettingsLoadResult ParseGameSettings(const Json& json, const std::string& displayName) {
    GameSettingsLoadResult result;
    result.settings = std::make_shared<ProjectSettings>();
    LoadContext ctx;
    ctx.file = displayName;
    // Assets named in the settings are fetched through the global database, so reading settings
    // may load further assets.
    ctx.loadAsset = [](const std::string& type, const std::string& path) {
        return AssetDatabase::Global().Load(type, path);
    };
    // Fills the object in place and gathers its errors in the context, so they can be moved to the
    // result only afterwards.
    Serde<ProjectSettings>::Read(json, *result.settings, ctx);
    result.errors = std::move(ctx.errors);
    return result;
}

GameSettingsLoadResult LoadGameSettingsFile(const std::string& file, const std::string& path) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The false argument makes the parser return a discarded value and not throw. A file that
    // cannot be opened is given the same value, and an empty file parses to it, so one test below
    // handles all three.
    Json json = in ? Json::parse(text.str(), nullptr, false) : Json(Json::value_t::discarded);
    if (json.is_discarded()) {
        GameSettingsLoadResult result;
        // The caller gets a default-constructed object, not the bindings of Standard, and its
        // assetPath is not set here.
        result.settings = std::make_shared<ProjectSettings>();
        result.errors.push_back(path + ": not a readable JSON file");
        return result;
    }
    GameSettingsLoadResult result = ParseGameSettings(json, path);
    // Only this route sets the asset path; settings parsed directly from JSON do not get one from
    // ParseGameSettings.
    result.settings->assetPath = path;
    return result;
}

void RegisterGameSettingsLoader() {
    AssetDatabase& db = AssetDatabase::Global();
    // Makes repeated calls harmless: the loader is registered once.
    if (db.HasLoader(ProjectSettings::kAssetType)) return;
    db.RegisterLoader(
        ProjectSettings::kAssetType,
        [](const std::string& file, const std::string& path) -> std::shared_ptr<void> {
            GameSettingsLoadResult r = LoadGameSettingsFile(file, path);
            // Errors are logged but do not fail the load: the database receives the settings
            // object in any case, so a null test cannot reveal a bad file.
            for (const std::string& e : r.errors) Log::Error(e);
            // The conversion to shared_ptr<void> keeps the original deleter, so the object is
            // still destroyed as a ProjectSettings.
            return r.settings;
        });
}

}  // namespace sortie::game
