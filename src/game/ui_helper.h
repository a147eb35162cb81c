#pragma once
// UIHelper: the groups of UI references the game reaches through the UI manager (the
// character's display, the inventory wheel, the single-player pause menu and the lobby
// screens), each with the rules that show or hide its members as a whole. Every reference
// is scene data and may be unset; the rules skip what is not set. "Show" activates a member
// with all its parents (Helper::EnableAllParents); "hide" deactivates the member's own
// object only.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace sortie {

struct UIHelper {
    // Slots of the inventory wheel: one button per weapon slot.
    static constexpr int kWeaponSlots = 8;
    // normButtonsColors/Sprites: 0..7 the slot buttons, 8 HealthButton, 9 AmmoButton.
    static constexpr int kWheelLooks = 10;

    struct Inventory {
        Ref<GameObject> MainObject;
        std::array<Ref<ui::Button>, kWeaponSlots> WeaponsButtons{};
        std::array<Ref<ui::Text>, kWeaponSlots> WeaponAmmoText{};
        std::array<Ref<ui::RawImage>, kWeaponSlots> WeaponImagePlaceholder{};
        Ref<ui::Button> UpWeaponButton, DownWeaponButton, UpHealthButton, DownHealthButton,
            UpAmmoButton, DownAmmoButton, AmmoButton, HealthButton;
        Ref<ui::Text> WeaponsCount, AmmoKitsCount, CurrentAmmoValue, HealthKitsCount,
            CurrentHealthValue;
        Ref<ui::RawImage> HealthImage, AmmoImage;
        std::array<Vec4, kWheelLooks> normButtonsColors{};
        std::array<std::shared_ptr<ui::Sprite>, kWheelLooks> normButtonsSprites{};
        // The normal looks are recorded, once per UI: a character set up later would take a
        // slot that the first one highlighted for normal.
        bool normLooksRecorded = false;

        // Shows every single member (not the three arrays), so that the wheel's elements
        // are active and wait under its root.
        void ActivateAll() const;

        template <class V>
        void Visit(V& v) {
            v("MainObject", MainObject);
            v("WeaponsButtons", WeaponsButtons);
            v("WeaponAmmoText", WeaponAmmoText);
            v("WeaponImagePlaceholder", WeaponImagePlaceholder);
            v("UpWeaponButton", UpWeaponButton);
            v("DownWeaponButton", DownWeaponButton);
            v("UpHealthButton", UpHealthButton);
            v("DownHealthButton", DownHealthButton);
            v("UpAmmoButton", UpAmmoButton);
            v("DownAmmoButton", DownAmmoButton);
            v("AmmoButton", AmmoButton);
            v("HealthButton", HealthButton);
            v("WeaponsCount", WeaponsCount);
            v("AmmoKitsCount", AmmoKitsCount);
            v("CurrentAmmoValue", CurrentAmmoValue);
            v("HealthKitsCount", HealthKitsCount);
            v("CurrentHealthValue", CurrentHealthValue);
            v("HealthImage", HealthImage);
            v("AmmoImage", AmmoImage);
            v("normButtonsColors", normButtonsColors);
            v("normButtonsSprites", normButtonsSprites);
        }
    };

    // The head-up display of the local character.
    struct CharacterUI {
        Ref<GameObject> MainObject;
        Ref<ui::Text> WeaponAmmo;
        Ref<ui::Text> Health;
        Ref<ui::Image> HealthBar;
        Ref<ui::RawImage> WeaponAmmoImagePlaceholder;
        Ref<ui::RawImage> PickupImage;
        UIHelper::Inventory Inventory;

        // Shows the display; the pick-up image and the inventory wheel stay as they are.
        void ActivateAll() const;
        // Hides the display and the wheel's root.
        void DisableAll() const;

        template <class V>
        void Visit(V& v) {
            v("MainObject", MainObject);
            v("WeaponAmmo", WeaponAmmo);
            v("Health", Health);
            v("HealthBar", HealthBar);
            v("WeaponAmmoImagePlaceholder", WeaponAmmoImagePlaceholder);
            v("PickupImage", PickupImage);
            v("Inventory", Inventory);
        }
    };

    // The pause and options menu of the single-player game.
    struct singlePlayerGame {
        struct GraphicsButtons {
            Ref<ui::Button> Button;
            int QualityIndex = 0;  // the quality level the button selects
            // Activates the button's own object (its parents stay as they are).
            void ActivateAll() const;
            template <class V>
            void Visit(V& v) {
                v("Button", Button);
                v("QualityIndex", QualityIndex);
            }
        };

        Ref<GameObject> PauseMainObject, OptionsMainObject;
        Ref<ui::Button> Exit, Resume, Options, Restart, OptionsBack;
        std::vector<GraphicsButtons> _GraphicsButtons{GraphicsButtons{}};

        // Shows both pages and every button (the game manager hides the pages right after).
        void ActivateAll() const;

        template <class V>
        void Visit(V& v) {
            v("PauseMainObject", PauseMainObject);
            v("OptionsMainObject", OptionsMainObject);
            v("Exit", Exit);
            v("Resume", Resume);
            v("Options", Options);
            v("Restart", Restart);
            v("OptionsBack", OptionsBack);
            v("_GraphicsButtons", _GraphicsButtons);
        }
    };

    struct LobbyMainUI {
        Ref<GameObject> MainObject;
        Ref<ui::Text> ConnectionStatus, CurrentModeAndMap, PlayerScore;
        Ref<ui::RawImage> Avatar;
        Ref<ui::Dropdown> RegionsDropdown;
        Ref<ui::InputField> Nickname;
        Ref<ui::Button> ChooseGameModeButton, PlayButton, ChangeAvatarButton, ChangeCharacter,
            LoadoutButton;

        // The region list is shown only on request.
        void ActivateAll(bool activateRegionsDropdown) const;
        void DisableAll() const;

        template <class V>
        void Visit(V& v) {
            v("MainObject", MainObject);
            v("ConnectionStatus", ConnectionStatus);
            v("CurrentModeAndMap", CurrentModeAndMap);
            v("PlayerScore", PlayerScore);
            v("Avatar", Avatar);
            v("RegionsDropdown", RegionsDropdown);
            v("Nickname", Nickname);
            v("ChooseGameModeButton", ChooseGameModeButton);
            v("PlayButton", PlayButton);
            v("ChangeAvatarButton", ChangeAvatarButton);
            v("ChangeCharacter", ChangeCharacter);
            v("LoadoutButton", LoadoutButton);
        }
    };

    struct LobbyGameModesUI {
        Ref<GameObject> MainObject;
        Ref<Transform> Content;
        Ref<ui::Text> Info, MapButtonText;
        Ref<ui::Button> MapsButton, BackButton;
        void ActivateAll() const;
        void DisableAll() const;
        template <class V>
        void Visit(V& v) {
            v("MainObject", MainObject);
            v("Content", Content);
            v("Info", Info);
            v("MapButtonText", MapButtonText);
            v("MapsButton", MapsButton);
            v("BackButton", BackButton);
        }
    };

    struct LobbyMapsUI {
        Ref<GameObject> MainObject;
        Ref<Transform> Content;
        Ref<ui::Button> GameModesButton, BackButton;
        Ref<ui::Text> GameModesButtonText;
        void ActivateAll() const;
        void DisableAll() const;
        template <class V>
        void Visit(V& v) {
            v("MainObject", MainObject);
            v("Content", Content);
            v("GameModesButton", GameModesButton);
            v("BackButton", BackButton);
            v("GameModesButtonText", GameModesButtonText);
        }
    };

    struct LobbyCharactersMenu {
        Ref<GameObject> MainObject;
        Ref<ui::Button> UpButton, DownButton, BackButton;
        void ActivateAll() const;
        void DisableAll() const;
        template <class V>
        void Visit(V& v) {
            v("MainObject", MainObject);
            v("UpButton", UpButton);
            v("DownButton", DownButton);
            v("BackButton", BackButton);
        }
    };

    struct LobbyLoadoutUI {
        Ref<GameObject> MainObject;
        Ref<Transform> Content;
        Ref<ui::Button> EquipButton, BackButton;
        Ref<ui::Text> Info, EquipButtonText;
        void ActivateAll() const;
        void DisableAll() const;
        template <class V>
        void Visit(V& v) {
            v("MainObject", MainObject);
            v("Content", Content);
            v("EquipButton", EquipButton);
            v("BackButton", BackButton);
            v("Info", Info);
            v("EquipButtonText", EquipButtonText);
        }
    };

    struct AvatarsMenu {
        Ref<GameObject> MainObject;
        Ref<Transform> Content;
        Ref<ui::Button> BackButton;
        void ActivateAll() const;
        void DisableAll() const;
        template <class V>
        void Visit(V& v) {
            v("MainObject", MainObject);
            v("Content", Content);
            v("BackButton", BackButton);
        }
    };

    // Wires a menu button: adds `action` to its clicks, hides it, and remembers its normal
    // look (the normal colour of a colour-tint button, the shown sprite of a sprite-swap one;
    // nothing for other transitions). A button that is not set is not wired.
    static void MangeButtons(ui::Button* button, std::function<void()> action, Vec4& colour,
                             std::shared_ptr<ui::Sprite>& sprite);
};

// Show and hide of one member, skipping an unset one (shared by the group rules).
namespace ui_groups {
void Show(GameObject* go);
void Hide(GameObject* go);
template <class T>
GameObject* ObjectOf(const Ref<T>& member) {
    T* t = member.get();
    if constexpr (std::is_same_v<T, GameObject>)
        return t;
    else
        return t ? &t->gameObject() : nullptr;
}
template <class... T>
void ShowAll(const Ref<T>&... members) {
    (Show(ObjectOf(members)), ...);
}
template <class... T>
void HideAll(const Ref<T>&... members) {
    (Hide(ObjectOf(members)), ...);
}
}  // namespace ui_groups

}  // namespace sortie
