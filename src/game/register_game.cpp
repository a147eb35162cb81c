/*
 * Ties five component types to the one global type registry, each under the kTypeName constant of
 * its own class, so that a type and its registered name are kept together.
 */
#include "src/game/register_game.h"

#include "engine/core/type_registry.h"
#include "src/game/destroy_object.h"
#include "src/game/game_manager.h"
#include "src/game/options_page.h"
#include "src/game/ui_manager.h"

namespace sortie::game {

void RegisterGameTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<UIManager>(UIManager::kTypeName);
    registry.Register<GameManager>(GameManager::kTypeName);
    registry.Register<SpawnZone>(SpawnZone::kTypeName);
    registry.Register<DestroyObject>(DestroyObject::kTypeName);
    registry.Register<OptionsPage>(OptionsPage::kTypeName);
}

}  // namespace sortie::game
