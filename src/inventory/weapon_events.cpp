// The animation events of the held weapon's clips, raised on the character: the weapon moved
// between the hands, a casing, the attack sound, and the next grenade after a throw.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/math/mathx.h"
#include "src/character/controller.h"
#include "src/character/character_animator.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/shot_effects.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

// "rightAndPlace" eases the weapon into its preset place in the right hand: the position
// moves at 0.5 m/s, the rotation turns with Slerp factor frame time x 10, and the weapon is
// set exactly once every position component is within 0.2 m and the rotation within 0.2
// degrees (compared as rotations, so an Euler triple read back in another form still
// arrives).
constexpr float kPlaceSpeed = 0.5f;         // metres per second
constexpr float kPlaceTurnRate = 10;        // Slerp factor per second
constexpr float kPlacedDistance = 0.2f;     // metres, each component
constexpr float kPlacedAngle = 0.2f;        // degrees

bool Placed(const Transform& t, const Vec3& position, const Quat& rotation) {
    const Vec3 d = glm::abs(t.localPosition() - position);
    return d.x <= kPlacedDistance && d.y <= kPlacedDistance && d.z <= kPlacedDistance &&
           mathx::AngleBetween(t.localRotation(), rotation) <= kPlacedAngle;
}

}  // namespace

void InventoryManager::ChangeParent(const std::string& side) {
    const bool left = side == "left", place = side == "rightAndPlace";
    if (!left && !place && side != "right") {
        Log::Warning("(Inventory) ChangeParent: unknown side \"" + side +
                         "\" (use \"left\", \"right\" or \"rightAndPlace\").",
                     this);
        return;
    }
    GameObject* weapon = currentWeapon.get();
    sortie::Controller* c = Controller.get();
    if (!weapon || !c) return;
    Transform* hand = left ? c->BodyObjects.LeftHand.get() : c->BodyObjects.RightHand.get();
    if (!hand) {
        Log::Warning(std::string("<color=yellow>Missing component</color> [BodyObjects.") +
                         (left ? "LeftHand" : "RightHand") + "]: the weapon stays where it is.",
                     this);
        return;
    }
    weapon->transform().SetParent(hand, true);
    if (!place) return;
    sortie::WeaponController* w = HeldWeapon();
    const WeaponsHelper::WeaponInfo* preset = w ? w->CurrentPreset() : nullptr;
    if (!preset) return;
    StopRoutine(placeRoutine_);
    placeRoutine_ = StartRoutine([](InventoryManager* self, Ref<GameObject> weapon, Vec3 position,
                                    Quat rotation) -> Routine {
        for (;;) {
            GameObject* go = weapon.get();
            if (!go) co_return;
            Transform& t = go->transform();
            const float dt = self->world().time().delta();
            t.SetLocalPosition(mathx::MoveTowards(t.localPosition(), position, dt * kPlaceSpeed));
            t.SetLocalRotation(mathx::Slerp(t.localRotation(), rotation, dt * kPlaceTurnRate));
            if (Placed(t, position, rotation)) {
                t.SetLocalPosition(position);
                t.SetLocalRotation(rotation);
                co_return;
            }
            co_await NextFrame();
        }
    }(this, currentWeapon, preset->WeaponPosition, mathx::Euler(preset->WeaponRotation)));
}

void InventoryManager::SpawnShell() {
    sortie::WeaponController* w = HeldWeapon();
    const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
    if (a) WeaponsHelper::SpawnCasing(*w, *a);
}

void InventoryManager::PlayAttackSound() {
    if (sortie::WeaponController* w = HeldWeapon()) {
        const WeaponsHelper::Attack* a = w->CurrentAttack();
        auto* source = w->GetComponent<AudioSource>();
        if (!a || !a->AttackAudio || !source) return;
        source->loop = false;
        source->PlayOneShot(a->AttackAudio);
    } else if (BareHandsCurrent() && fistAttackAudio) {
        if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(fistAttackAudio);
    }
}

void InventoryManager::TakeNewGreande() {
    sortie::Controller* c = Controller.get();
    character_anim::SetAnimBool(c, "Pause", false);
    character_anim::SetAnimBool(c, "LaunchGrenade", false);
    if (!c || c->isMultiplayerCharacter) return;
    const sortie::WeaponController* w = HeldWeapon();
    const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
    if (a && a->AttackType == WeaponsHelper::TypeOfAttack::Grenade && a->curAmmo > 0)
        Switch(currentSlot, true, true);
    else
        WeaponUp();
}

void InventoryManager::RegisterWeaponEvents() {
    RegisterMessage("ChangeParent", [this](const MessageArg& arg) { ChangeParent(arg.stringValue); });
    RegisterMessage("SpawnShell", [this](const MessageArg&) { SpawnShell(); });
    RegisterMessage("PlayAttackSound", [this](const MessageArg&) { PlayAttackSound(); });
    RegisterMessage("TakeNewGreande", [this](const MessageArg&) { TakeNewGreande(); });
    RegisterMessage("TakeGrenade", [this](const MessageArg&) { TakeGrenade(); });
    RegisterMessage("LaunchGrenade", [this](const MessageArg&) { LaunchGrenade(); });
}

}  // namespace sortie
