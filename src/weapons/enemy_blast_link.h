#pragma once
// What blasts and flashes ask of an AI enemy. The enemies build on the weapons (their rockets
// are FlyingProjectiles), so an explosion reaches an enemy through this interface, which the
// enemy's attack component (EnemyAttack, on the enemy's root) implements.
#include "engine/core/transform.h"

namespace sortie {

class EnemyBlastLink {
public:
    virtual ~EnemyBlastLink() = default;

    // A blast of `damage` reached the enemy: health, alertness and the damage reaction.
    virtual void TakeBlast(float damage) = 0;
    // The enemy's eye, from which a flash is seen, or null.
    virtual Transform* Eye() const = 0;
    // A flash grenade went off in the enemy's view: it is blinded for a while.
    virtual void Blind() = 0;
};

// The enemy link on `root`'s components, or null.
EnemyBlastLink* EnemyOf(const GameObject& root);

}  // namespace sortie
