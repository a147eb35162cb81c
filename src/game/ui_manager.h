#pragma once
// UIManager: the component on the root of an instantiated UI. The code reaches the head-up
// display, the pause menu, the lobby screens and the on-screen controls through its groups.
// Visibility lives in the scene objects; the manager has no other state of its own.
#include <array>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "src/game/ui_helper.h"

namespace sortie {

// Counts of the on-screen control slots: 17 controls, the first 15 of them buttons whose
// visibility is recorded right after they are built.
inline constexpr int kOnScreenControlSlots = 17;
inline constexpr int kOnScreenButtonSlots = 15;

class UIManager final : public Component {
public:
    static constexpr const char* kTypeName = "UIManager";

    // The lobby screens and their list-entry templates (copied by the lobby into its lists).
    struct multiplayerGameLobby {
        Ref<GameObject> WeaponPlaceholder, GameModePlaceholder, MapPlaceholder, AvatarPlaceholder;
        UIHelper::LobbyMainUI MainMenu;
        UIHelper::LobbyGameModesUI GameModesMenu;
        UIHelper::LobbyMapsUI MapsMenu;
        UIHelper::LobbyLoadoutUI LoadoutMenu;
        UIHelper::AvatarsMenu AvatarsMenu;
        UIHelper::LobbyCharactersMenu CharactersMenu;
        template <class V>
        void Visit(V& v) {
            v("WeaponPlaceholder", WeaponPlaceholder);
            v("GameModePlaceholder", GameModePlaceholder);
            v("MapPlaceholder", MapPlaceholder);
            v("AvatarPlaceholder", AvatarPlaceholder);
            v("MainMenu", MainMenu);
            v("GameModesMenu", GameModesMenu);
            v("MapsMenu", MapsMenu);
            v("LoadoutMenu", LoadoutMenu);
            v("AvatarsMenu", AvatarsMenu);
            v("CharactersMenu", CharactersMenu);
        }
    };

    // The online match screens. Only the list-entry templates exist so far; the match groups
    // join with the match screens.
    struct multiplayerGameRoom {
        Ref<GameObject> PlayerInfoPrefab, MatchStatsPrefab;
        template <class V>
        void Visit(V& v) {
            v("PlayerInfoPrefab", PlayerInfoPrefab);
            v("MatchStatsPrefab", MatchStatsPrefab);
        }
    };

    multiplayerGameLobby MultiplayerGameLobby;
    multiplayerGameRoom MultiplayerGameRoom;
    UIHelper::CharacterUI CharacterUI;
    UIHelper::singlePlayerGame SinglePlayerGame;
    // Instances of the on-screen controls by slot (objects: slots 15 and 16 are images whose
    // button behaviour was removed). Filled by BuildOnScreenControls.
    std::array<Ref<GameObject>, kOnScreenControlSlots> uiButtons{};
    std::array<bool, kOnScreenButtonSlots> buttonsWereActive{};
    Ref<GameObject> UIButtonsMainObject;  // the canvas of the on-screen controls
    Ref<GameObject> moveStick, moveStickOutline, cameraStick, cameraStickOutline;
    // Settings-editor bookkeeping; not read at run time.
    int inspectorTab = 0, multiplayerGameInspectorTab = 0, roomInspectorTabTop = 0,
        roomInspectorTabDown = 0, currentRoomInspectorTab = 0, roomMatchStatsTab = 0,
        lobbyInspectorTabTop = 0, lobbyInspectorTabDown = 0, currentLobbyInspectorTab = 0,
        characterUiInspectorTab = 0, curWeaponSlot = 0;

    template <class V>
    void Visit(V& v) {
        v("MultiplayerGameLobby", MultiplayerGameLobby);
        v("MultiplayerGameRoom", MultiplayerGameRoom);
        v("CharacterUI", CharacterUI);
        v("SinglePlayerGame", SinglePlayerGame);
        v("uiButtons", uiButtons);
        v("buttonsWereActive", buttonsWereActive);
        v("UIButtonsMainObject", UIButtonsMainObject);
        v("moveStick", moveStick);
        v("moveStickOutline", moveStickOutline);
        v("cameraStick", cameraStick);
        v("cameraStickOutline", cameraStickOutline);
        v("inspectorTab", inspectorTab);
        v("multiplayerGameInspectorTab", multiplayerGameInspectorTab);
        v("roomInspectorTabTop", roomInspectorTabTop);
        v("roomInspectorTabDown", roomInspectorTabDown);
        v("currentRoomInspectorTab", currentRoomInspectorTab);
        v("roomMatchStatsTab", roomMatchStatsTab);
        v("lobbyInspectorTabTop", lobbyInspectorTabTop);
        v("lobbyInspectorTabDown", lobbyInspectorTabDown);
        v("currentLobbyInspectorTab", currentLobbyInspectorTab);
        v("characterUiInspectorTab", characterUiInspectorTab);
        v("curWeaponSlot", curWeaponSlot);
    }

    // Creation: hides the list-entry templates, each when set.
    void Awake() override;

    // DisableAll of every lobby group.
    void HideAllMultiplayerLobbyUI() const;
    // DisableAll of every match group (none exist yet, so nothing is hidden).
    void HideAllMultiplayerRoomUI() const;
};

}  // namespace sortie
