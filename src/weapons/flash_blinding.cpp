/*
 * Blinds whoever has a clear line to the flash. An overlap sphere gathers colliders, each is
 * reduced to its scene root, and the root picks the test: one with a holder link is checked at its
 * head, otherwise one with an enemy link at its eye. A linecast that hits something on its mask
 * spares that target.
 */
#include "src/weapons/flash_blinding.h"

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "src/character/controller.h"
#include "src/game/helper.h"
#include "src/weapons/enemy_blast_link.h"
#include "src/weapons/weapon_holder_link.h"

namespace sortie {

EnemyBlastLink* EnemyOf(const GameObject& root) {
    for (const auto& component : root.components())
        if (auto* link = dynamic_cast<EnemyBlastLink*>(component.get())) return link;
    return nullptr;
}

namespace WeaponsHelper {

void FlashAround(const Vec3& position, float range, float eyeHeight) {
    const Vec3 eye = position + Vec3{0, eyeHeight, 0};
    // Enemy bodies are left out so that the target's own colliders, or another enemy in front of
    // it, do not cut the line to its eye; grass does not cut it either.
    const int enemyMask = kAllLayers & ~Layers::GetMask({"Enemy", "Grass"});
    std::set<const GameObject*> seen;  // each character or enemy once, however many colliders
    for (const Collider* collider : Physics::OverlapSphere(position, range, kAllLayers)) {
        if (!collider) continue;
        const GameObject& root = collider->gameObject().transform().root().gameObject();
        if (!seen.insert(&root).second) continue;
        if (WeaponHolderLink* holder = HolderOf(root)) {
            const auto* c = root.GetComponent<Controller>();
            const Transform* head = c ? c->BodyObjects.Head.get() : nullptr;
            if (head && !c->isMultiplayerCharacter &&
                !Physics::Linecast(eye, head->position(), Helper::layerMask()))
                holder->Blind();
        } else if (EnemyBlastLink* enemy = EnemyOf(root)) {
            const Transform* enemyEye = enemy->Eye();
            if (enemyEye && !Physics::Linecast(eye, enemyEye->position(), enemyMask))
                enemy->Blind();
        }
    }
}

}  // namespace WeaponsHelper
}  // namespace sortie
