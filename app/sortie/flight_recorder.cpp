/*
 * Turns the state of a world into one JSON object per frame and appends it to a file as a line.
 * TraceRecord gathers the player, the enemies and the training dummies from their live components,
 * with small helpers that each build one entry or name one value. FlightRecorder calls it after
 * the late update, so a line shows the frame's positions once those updates have run. Open has to
 * succeed first; until then the recorder writes nothing.
 */
#include "app/sortie/flight_recorder.h"

#include <cstring>

#include "src/ai/enemy_controller.h"
#include "src/character/controller.h"
#include "src/character/training_dummy.h"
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

// The order is the priority when several flags are set: a character that sprints and jumps is
// reported as "jumping".
const char* Stance(const Controller& c) {
    if (c.isJump) return "jumping";
    if (c.isCrouch) return "crouching";
    if (c.isSprint) return "sprinting";
    return "standing";
}

// The weapon the character holds now (not a choice pending in the open wheel), or null with
// bare hands.
const WeaponController* HeldWeapon(const InventoryManager* inventory) {
    const WeaponController* w = inventory ? inventory->HeldWeapon() : nullptr;
    // A weapon whose object is inactive, itself or through a parent, counts as bare hands.
    return w && w->gameObject().activeInHierarchy() ? w : nullptr;
}

Json PlayerRecord(const Controller& c) {
    const Vec3 p = c.transform().position();
    Json player = {{"position", {p.x, p.y, p.z}},
                   {"view", ViewName(c.TypeOfCamera)},
                   {"stance", Stance(c)},
                   {"health", c.PlayerHealth}};
    const auto* inventory = c.WeaponManager.As<InventoryManager>().get();
    const WeaponController* w = HeldWeapon(inventory);
    // Null with bare hands, but also when the weapon has no current attack; the record then names
    // a weapon while magazine and reserve are null.
    const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
    player["aiming"] = w && w->isAimEnabled;
    player["weapon"] = w ? Json(w->gameObject().name()) : Json(nullptr);
    player["magazine"] = a ? Json(a->curAmmo) : Json(nullptr);
    player["reserve"] = a ? Json(a->inventoryAmmo) : Json(nullptr);
    player["wheel"] = inventory && inventory->WheelOpen();
    return player;
}

const char* StateName(AIHelper::EnemyStates state) {
    switch (state) {
        case AIHelper::EnemyStates::Waypoints: return "Waypoints";
        case AIHelper::EnemyStates::Warning: return "Warning";
        case AIHelper::EnemyStates::Attack: return "Attack";
        case AIHelper::EnemyStates::Cover: return "Cover";
        case AIHelper::EnemyStates::FindAfterAttack: return "FindAfterAttack";
    }
    // Reached only by a value outside the enumerators, for which no case above returns.
    return "Waypoints";
}

Json EnemyRecord(EnemyController& e) {
    const Vec3 p = e.transform().position();
    // An enemy without a target has no meters to read, so both are written as 0.
    const AIHelper::Player* t = e.target();
    return {{"name", e.gameObject().name()},
            {"position", {p.x, p.y, p.z}},
            {"state", e.dead() ? "Dead" : StateName(e.State)},
            {"health", e.EnemyHealth},
            {"warning", t ? t->warningValue : 0.0f},
            {"attack", t ? t->attackValue : 0.0f},
            {"inCover", e.reachedCoverPoint}};
}

}  // namespace

Json TraceRecord(World& world) {
    const GameTime& t = world.time();
    // "player" starts as null so that the key is present even when no controller qualifies below.
    Json record = {{"frame", t.frameCount}, {"time", t.time}, {"player", nullptr}};
    // Takes the first active character that is not a multiplayer one and stops there.
    for (const Controller* c : world.FindObjectsOfType<Controller>())
        if (c->ActiveCharacter && !c->isMultiplayerCharacter) {
            record["player"] = PlayerRecord(*c);
            break;
        }
    // Made an array explicitly, since a default Json is null: with no enemies the line holds []
    // and readers can still iterate.
    Json enemies = Json::array();
    // Only the enemies in play: a mission keeps its other episodes' guards inactive.
    for (EnemyController* e : world.FindObjectsOfType<EnemyController>()) enemies.push_back(EnemyRecord(*e));
    record["enemies"] = std::move(enemies);
    Json dummies = Json::array();
    // A dummy without a Controller is left out, because its health and death are read from that
    // component.
    for (TrainingDummy* d : world.FindObjectsOfType<TrainingDummy>(true))
        if (const Controller* c = d->GetComponent<Controller>()) {
            const Vec3 p = d->transform().position();
            // The hips fall back to the dummy's own position when the body part list is empty or
            // its first entry is null.
            const Transform* hips = c->BodyParts.empty() ? nullptr : c->BodyParts[0].get();
            const Vec3 h = hips ? hips->position() : p;
            dummies.push_back({{"name", d->gameObject().name()},
                               {"position", {p.x, p.y, p.z}},
                               {"health", c->PlayerHealth},
                               {"dead", c->IsDead()},
                               {"hips", {h.x, h.y, h.z}}});
        }
    record["dummies"] = std::move(dummies);
    return record;
}

bool FlightRecorder::Open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        // errno still holds the reason from the failed open, so nothing that could change it
        // should come in between.
        error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void FlightRecorder::AfterLateUpdate(World& world) {
    // Returns before the record is built, so a recorder that was never opened does not search the
    // world each frame.
    if (!out_.is_open()) return;
    out_ << TraceRecord(world).dump() << '\n';
    out_.flush();
}

}  // namespace sortie
