/*
 * Shows or hides whole groups of UI members. ShowAll and HideAll turn each reference into its game
 * object and pass it to Show or Hide, where an unset one arrives as null and is skipped. The two
 * are not mirror images: showing activates the parents as well, and a later hide leaves those
 * parents active. MangeButtons instead prepares one button and hands back its normal look, which
 * Helper::ChangeColor can restore later.
 */
#include "src/game/ui_helper.h"

#include "src/game/helper.h"

namespace sortie {

namespace ui_groups {
void Show(GameObject* go) {
    if (go) Helper::EnableAllParents(go);
}
void Hide(GameObject* go) {
    if (go) go->SetActive(false);
}
}  // namespace ui_groups

using ui_groups::HideAll;
using ui_groups::ShowAll;

// MainObject is among the members, so the wheel's root is active after this call; a caller that
// wants the wheel closed must hide MainObject afterwards.
void UIHelper::Inventory::ActivateAll() const {
    ShowAll(MainObject, UpWeaponButton, DownWeaponButton, UpHealthButton, DownHealthButton,
            UpAmmoButton, DownAmmoButton, AmmoButton, HealthButton, WeaponsCount, AmmoKitsCount,
            CurrentAmmoValue, HealthKitsCount, CurrentHealthValue, HealthImage, AmmoImage);
}

void UIHelper::CharacterUI::ActivateAll() const {
    ShowAll(MainObject, WeaponAmmo, WeaponAmmoImagePlaceholder, Health, HealthBar);
}

// PickupImage and the wheel's root are hidden here, but ActivateAll does not name them, so they
// have to be shown separately.
void UIHelper::CharacterUI::DisableAll() const {
    HideAll(MainObject, WeaponAmmo, WeaponAmmoImagePlaceholder, Health, HealthBar, PickupImage,
            Inventory.MainObject);
}

void UIHelper::singlePlayerGame::GraphicsButtons::ActivateAll() const {
    if (Button) Button->gameObject().SetActive(true);
}

void UIHelper::singlePlayerGame::ActivateAll() const {
    ShowAll(PauseMainObject, OptionsMainObject, Exit, Resume, Options, Restart, OptionsBack);
    // These do not activate their parents, so a button below an inactive object stays unseen.
    for (const GraphicsButtons& b : _GraphicsButtons) b.ActivateAll();
}

void UIHelper::LobbyMainUI::ActivateAll(bool activateRegionsDropdown) const {
    ShowAll(ConnectionStatus, CurrentModeAndMap, PlayerScore, ChooseGameModeButton, PlayButton,
            ChangeAvatarButton, ChangeCharacter, LoadoutButton);
    // A false flag leaves the dropdown as it was and does not hide it; DisableAll does that.
    if (activateRegionsDropdown) ShowAll(RegionsDropdown);
    ShowAll(Nickname, Avatar, MainObject);
}

void UIHelper::LobbyMainUI::DisableAll() const {
    HideAll(ConnectionStatus, CurrentModeAndMap, PlayerScore, ChooseGameModeButton, PlayButton,
            ChangeAvatarButton, ChangeCharacter, LoadoutButton, RegionsDropdown, Nickname, Avatar,
            MainObject);
}

void UIHelper::LobbyGameModesUI::ActivateAll() const {
    ShowAll(Info, MapButtonText, MapsButton, BackButton, MainObject, Content);
}
void UIHelper::LobbyGameModesUI::DisableAll() const {
    HideAll(MainObject, Info, MapButtonText, MapsButton, BackButton, Content);
}

void UIHelper::LobbyMapsUI::ActivateAll() const {
    ShowAll(Content, GameModesButton, BackButton, MainObject, GameModesButtonText);
}
void UIHelper::LobbyMapsUI::DisableAll() const {
    HideAll(MainObject, Content, GameModesButton, BackButton, GameModesButtonText);
}

void UIHelper::LobbyLoadoutUI::ActivateAll() const {
    ShowAll(Content, EquipButton, BackButton, Info, EquipButtonText, MainObject);
}
void UIHelper::LobbyLoadoutUI::DisableAll() const {
    HideAll(MainObject, Content, EquipButton, BackButton, Info, EquipButtonText);
}

void UIHelper::LobbyCharactersMenu::ActivateAll() const {
    ShowAll(MainObject, UpButton, DownButton, BackButton);
}
void UIHelper::LobbyCharactersMenu::DisableAll() const {
    HideAll(MainObject, UpButton, DownButton, BackButton);
}

void UIHelper::AvatarsMenu::ActivateAll() const {
    ShowAll(MainObject, Content, BackButton);
}
void UIHelper::AvatarsMenu::DisableAll() const {
    HideAll(MainObject, Content, BackButton);
}

// The colour and sprite arguments are outputs, and at most one of them is written. For an unset
// button or another transition both keep the caller's values.
void UIHelper::MangeButtons(ui::Button* button, std::function<void()> action, Vec4& colour,
                            std::shared_ptr<ui::Sprite>& sprite) {
    if (!button) return;
    if (action) button->onClick.AddListener(std::move(action));
    button->gameObject().SetActive(false);
    if (button->transition == ui::Transition::ColorTint) {
        colour = button->colors.normalColor;
    } else if (button->transition == ui::Transition::SpriteSwap) {
        // The target graphic comes first, then an Image on the button's own object; with neither,
        // the sprite stays unchanged. ChangeColor searches in the same order, so a recorded sprite
        // goes back to the image it was read from.
        if (auto* image = dynamic_cast<ui::Image*>(button->targetGraphic.get()))
            sprite = image->activeSprite();
        else if (auto* own = button->GetComponent<ui::Image>())
            sprite = own->activeSprite();
    }
}

}  // namespace sortie
