/*
 * Enters the shell's ten component types in the global registry, each under the kTypeName its
 * class declares.
 */
#include "src/shell/register_shell.h"

#include "engine/core/type_registry.h"
#include "src/shell/coin_pickup.h"
#include "src/shell/episode_content.h"
#include "src/shell/game_play_manager.h"
#include "src/shell/game_play_manager_creater.h"
#include "src/shell/garage_manager.h"
#include "src/shell/menu_screens.h"
#include "src/shell/scene_loader.h"

namespace sortie {

void RegisterShellTypes() {
    using namespace shell;
    // Each name comes from the class's own constant, so a rename is made in one place. MenuLinks
    // has no entry: it is a plain struct that MenuManager visits as a field, not a Behaviour.
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<GamePlayManager>(GamePlayManager::kTypeName);
    registry.Register<GamePlayManagerCreater>(GamePlayManagerCreater::kTypeName);
    registry.Register<LoadMenu>(LoadMenu::kTypeName);
    registry.Register<MenuManager>(MenuManager::kTypeName);
    registry.Register<SoundController>(SoundController::kTypeName);
    registry.Register<LevelSelectionManager>(LevelSelectionManager::kTypeName);
    registry.Register<Garage_Manager>(Garage_Manager::kTypeName);
    registry.Register<SceneLoader>(SceneLoader::kTypeName);
    registry.Register<EpisodeContent>(EpisodeContent::kTypeName);
    registry.Register<CoinPickup>(CoinPickup::kTypeName);
}

}  // namespace sortie
