#pragma once
// Explosion: the blast of a detonated projectile, applied once on the explosion object's
// first frame. Within Radius it
//   - hurts each character once through the damage rules (friendly fire, awards; the owner is
//     not spared under its own rule) and pushes its body: a corpse's ragdoll at once, a
//     living character's ragdoll if the blast kills it;
//   - hurts each AI enemy once (through EnemyBlastLink);
//   - pushes loose rigid bodies (ApplyForce);
//   - sets off other live projectiles (each once; never the one that made this blast).
// Every collider in range is handled, so the result does not depend on the order the
// overlap reports them in. Without an Owner no character is hurt, except by an AI enemy's
// blast (fromEnemy), which hurts characters as an enemy hit does and spares AI enemies, so
// an enemy's rocket never kills its own side or counts toward the player's mission.
#include <cstdint>
#include <memory>
#include <set>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/sprite.h"
#include "src/character/controller.h"

namespace sortie {



class Explosion : public Behaviour {
public:
    static constexpr const char* kTypeName = "Explosion";
    static constexpr float kForceScale = 50;  // the push is Force x this, newtons

    float Radius = 2;   // m, > 0
    float Force = 100;  // push strength, >= 0
    int damage = 0;     // health points to each victim
    uint64_t instanceId = 0;  // the projectile that exploded (not set off again)
    bool ApplyForce = false;
    bool fromEnemy = false;  // fired by an AI enemy
    Ref<sortie::Controller> Owner;
    std::shared_ptr<ui::Texture> WeaponImage;

    template <class V>
    void Visit(V& v) {
        v("Radius", Radius);
        v("Force", Force);
        v("damage", damage);
        v("ApplyForce", ApplyForce);
        v("fromEnemy", fromEnemy);
        v("Owner", Owner);
        v("WeaponImage", WeaponImage);
    }

    void Start() override;
    // The blast; runs once (Start calls it).
    void ExplosionProcess();
    bool applied() const { return applied_; }

private:
    bool applied_ = false;
};

}  // namespace sortie
