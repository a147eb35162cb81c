/*
 * Walks a root object's own components and returns the first that dynamic_cast finds to implement
 * EnemyContactLink.
 */
#include "src/character/enemy_contact_link.h"

#include "engine/core/game_object.h"

namespace sortie {

EnemyContactLink* EnemyContactOf(const GameObject& root) {
    for (const auto& component : root.components())
        if (auto* link = dynamic_cast<EnemyContactLink*>(component.get())) return link;
    return nullptr;
}

}  // namespace sortie
