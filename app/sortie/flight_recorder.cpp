#include "app/sortie/flight_recorder.h"

#include <cstring>

#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

const char* ViewName(CharacterHelper::CameraType view) {
    switch (view) {
        case CharacterHelper::CameraType::FirstPerson: return "FirstPerson";
        case CharacterHelper::CameraType::TopDown: return "TopDown";
        default: return "ThirdPerson";
    }
}

const char* Stance(const Controller& c) {
    if (c.isJump) return "jumping";
    if (c.isCrouch) return "crouching";
    if (c.isSprint) return "sprinting";
    return "standing";
}

// The weapon the character holds now, or null with bare hands.
const WeaponController* HeldWeapon(const Controller& c) {
    const auto* inventory = c.WeaponManager.As<InventoryManager>().get();
    if (!inventory) return nullptr;
    const CharacterHelper::Weapon* entry = inventory->CurrentEntry();
    const GameObject* weapon = entry ? entry->weapon.get() : nullptr;
    return weapon && weapon->activeInHierarchy() ? weapon->GetComponent<WeaponController>()
                                                 : nullptr;
}

Json PlayerRecord(const Controller& c) {
    const Vec3 p = c.transform().position();
    Json player = {{"position", {p.x, p.y, p.z}},
                   {"view", ViewName(c.TypeOfCamera)},
                   {"stance", Stance(c)},
                   {"health", c.PlayerHealth}};
    const WeaponController* w = HeldWeapon(c);
    const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
    player["aiming"] = w && w->isAimEnabled;
    player["weapon"] = w ? Json(w->gameObject().name()) : Json(nullptr);
    player["magazine"] = a ? Json(a->curAmmo) : Json(nullptr);
    player["reserve"] = a ? Json(a->inventoryAmmo) : Json(nullptr);
    return player;
}

}  // namespace

Json TraceRecord(World& world) {
    const GameTime& t = world.time();
    Json record = {{"frame", t.frameCount}, {"time", t.time}, {"player", nullptr}};
    for (const Controller* c : world.FindObjectsOfType<Controller>())
        if (c->ActiveCharacter && !c->isMultiplayerCharacter) {
            record["player"] = PlayerRecord(*c);
            break;
        }
    // (Each enemy's state and health join with the enemies.)
    record["enemies"] = Json::array();
    return record;
}

bool FlightRecorder::Open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void FlightRecorder::AfterLateUpdate(World& world) {
    if (!out_.is_open()) return;
    out_ << TraceRecord(world).dump() << '\n';
    out_.flush();
}

}  // namespace sortie
