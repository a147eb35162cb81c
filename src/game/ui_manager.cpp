/*
 * Hides the list-entry templates on creation and the lobby screens on request. Both go through the
 * null-skipping group helpers, so a partly filled UI works, and parents of the hidden objects stay
 * active.
 */
#include "src/game/ui_manager.h"

namespace sortie {

void UIManager::Awake() {
    using ui_groups::HideAll;
    HideAll(MultiplayerGameLobby.WeaponPlaceholder, MultiplayerGameLobby.MapPlaceholder,
            MultiplayerGameLobby.GameModePlaceholder, MultiplayerGameLobby.AvatarPlaceholder,
            MultiplayerGameRoom.MatchStatsPrefab, MultiplayerGameRoom.PlayerInfoPrefab);
}

void UIManager::HideAllMultiplayerLobbyUI() const {
    const multiplayerGameLobby& l = MultiplayerGameLobby;
    l.MainMenu.DisableAll();
    l.LoadoutMenu.DisableAll();
    l.MapsMenu.DisableAll();
    l.GameModesMenu.DisableAll();
    l.AvatarsMenu.DisableAll();
    l.CharactersMenu.DisableAll();
}

void UIManager::HideAllMultiplayerRoomUI() const {}

}  // namespace sortie
