#pragma once
// What the character's contact intake asks of an AI enemy whose flame or melee volume touches
// one of its bones. The enemies build on the character's module, so the character reaches the
// enemy on the volume's root object through this interface, which the enemy's attack
// component implements.
namespace sortie {

class GameObject;

class EnemyContactLink {
public:
    virtual ~EnemyContactLink() = default;

    // The enemy's flame damage per second; 0 when it cannot hurt (dead, or not a fire attack).
    virtual float FlameDamagePerSecond() const = 0;
    // The damage of the enemy's current strike to `victim`: the blow's damage the first time
    // the strike reaches it, 0 after that (however many bones it sweeps over) and when the
    // enemy cannot hurt.
    virtual float StrikeDamage(GameObject& victim) = 0;
};

// The enemy link on `root`'s components, or null.
EnemyContactLink* EnemyContactOf(const GameObject& root);

}  // namespace sortie
