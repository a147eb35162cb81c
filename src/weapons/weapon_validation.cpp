/*
 * Checks a weapon's authored data and describes each problem as text that starts with the field's
 * path. WeaponConfigurationFaults goes through the attacks, the presets, the character clips and a
 * few single values, and the helpers append to one shared Faults list instead of stopping at the
 * first problem. A helper returns early only where its later checks would have no meaning.
 * ValidateWeapon runs this, logs the list and disables a weapon that has faults.
 */
#include "src/weapons/weapon_validation.h"

#include <cmath>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::Attack;
using WeaponsHelper::TypeOfAttack;

// Collects the messages in the order of the checks, which is also the order in which
// ValidateWeapon logs them.
struct Faults {
    std::vector<std::string> list;
    void Add(const std::string& field, const std::string& problem) {
        list.push_back(field + " " + problem);
    }
    // A number that must be finite and above 0.
    void Positive(const std::string& field, float value) {
        // The finiteness test is needed for NaN, which is not <= 0 and would pass the comparison
        // alone.
        if (!std::isfinite(value) || value <= 0) {
            std::ostringstream s;
            s << "must be above 0, is " << value;
            Add(field, s.str());
        }
    }
    // Says nothing about the sign; where a negative value is wrong, the caller tests for that
    // separately.
    void Finite(const std::string& field, float value) {
        if (!std::isfinite(value)) Add(field, "must be a finite number");
    }
};

// A ranged attack leaves from the muzzle and reloads from its reserve.
bool IsRanged(TypeOfAttack t) {
    // Grenade and Melee are the two kinds left out, so they are not asked for a muzzle or a reload
    // clip.
    return t == TypeOfAttack::Bullets || t == TypeOfAttack::Minigun ||
           t == TypeOfAttack::Rockets || t == TypeOfAttack::GrenadeLauncher ||
           t == TypeOfAttack::Flame;
}

void CheckFiringModes(const Attack& a, const std::string& at, Faults& f) {
    if (a.BulletsSettings.size() < 2) {
        f.Add(at + ".BulletsSettings", "needs two firing modes (single shot, automatic)");
        // The checks below index modes 0 and 1 directly, so a shorter list must stop here.
        return;
    }
    const bool minigun = a.AttackType == TypeOfAttack::Minigun;
    if (!minigun && !a.BulletsSettings[0].Active && !a.BulletsSettings[1].Active)
        f.Add(at + ".BulletsSettings", "has no active firing mode");
    for (size_t m = 0; m < 2; ++m) {
        const auto& mode = a.BulletsSettings[m];
        // An inactive mode may hold unfinished values and is skipped. The exception is mode 1 of a
        // minigun, which is checked even when inactive; for the same reason a minigun is excused
        // from the active-mode test above.
        if (!mode.Active && !(minigun && m == 1)) continue;
        const std::string ms = at + ".BulletsSettings[" + std::to_string(m) + "]";
        f.Positive(ms + ".RateOfShoot", mode.RateOfShoot);
        f.Finite(ms + ".ScatterOfBullets", mode.ScatterOfBullets);
        if (mode.ScatterOfBullets < 0) f.Add(ms + ".ScatterOfBullets", "must not be negative");
        if (mode.weapon_damage < 0) f.Add(ms + ".weapon_damage", "must not be negative");
    }
    // The clip is asked for only when single shot can be used. The empty test comes first so that
    // element 0 exists when it is read.
    if (a.BulletsSettings[0].Active && !minigun && (a.WeaponAttacks.empty() || !a.WeaponAttacks[0]))
        f.Add(at + ".WeaponAttacks[0]", "is missing: the single-shot clip");
}

// The parts the non-bullet attacks cannot work without: a projectile's body and fuse, the
// flame's damage box, the melee strike's clips.
void CheckProjectileAndVolumes(const Attack& a, const std::string& at, Faults& f) {
    const TypeOfAttack t = a.AttackType;
    if ((t == TypeOfAttack::Rockets || t == TypeOfAttack::GrenadeLauncher) && !a.Magazine)
        f.Add(at + ".Magazine", "is missing: the body of the projectile that flies");
    // A grenade that explodes on touch needs no fuse time, so the time is checked only for the
    // others.
    const bool fused = (t == TypeOfAttack::Grenade || t == TypeOfAttack::GrenadeLauncher) &&
                       !a.ExplodeWhenTouchGround;
    // Written as a negated comparison so that NaN is reported too.
    if (fused && !(a.GrenadeExplosionTime > 0))
        f.Add(at + ".GrenadeExplosionTime", "must be above 0 (the fuse, seconds)");
    if (t == TypeOfAttack::Flame && !a.AttackCollider)
        f.Add(at + ".AttackCollider", "is missing: the damage box of the flame");
    // A list can have entries and still hold no clip, so its size proves nothing; one non-null
    // entry is enough.
    auto hasClip = [](const Attack::ClipList& clips) {
        for (const auto& clip : clips)
            if (clip) return true;
        return false;
    };
    if (t == TypeOfAttack::Melee) {
        if (!hasClip(a.WeaponAttacks)) f.Add(at + ".WeaponAttacks", "has no strike clip");
        if (!hasClip(a.WeaponAttacksFullBody))
            f.Add(at + ".WeaponAttacksFullBody", "has no third-person strike clip");
    }
}

void CheckAttack(const Attack& a, size_t i, Faults& f) {
    const std::string at = "Attacks[" + std::to_string(i) + "]";
    // The enum may hold any stored integer, so its range is tested as a number. A value of 7 in
    // the first attack reads "Attacks[0].AttackType is 7, not a kind of attack (0..6)", and the
    // return follows because the remaining checks depend on the kind.
    const int type = static_cast<int>(a.AttackType);
    if (type < 0 || type >= WeaponsHelper::kAttackTypeCount) {
        f.Add(at + ".AttackType", "is " + std::to_string(type) + ", not a kind of attack (0..6)");
        return;
    }
    const int axis = static_cast<int>(a.BarrelRotationAxes);
    if (axis < 0 || axis > 2) f.Add(at + ".BarrelRotationAxes", "must be 0, 1 or 2");
    // Bullets and minigun take their rate from RateOfShoot of each firing mode, so RateOfAttack is
    // checked only for the other kinds.
    if (a.AttackType == TypeOfAttack::Bullets || a.AttackType == TypeOfAttack::Minigun)
        CheckFiringModes(a, at, f);
    else
        f.Positive(at + ".RateOfAttack", a.RateOfAttack);
    f.Positive(at + ".maxAmmo", a.maxAmmo);
    f.Finite(at + ".curAmmo", a.curAmmo);
    f.Finite(at + ".inventoryAmmo", a.inventoryAmmo);
    if (a.inventoryAmmo < 0) f.Add(at + ".inventoryAmmo", "must not be negative");
    f.Finite(at + ".FlySpeed", a.FlySpeed);
    f.Finite(at + ".attackDistance", a.attackDistance);
    if (IsRanged(a.AttackType) && !a.AttackSpawnPoint)
        f.Add(at + ".AttackSpawnPoint", "is missing: the muzzle every shot starts from");
    if (IsRanged(a.AttackType) && !a.WeaponReload)
        f.Add(at + ".WeaponReload", "is missing: the reload clip times the reload");
    if (a.AttackType == TypeOfAttack::Minigun && !a.Barrel)
        f.Add(at + ".Barrel", "is missing: the part a minigun spins");
    CheckProjectileAndVolumes(a, at, f);
}

void CheckPresets(const WeaponController& w, Faults& f) {
    if (w.WeaponInfos.empty()) {
        f.Add("WeaponInfos", "is empty: the weapon has no hand preset");
        // With no presets each slot index would be out of range, and the list would fill with
        // consequences of this one fault.
        return;
    }
    if (w.IkSlots.empty()) f.Add("IkSlots", "is empty: no preset is chosen for any view");
    // Kept signed so that a negative index compares as negative rather than as a huge unsigned
    // number.
    const int n = static_cast<int>(w.WeaponInfos.size());
    for (size_t i = 0; i < w.IkSlots.size(); ++i) {
        const auto& s = w.IkSlots[i];
        const std::string at = "IkSlots[" + std::to_string(i) + "]";
        for (auto [name, index] : {std::pair{".fpsSettingsSlot", s.fpsSettingsSlot},
                                   std::pair{".tpsSettingsSlot", s.tpsSettingsSlot},
                                   std::pair{".tdsSettingsSlot", s.tdsSettingsSlot}})
            if (index < 0 || index >= n)
                f.Add(at + name, "is " + std::to_string(index) + ", outside WeaponInfos (" +
                                     std::to_string(n) + " presets)");
    }
}

void CheckCharacterClips(const WeaponController& w, Faults& f) {
    const auto& c = w.characterAnimations;
    if (!c.WeaponIdle) f.Add("characterAnimations.WeaponIdle", "is missing");
    if (!c.TakeWeapon) f.Add("characterAnimations.TakeWeapon", "is missing");
    if (!c.WeaponWalk) f.Add("characterAnimations.WeaponWalk", "is missing");
    if (!c.WeaponRun) f.Add("characterAnimations.WeaponRun", "is missing");
}

}  // namespace

// Only reads the weapon, so it can be called without logging or disabling anything; an empty
// result means no fault was found.
std::vector<std::string> WeaponConfigurationFaults(const WeaponController& w) {
    Faults f;
    if (w.Attacks.empty()) {
        f.Add("Attacks", "is empty: the weapon has no attack");
    } else {
        for (size_t i = 0; i < w.Attacks.size(); ++i) CheckAttack(w.Attacks[i], i, f);
        // Tested only when there are attacks, so an empty list gives one fault and not a second
        // one about the index.
        if (w.currentAttack < 0 || w.currentAttack >= static_cast<int>(w.Attacks.size()))
            f.Add("currentAttack", "is " + std::to_string(w.currentAttack) + ", outside Attacks");
    }
    CheckPresets(w, f);
    CheckCharacterClips(w, f);
    f.Finite("scopeDepth", w.scopeDepth);
    f.Finite("aimTextureDepth", w.aimTextureDepth);
    if (w.numberOfUsedHands != 1 && w.numberOfUsedHands != 2)
        f.Add("numberOfUsedHands", "must be 1 or 2");
    return f.list;
}

// Logs one error per fault and returns true when there are none. The result is also stored in
// configurationValid_ on each call. A weapon with faults is disabled, but a later call that finds
// none does not enable it again.
bool ValidateWeapon(WeaponController& w) {
    const std::vector<std::string> faults = WeaponConfigurationFaults(w);
    for (const std::string& fault : faults)
        Log::Error("(Weapon) <color=red>Bad configuration</color> \"" + w.gameObject().name() +
                       "\": " + fault + ". The weapon is disabled.",
                   &w.gameObject());
    w.configurationValid_ = faults.empty();
    if (!faults.empty()) w.SetEnabled(false);
    return faults.empty();
}

}  // namespace sortie
