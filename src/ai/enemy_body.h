#pragma once
// An enemy's damage bones: each present bone gets a BodyPartCollider owned by the enemy with
// the part and multiplier of its slot and a kinematic body; bone 0 also gets the EnemyEar,
// which hears the player's noise sphere and notices smoke and grass.
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "src/ai/enemy_controller.h"

namespace sortie {

class BodyPartCollider;

std::vector<BodyPartCollider*> ManageEnemyBodyColliders(EnemyController& enemy);

class EnemyEar final : public Component {
public:
    static constexpr const char* kTypeName = "EnemyEar";
    Ref<EnemyController> Enemy;

    template <class V>
    void Visit(V& v) {
        v("Enemy", Enemy);
    }
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace sortie
