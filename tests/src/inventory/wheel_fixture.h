/*
 * Extends the loadout set-up with a UI object tree and connects it to the character, so that
 * inventory code can be tested by reading texts, colours and active flags. SetUp() creates the
 * objects through the small New... helpers, stores references to them in the UIManager's
 * structures and gives the manager to the character as its last step. Tests then author and
 * activate the loadout, and read the result through WheelUi(), Highlighted() and Text().
 */
#pragma once
// The loadout fixture with the character's UI built in code: the head-up weapon panel and the
// inventory wheel with its eight slot buttons (each with a picture and an ammunition text), the
// weapon, health and ammunition arrows, the kit buttons, counts, values and pictures. Buttons
// tint their colour, so the normal and highlighted looks are colours.
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "src/game/ui_manager.h"
#include "tests/src/inventory/loadout_fixture.h"

namespace sortie::test {

// The two looks must stay different, because Highlighted() tells them apart by comparing colours
// exactly.
inline constexpr Vec4 kNormalLook{1, 1, 1, 1};
inline constexpr Vec4 kHighlightedLook{1, 0.8f, 0.2f, 1};

class WheelTest : public LoadoutTest {
public:
    void SetUp() override {
        // The base set-up runs first, since the lines below build on its world and on the
        // character c.
        LoadoutTest::SetUp();
        GameObject* root = world.CreateObject("Game UI");
        ui = root->AddComponent<UIManager>();
        UIHelper::CharacterUI& hud = ui->CharacterUI;
        hud.MainObject = world.CreateObject("HUD", &root->transform());
        hud.WeaponAmmo = NewText("Weapon Ammo", hud.MainObject.get());
        hud.WeaponAmmoImagePlaceholder = NewRawImage("Weapon Image", hud.MainObject.get());
        UIHelper::Inventory& w = hud.Inventory;
        // The wheel is a sibling of the head-up panel, not its child, so deactivating either
        // object leaves the other showing.
        w.MainObject = world.CreateObject("Wheel", &root->transform());
        GameObject* wheel = w.MainObject.get();
        for (int i = 0; i < UIHelper::kWeaponSlots; ++i) {
            // Object names count from 1 while the arrays count from 0, so index 0 is "Slot 1".
            const std::string n = "Slot " + std::to_string(i + 1);
            w.WeaponsButtons[size_t(i)] = NewButton(n, wheel);
            // The picture and the text hang under their button, so they disappear with it if the
            // button's object is deactivated.
            GameObject* slot = &w.WeaponsButtons[size_t(i)]->gameObject();
            w.WeaponImagePlaceholder[size_t(i)] = NewRawImage(n + " Image", slot);
            w.WeaponAmmoText[size_t(i)] = NewText(n + " Ammo", slot);
        }
        w.UpWeaponButton = NewButton("Up Weapon", wheel);
        w.DownWeaponButton = NewButton("Down Weapon", wheel);
        w.UpHealthButton = NewButton("Up Health", wheel);
        w.DownHealthButton = NewButton("Down Health", wheel);
        w.UpAmmoButton = NewButton("Up Ammo", wheel);
        w.DownAmmoButton = NewButton("Down Ammo", wheel);
        w.HealthButton = NewButton("Health Button", wheel);
        w.AmmoButton = NewButton("Ammo Button", wheel);
        w.WeaponsCount = NewText("Weapons Count", wheel);
        w.AmmoKitsCount = NewText("Ammo Kits Count", wheel);
        w.CurrentAmmoValue = NewText("Current Ammo Value", wheel);
        w.HealthKitsCount = NewText("Health Kits Count", wheel);
        w.CurrentHealthValue = NewText("Current Health Value", wheel);
        w.HealthImage = NewRawImage("Health Image", wheel);
        w.AmmoImage = NewRawImage("Ammo Image", wheel);
        // Connected last, when the references above are filled, and before a test activates the
        // character.
        c->UIManager = ui;
    }

    UIHelper::Inventory& WheelUi() { return ui->CharacterUI.Inventory; }
    // Looks at normalColor, so a slot counts as highlighted when its resting colour has been
    // replaced by the highlighted one, not when the pointer is over it.
    bool Highlighted(int slot) {
        return WheelUi().WeaponsButtons[size_t(slot)]->colors.normalColor == kHighlightedLook;
    }
    // A reference that is not set gives "(none)", so a comparison fails with a readable text
    // instead of dereferencing null.
    std::string Text(const Ref<ui::Text>& t) { return t ? t->text : "(none)"; }

    // Not owned here: the component belongs to the "Game UI" object in the world.
    UIManager* ui = nullptr;

private:
    Ref<ui::Button> NewButton(const std::string& name, GameObject* parent) {
        GameObject* go = world.CreateObject(name, &parent->transform());
        go->AddComponent<ui::Image>();
        // Both looks are set on every button, so a slot whose normalColor is later set to the
        // highlighted look can be recognised, and one put back matches its start.
        auto* b = go->AddComponent<ui::Button>();
        b->colors.normalColor = kNormalLook;
        b->colors.highlightedColor = kHighlightedLook;
        return Ref<ui::Button>(b);
    }
    Ref<ui::Text> NewText(const std::string& name, GameObject* parent) {
        return Ref<ui::Text>(world.CreateObject(name, &parent->transform())->AddComponent<ui::Text>());
    }
    Ref<ui::RawImage> NewRawImage(const std::string& name, GameObject* parent) {
        return Ref<ui::RawImage>(
            world.CreateObject(name, &parent->transform())->AddComponent<ui::RawImage>());
    }
};

}  // namespace sortie::test
