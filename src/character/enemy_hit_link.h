#pragma once
// What the player's weapons ask of an AI enemy they hit. The enemies build on the character's
// module and the weapons do not link the enemies' code, so a weapon reaches the enemy that owns
// a damage bone (BodyPartCollider::EnemyController) through this interface, which the enemy
// controller implements.
namespace sortie {

class BodyPartCollider;

class EnemyHitLink {
public:
    virtual ~EnemyHitLink() = default;

    // A bullet of `weaponDamage` hits `part`; `bulletType` is the attack's firing mode (0
    // single shot, 1 automatic), which sets how much the hit alerts the enemy.
    virtual void TakeBulletHit(const BodyPartCollider& part, float weaponDamage, int bulletType) = 0;
    // A blast reaches the enemy with `damage`.
    virtual void TakeExplosion(float damage) = 0;
};

}  // namespace sortie
