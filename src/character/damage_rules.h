#pragma once
// The rules every hit on a character goes through: who may hurt whom (the friendly-fire
// rule), the kill awards, and the entry points the weapons call for a bullet on a damage bone
// and for an explosion. The victim's own bookkeeping (killer, assists, health) is
// Controller::Damage.
#include <memory>
#include <string>

#include "engine/ui/sprite.h"

namespace sortie {

class Controller;
class BodyPartCollider;
class HeldWeaponLink;
class InventoryLink;

// The killer name AI enemies hurt with; one-shot kills and kill awards ignore it.
inline constexpr const char* kEnemyKiller = "Enemy";

// A kill award: the preference integer that holds its score, and the award's type.
struct KillAward {
    const char* scoreKey;
    const char* type;
};
inline constexpr KillAward kHeadshotKill{"Headshot", "headshot"};
inline constexpr KillAward kBulletKill{"NormKill", "bullet"};
inline constexpr KillAward kExplosionKill{"ExplosionKill", "explosion"};
inline constexpr KillAward kFireKill{"FireKill", "fire"};
inline constexpr KillAward kMeleeKill{"MeleeKill", "melee"};

namespace DamageRules {

// The friendly-fire rule: NoOne hurts nobody; OnlyOpponents spares the attacker's own team
// (unless the teams are Null); Everyone hurts everybody.
bool MayHurt(const Controller& attacker, const Controller& victim);
// Whether a kill earns the attacker a score: never for a real team mate (same team, not Null).
bool KillEarnsScore(const Controller& attacker, const Controller& victim);
// A bullet's damage on a bone: multiplier x weapon damage, truncated toward zero.
int BulletDamage(float multiplier, float weaponDamage);
// Gives `killer`'s synchronisation (if any) the award, its score read from the preferences.
void Award(Controller& killer, const KillAward& award);
// The weapon `c` holds, or null with bare hands or none: what its fire and melee volumes hurt with.
HeldWeaponLink* HeldWeapon(const Controller& c);
// Whether the inventory's current entry is the bare hands.
bool BareHands(const InventoryLink& inventory);

}  // namespace DamageRules

// A character's bullet hits a damage bone: the bone's multiplier, the friendly-fire rule,
// the kill award (head or body) and then the victim's Damage. Returns the damage done (0 when
// refused: no owner, a bad multiplier, a rule that forbids it, a victim already dead).
float ShootBodyPart(Controller& attacker, const BodyPartCollider& part, float weaponDamage,
                    const std::shared_ptr<ui::Texture>& weaponImage);

// An explosion owned by `owner` reaches `victim` (call once per character in its radius):
// the friendly-fire rule (the owner may hurt itself under it but never scores for it), the
// award, then the victim's ExplosionDamage with the victim's own one-shot flag. An explosion
// without an owner hurts no character. Returns the damage done.
float BlastCharacter(Controller* owner, Controller& victim, float damage,
                     const std::shared_ptr<ui::Texture>& weaponImage);

}  // namespace sortie
