/*
 * Checks how groups of UI references are shown and hidden together, how buttons change their look,
 * and how the UI manager is set up from code and from scene text. Each test fills a group with
 * objects of a small tree, calls the group's DisableAll or ActivateAll, and reads the active flags
 * back. Two flags matter throughout: activeSelf is an object's own switch, while activeInHierarchy
 * also needs its ancestors to be on. Members left unset must be skipped, so many groups here are
 * filled only in part.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/scene/scene_reader.h"
#include "engine/ui/register_ui.h"
#include "src/game/helper.h"
#include "src/game/register_game.h"
#include "src/game/ui_helper.h"
#include "src/game/ui_manager.h"

namespace sortie {
namespace {

// A small UI tree built in code: Root / HUD / members, Root / HUD / Wheel / members.
class UiGroups : public ::testing::Test {
protected:
    // The UI and game types are registered and the world made current before the first object is
    // created. GoogleTest builds a new fixture for each test, so objects hidden in one test do not
    // carry over to the next.
    void SetUp() override {
        ui::RegisterUITypes();
        game::RegisterGameTypes();
        world.MakeCurrent();
        root = world.CreateObject("Root");
        hud = world.CreateObject("HUD", &root->transform());
        wheel = world.CreateObject("Wheel", &hud->transform());
    }

    // Returns the new component, not its object; the tests reach the object through gameObject()
    // when they check its flags.
    template <class T>
    T* Make(GameObject* parent, const std::string& name) {
        return world.CreateObject(name, &parent->transform())->AddComponent<T>();
    }

    // The display with every member set.
    UIHelper::CharacterUI MakeCharacterUI() {
        // The wheel's members go under the wheel and the rest straight under the HUD, so switching
        // off the wheel object hides its members without changing their own flags.
        UIHelper::CharacterUI c;
        c.MainObject = hud;
        c.WeaponAmmo = Make<ui::Text>(hud, "Ammo");
        c.Health = Make<ui::Text>(hud, "Health");
        c.HealthBar = Make<ui::Image>(hud, "HealthBar");
        c.WeaponAmmoImagePlaceholder = Make<ui::RawImage>(hud, "WeaponImage");
        c.PickupImage = Make<ui::RawImage>(hud, "Pickup");
        // A reference, so that the assignments below land in the display that is returned.
        UIHelper::Inventory& w = c.Inventory;
        w.MainObject = wheel;
        w.UpWeaponButton = Make<ui::Button>(wheel, "UpWeapon");
        w.DownWeaponButton = Make<ui::Button>(wheel, "DownWeapon");
        w.UpHealthButton = Make<ui::Button>(wheel, "UpHealth");
        w.DownHealthButton = Make<ui::Button>(wheel, "DownHealth");
        w.UpAmmoButton = Make<ui::Button>(wheel, "UpAmmo");
        w.DownAmmoButton = Make<ui::Button>(wheel, "DownAmmo");
        w.AmmoButton = Make<ui::Button>(wheel, "AmmoButton");
        w.HealthButton = Make<ui::Button>(wheel, "HealthButton");
        w.WeaponsCount = Make<ui::Text>(wheel, "WeaponsCount");
        w.AmmoKitsCount = Make<ui::Text>(wheel, "AmmoKits");
        w.CurrentAmmoValue = Make<ui::Text>(wheel, "AmmoValue");
        w.HealthKitsCount = Make<ui::Text>(wheel, "HealthKits");
        w.CurrentHealthValue = Make<ui::Text>(wheel, "HealthValue");
        w.HealthImage = Make<ui::RawImage>(wheel, "HealthImage");
        w.AmmoImage = Make<ui::RawImage>(wheel, "AmmoImage");
        for (int i = 0; i < UIHelper::kWeaponSlots; ++i)
            w.WeaponsButtons[i] = Make<ui::Button>(wheel, "Slot" + std::to_string(i));
        return c;
    }

    // The wheel's single elements, without its root and its array of slot buttons, which the tests
    // check apart because they behave differently. Each member is dereferenced, so the inventory
    // must come from MakeCharacterUI or be just as complete.
    std::vector<GameObject*> WheelMembers(const UIHelper::Inventory& w) {
        return {&w.UpWeaponButton->gameObject(),     &w.DownWeaponButton->gameObject(),
                &w.UpHealthButton->gameObject(),     &w.DownHealthButton->gameObject(),
                &w.UpAmmoButton->gameObject(),       &w.DownAmmoButton->gameObject(),
                &w.AmmoButton->gameObject(),         &w.HealthButton->gameObject(),
                &w.WeaponsCount->gameObject(),       &w.AmmoKitsCount->gameObject(),
                &w.CurrentAmmoValue->gameObject(),   &w.HealthKitsCount->gameObject(),
                &w.CurrentHealthValue->gameObject(), &w.HealthImage->gameObject(),
                &w.AmmoImage->gameObject()};
    }

    // Objects are created through this world, and the three pointers below are set again by SetUp
    // for each test.
    World world;
    GameObject* root = nullptr;
    GameObject* hud = nullptr;
    GameObject* wheel = nullptr;
};

TEST_F(UiGroups, CharacterDisplayShowsAgainWithoutPickupImageOrWheel) {
    UIHelper::CharacterUI c = MakeCharacterUI();
    c.DisableAll();
    // The calls to get() turn the reference members into plain pointers, since a braced list in a
    // range loop needs a single element type.
    for (GameObject* go : {c.MainObject.get(), &c.WeaponAmmo->gameObject(), &c.Health->gameObject(),
                           &c.HealthBar->gameObject(), &c.WeaponAmmoImagePlaceholder->gameObject(),
                           &c.PickupImage->gameObject(), c.Inventory.MainObject.get()})
        EXPECT_FALSE(go->activeSelf()) << go->name();
    c.ActivateAll();
    // The stricter flag is used here: it also proves that the HUD, the parent of the others, is on
    // again.
    for (GameObject* go : {c.MainObject.get(), &c.WeaponAmmo->gameObject(), &c.Health->gameObject(),
                           &c.HealthBar->gameObject(), &c.WeaponAmmoImagePlaceholder->gameObject()})
        EXPECT_TRUE(go->activeInHierarchy()) << go->name();
    // The pickup image's parent is visible at this point, so only its own flag can be keeping it
    // hidden. The same holds for the wheel.
    EXPECT_FALSE(c.PickupImage->gameObject().activeSelf());
    EXPECT_FALSE(c.Inventory.MainObject->activeSelf());
}

TEST_F(UiGroups, WheelElementsWaitActiveUnderAHiddenRoot) {
    UIHelper::CharacterUI c = MakeCharacterUI();
    // The elements are switched off by hand first, so that finding them on later is the work of
    // the inventory's ActivateAll.
    for (GameObject* go : WheelMembers(c.Inventory)) go->SetActive(false);
    c.Inventory.WeaponsButtons[3]->gameObject().SetActive(false);
    c.Inventory.ActivateAll();
    // On the wheel this switches off the root alone. Its elements keep their own flags on, which
    // is why the loop below expects activeSelf true and activeInHierarchy false for the same
    // object.
    c.DisableAll();
    EXPECT_FALSE(wheel->activeSelf());
    for (GameObject* go : WheelMembers(c.Inventory)) {
        EXPECT_TRUE(go->activeSelf()) << go->name();
        EXPECT_FALSE(go->activeInHierarchy()) << go->name();
    }
    // The arrays are not touched.
    EXPECT_FALSE(c.Inventory.WeaponsButtons[3]->gameObject().activeSelf());
    // Showing the root later shows the whole wheel at once.
    c.ActivateAll();
    // The display's ActivateAll leaves the wheel hidden, so this call has to switch on the wheel
    // itself as well as the objects above it.
    Helper::EnableAllParents(wheel);
    for (GameObject* go : WheelMembers(c.Inventory))
        EXPECT_TRUE(go->activeInHierarchy()) << go->name();
}

TEST_F(UiGroups, ShowingOneMemberShowsEveryAncestor) {
    GameObject* menu = world.CreateObject("Menu", &hud->transform());
    ui::Button* button = Make<ui::Button>(menu, "Resume");
    button->gameObject().SetActive(false);
    menu->SetActive(false);
    // The HUD between root and menu stays on, so the chain to repair has a gap: button, menu and
    // root are off. Going up must not stop at the first ancestor that is already active.
    root->SetActive(false);
    UIHelper::LobbyCharactersMenu group;
    // The group's main object stays unset, so the ancestors can only be found by climbing from the
    // button.
    group.UpButton = button;
    group.ActivateAll();
    for (GameObject* go : {&button->gameObject(), menu, hud, root})
        EXPECT_TRUE(go->activeSelf()) << go->name();
    EXPECT_TRUE(button->gameObject().activeInHierarchy());
    // Hiding deactivates the member's own object only.
    group.DisableAll();
    EXPECT_FALSE(button->gameObject().activeSelf());
    EXPECT_TRUE(menu->activeSelf());
    Helper::EnableAllParents(nullptr);  // nothing to show
}

TEST_F(UiGroups, RegionListShowsOnlyOnRequest) {
    UIHelper::LobbyMainUI m;
    m.MainObject = hud;
    m.ConnectionStatus = Make<ui::Text>(hud, "Status");
    m.PlayButton = Make<ui::Button>(hud, "Play");
    m.RegionsDropdown = Make<ui::Dropdown>(hud, "Regions");
    m.Nickname = Make<ui::InputField>(hud, "Nickname");
    m.Avatar = Make<ui::RawImage>(hud, "Avatar");
    const std::vector<GameObject*> others = {hud, &m.ConnectionStatus->gameObject(),
                                             &m.PlayButton->gameObject(), &m.Nickname->gameObject(),
                                             &m.Avatar->gameObject()};
    // The false round comes first, when nothing has asked for the list yet; the true round then
    // shows that the same group can still bring it up. Each round hides the group again before
    // showing it.
    for (bool regions : {false, true}) {
        m.DisableAll();
        for (GameObject* go : others) EXPECT_FALSE(go->activeSelf()) << go->name();
        EXPECT_FALSE(m.RegionsDropdown->gameObject().activeSelf());
        m.ActivateAll(regions);
        for (GameObject* go : others) EXPECT_TRUE(go->activeInHierarchy()) << go->name();
        EXPECT_EQ(m.RegionsDropdown->gameObject().activeSelf(), regions);
    }
}

// Each lobby group: DisableAll hides every member, ActivateAll shows every member again;
// unset members (the rest of each group) are skipped.
TEST_F(UiGroups, LobbyGroupsHideAndShowEveryMember) {
    // Takes any group type that has both calls. Hiding is checked with activeSelf, because
    // activeInHierarchy would be false for a child as soon as its parent was hidden, even if the
    // group had missed that child. Showing is checked with activeInHierarchy, which also covers
    // the parents.
    auto check = [&](auto& group, std::vector<GameObject*> members, const char* name) {
        group.DisableAll();
        for (GameObject* go : members) EXPECT_FALSE(go->activeSelf()) << name << " " << go->name();
        group.ActivateAll();
        for (GameObject* go : members)
            EXPECT_TRUE(go->activeInHierarchy()) << name << " " << go->name();
    };
    auto obj = [&](const std::string& n) { return world.CreateObject(n, &hud->transform()); };

    UIHelper::LobbyGameModesUI modes;
    modes.MainObject = obj("Modes");
    // This member refers to a transform, not to an object or a graphic, so the group has to reach
    // the object through it.
    modes.Content = &world.CreateObject("Content", &modes.MainObject->transform())->transform();
    modes.Info = Make<ui::Text>(modes.MainObject.get(), "Info");
    modes.BackButton = Make<ui::Button>(modes.MainObject.get(), "Back");
    check(modes,
          {modes.MainObject.get(), &modes.Content->gameObject(), &modes.Info->gameObject(),
           &modes.BackButton->gameObject()},
          "modes");

    UIHelper::LobbyMapsUI maps;
    maps.MainObject = obj("Maps");
    maps.GameModesButtonText = Make<ui::Text>(maps.MainObject.get(), "ModesText");
    maps.GameModesButton = Make<ui::Button>(maps.MainObject.get(), "Modes");
    check(maps,
          {maps.MainObject.get(), &maps.GameModesButtonText->gameObject(),
           &maps.GameModesButton->gameObject()},
          "maps");

    UIHelper::LobbyLoadoutUI loadout;
    loadout.MainObject = obj("Loadout");
    loadout.EquipButton = Make<ui::Button>(loadout.MainObject.get(), "Equip");
    loadout.EquipButtonText = Make<ui::Text>(loadout.MainObject.get(), "EquipText");
    check(loadout,
          {loadout.MainObject.get(), &loadout.EquipButton->gameObject(),
           &loadout.EquipButtonText->gameObject()},
          "loadout");

    UIHelper::AvatarsMenu avatars;  // no MainObject: the other members all the same
    avatars.BackButton = Make<ui::Button>(hud, "AvatarsBack");
    check(avatars, {&avatars.BackButton->gameObject()}, "avatars");

    UIHelper::LobbyCharactersMenu characters;  // nothing set: nothing happens
    characters.DisableAll();
    characters.ActivateAll();
}

// The group's list of graphics buttons is handled differently from its other members: the entries
// get their own flag switched on and nothing above them.
TEST_F(UiGroups, PauseMenuShowsBothPagesAndGraphicsButtonsOwnObjects) {
    UIHelper::singlePlayerGame p;
    p.PauseMainObject = world.CreateObject("Pause", &hud->transform());
    p.OptionsMainObject = world.CreateObject("Options", &hud->transform());
    p.Resume = Make<ui::Button>(p.PauseMainObject.get(), "Resume");
    GameObject* list = world.CreateObject("Qualities", &p.OptionsMainObject->transform());
    ASSERT_EQ(p._GraphicsButtons.size(), 1u);  // one unset entry to begin with
    EXPECT_FALSE(p._GraphicsButtons[0].Button);
    p._GraphicsButtons[0].Button = Make<ui::Button>(list, "Low");
    p._GraphicsButtons.push_back({Make<ui::Button>(list, "High"), 2});
    p._GraphicsButtons.push_back({});  // unset: skipped
    // Everything in the menu is switched off by hand, including the list object, which is not a
    // member of the group. The HUD and root above stay on.
    for (auto* go :
         {p.PauseMainObject.get(), p.OptionsMainObject.get(), list, &p.Resume->gameObject(),
          &p._GraphicsButtons[0].Button->gameObject(), &p._GraphicsButtons[1].Button->gameObject()})
        go->SetActive(false);
    p.ActivateAll();
    EXPECT_TRUE(p.PauseMainObject->activeSelf());
    EXPECT_TRUE(p.OptionsMainObject->activeSelf());
    // Resume can be checked in the hierarchy because its page was shown too. The graphics buttons
    // below are checked by their own flag, as their parent list remains off.
    EXPECT_TRUE(p.Resume->gameObject().activeInHierarchy());
    EXPECT_TRUE(p._GraphicsButtons[0].Button->gameObject().activeSelf());
    EXPECT_TRUE(p._GraphicsButtons[1].Button->gameObject().activeSelf());
    EXPECT_FALSE(list->activeSelf());  // a graphics button does not show its parents
}

// A button's transition decides what a look consists of: the normal colour for ColorTint, the
// target image's sprite for SpriteSwap, and neither for None. The test takes one button of each
// kind through the same helpers, and later steps build on the looks that earlier ones left behind.
TEST_F(UiGroups, ButtonLooks) {
    // The three sprites share one texture but are separate objects. The checks compare pointers,
    // so they can still be told apart.
    auto sprite = ui::Sprite::FromTexture(ui::PlaceholderTexture());
    auto highlighted = ui::Sprite::FromTexture(ui::PlaceholderTexture());
    auto shown = ui::Sprite::FromTexture(ui::PlaceholderTexture());
    const Vec4 red{1, 0, 0, 1};

    ui::Button* tint = Make<ui::Button>(hud, "Tint");
    tint->transition = ui::Transition::ColorTint;
    const Vec4 pressed = tint->colors.pressedColor;
    Helper::ChangeColor(tint, red, sprite);
    EXPECT_EQ(tint->colors.normalColor, red);
    EXPECT_EQ(tint->colors.pressedColor, pressed);  // the rest of the colour set unchanged

    GameObject* swapObject = world.CreateObject("Swap", &hud->transform());
    auto* image = swapObject->AddComponent<ui::Image>();
    image->sprite = shown;
    auto* swap = swapObject->AddComponent<ui::Button>();
    swap->transition = ui::Transition::SpriteSwap;
    // The swapped sprite is written to the target graphic, so the button needs its image set here.
    swap->targetGraphic = image;
    swap->spriteState.highlightedSprite = highlighted;
    Helper::ChangeColor(swap, red, nullptr);  // no sprite: nothing
    EXPECT_EQ(image->sprite, shown);
    Helper::ChangeColor(swap, red, sprite);
    EXPECT_EQ(image->sprite, sprite);
    // The red passed along is ignored for a sprite button, whose normal colour stays white.
    EXPECT_EQ(swap->colors.normalColor, Vec4(1));

    ui::Button* none = Make<ui::Button>(hud, "None");
    none->transition = ui::Transition::None;
    Helper::ChangeColor(none, red, sprite);
    EXPECT_EQ(none->colors.normalColor, Vec4(1));

    // MangeButtons remembers the normal look, hides the button and wires the click.
    int clicks = 0;
    Vec4 colour{0};
    std::shared_ptr<ui::Sprite> remembered;
    // The last two arguments are outputs. The tint button's normal colour was made red above, so
    // red is what comes back.
    UIHelper::MangeButtons(
        tint, [&] { ++clicks; }, colour, remembered);
    EXPECT_EQ(colour, red);
    EXPECT_FALSE(tint->gameObject().activeSelf());
    // The call above hid the button, so it is shown again before the press.
    tint->gameObject().SetActive(true);
    tint->Press();
    EXPECT_EQ(clicks, 1);
    // ChangeColor left another sprite on the image; this puts the first one back so that the
    // remembered sprite can be recognised. The null click handler in the next call must be
    // accepted.
    image->sprite = shown;
    UIHelper::MangeButtons(swap, nullptr, colour, remembered);
    EXPECT_EQ(remembered, shown);
    // Both outputs are cleared, or values from the earlier calls would hide that a None button
    // writes to neither of them.
    colour = Vec4(0);
    remembered = nullptr;
    UIHelper::MangeButtons(none, nullptr, colour, remembered);
    EXPECT_EQ(colour, Vec4(0));
    EXPECT_EQ(remembered, nullptr);
    UIHelper::MangeButtons(
        nullptr, [] {}, colour, remembered);  // unset: not wired

    // Slot buttons of the wheel: "norm" from the wheel's tables, anything else highlighted.
    GameObject* uiRoot = world.CreateObject("UI");
    auto* manager = uiRoot->AddComponent<UIManager>();
    auto& w = manager->CharacterUI.Inventory;
    // Slot 2 swaps sprites and slot 5 tints, so each reads a different table: "norm" takes the
    // sprite at index 2 for the one and the colour at index 5 for the other.
    w.WeaponsButtons[2] = swap;
    w.WeaponsButtons[5] = tint;
    w.normButtonsSprites[2] = sprite;
    w.normButtonsColors[5] = red;
    // The highlighted look comes from the button's own sprite state, not from the wheel's tables.
    Helper::ChangeButtonColor(manager, 2, "high");
    EXPECT_EQ(image->sprite, highlighted);
    Helper::ChangeButtonColor(manager, 2, "norm");
    EXPECT_EQ(image->sprite, sprite);
    // Green is set first so that red afterwards can only come from the table.
    tint->colors.normalColor = Vec4(0, 1, 0, 1);
    Helper::ChangeButtonColor(manager, 5, "norm");
    EXPECT_EQ(tint->colors.normalColor, red);
    Helper::ChangeButtonColor(manager, 5, "high");
    EXPECT_EQ(tint->colors.normalColor, tint->colors.highlightedColor);
    // Slot 0 has no button and -1 lies before the first slot. There is nothing to compare
    // afterwards: these calls and the one with no manager pass by returning normally.
    for (int slot : {-1, 0, 8, 100}) Helper::ChangeButtonColor(manager, slot, "norm");
    Helper::ChangeButtonColor(nullptr, 2, "norm");
}

TEST_F(UiGroups, ManagerHidesListTemplatesAndLobbyGroups) {
    GameObject* uiRoot = world.CreateObject("UI");
    // The root is switched off before the manager is added, so that the manager's creation step
    // waits. The two template references can then be set first; activating the root runs the step,
    // which hides them.
    uiRoot->SetActive(false);
    auto* manager = uiRoot->AddComponent<UIManager>();
    GameObject* weapon = world.CreateObject("WeaponEntry", &uiRoot->transform());
    GameObject* stats = world.CreateObject("StatsEntry", &uiRoot->transform());
    manager->MultiplayerGameLobby.WeaponPlaceholder = weapon;
    manager->MultiplayerGameRoom.MatchStatsPrefab = stats;
    uiRoot->SetActive(true);  // creation
    EXPECT_FALSE(weapon->activeSelf());
    EXPECT_FALSE(stats->activeSelf());
    // The test put nothing into either list, so these are the sizes the manager has by itself once
    // created.
    EXPECT_EQ(manager->uiButtons.size(), 17u);
    EXPECT_EQ(manager->buttonsWereActive.size(), 15u);

    auto& lobby = manager->MultiplayerGameLobby;
    // One member is set in each of three lobby groups, which is enough to see that the manager
    // passes the call on to each of them and that the unset members do no harm.
    lobby.MainMenu.PlayButton = Make<ui::Button>(uiRoot, "Play");
    lobby.MapsMenu.MainObject = world.CreateObject("Maps", &uiRoot->transform());
    lobby.CharactersMenu.BackButton = Make<ui::Button>(uiRoot, "Back");
    manager->HideAllMultiplayerLobbyUI();
    EXPECT_FALSE(lobby.MainMenu.PlayButton->gameObject().activeSelf());
    EXPECT_FALSE(lobby.MapsMenu.MainObject->activeSelf());
    EXPECT_FALSE(lobby.CharactersMenu.BackButton->gameObject().activeSelf());
    // The room groups have no members set by this test, so this only has to return normally.
    manager->HideAllMultiplayerRoomUI();
}

TEST_F(UiGroups, SceneFileFillsTheManagersReferences) {
    // A reference is a path of object names from the root, with a component name where the member
    // is a component and not an object. The manager stands before the children it points to, so
    // its references can only be resolved once the whole tree has been created. The slot object is
    // referenced twice, from the wheel and from the graphics list.
    const char* scene = R"({"objects": [{"name": "UI", "components": [
        {"type": "RectTransform"}, {"type": "UIManager",
         "CharacterUI": {"MainObject": {"ref": "UI/HUD"},
                         "Health": {"ref": "UI/HUD/Health", "component": "Text"},
                         "Inventory": {"MainObject": {"ref": "UI/HUD/Wheel"},
                                       "WeaponsButtons": [{"ref": "UI/HUD/Wheel/Slot",
                                                           "component": "Button"}]}},
         "SinglePlayerGame": {"_GraphicsButtons": [
             {"Button": {"ref": "UI/HUD/Wheel/Slot", "component": "Button"},
              "QualityIndex": 3}]}}],
        "children": [{"name": "HUD", "components": [{"type": "RectTransform"}], "children": [
            {"name": "Health", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "Wheel", "components": [{"type": "RectTransform"}], "children": [
                {"name": "Slot", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                {"type": "Button"}]}]}]}]}]})";
    SceneLoadResult r = SceneReader::ReadText(world, scene, "ui_test.json");
    // The first error is added to the message, since the failed flag alone would not tell which
    // part of the text was rejected.
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
    auto* manager = r.roots.at(0)->GetComponent<UIManager>();
    // A fatal check, because the lines below dereference the manager.
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->CharacterUI.MainObject->name(), "HUD");
    EXPECT_EQ(manager->CharacterUI.Health->gameObject().name(), "Health");
    EXPECT_EQ(manager->CharacterUI.Inventory.MainObject->name(), "Wheel");
    EXPECT_EQ(manager->CharacterUI.Inventory.WeaponsButtons[0]->gameObject().name(), "Slot");
    // The text lists one slot button, so the slots after it must remain unset.
    EXPECT_FALSE(manager->CharacterUI.Inventory.WeaponsButtons[1]);
    // A new menu already starts with one unset entry. A size of 1 therefore means that the entry
    // from the text took its place; adding to the list would have given 2.
    ASSERT_EQ(manager->SinglePlayerGame._GraphicsButtons.size(), 1u);
    EXPECT_EQ(manager->SinglePlayerGame._GraphicsButtons[0].QualityIndex, 3);
    EXPECT_TRUE(manager->SinglePlayerGame._GraphicsButtons[0].Button);
}

}  // namespace
}  // namespace sortie
