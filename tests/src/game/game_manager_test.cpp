/*
 * Exercises how a game manager turns a UI template into a live UIManager and how FindGameUIManager
 * hands characters that same instance. A template is read into a world of its own, and the copy is
 * made in the fixture's world when the manager wakes or when the UI is first searched for,
 * whichever comes first. Pointer comparisons show that one instance is shared. A missing template,
 * a missing manager and a manager read from scene JSON are covered too.
 */
#include "src/game/game_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_reader.h"
#include "engine/ui/register_ui.h"
#include "src/game/register_game.h"

namespace sortie {
namespace {

// A UI template: a UIManager whose display has a health text, a pick-up image and a wheel
// with one button, everything active.
std::shared_ptr<Prefab> UiTemplate() {
    // Each ref is a path starting at the root object's name, and the component's refs name
    // children that are declared further down in the same text.
    const char* text = R"({"objects": [{"name": "Level UI", "components": [
        {"type": "UIManager", "CharacterUI": {
            "MainObject": {"ref": "Level UI/HUD"},
            "Health": {"ref": "Level UI/HUD/Health", "component": "Text"},
            "PickupImage": {"ref": "Level UI/HUD/Pickup", "component": "RawImage"},
            "Inventory": {"MainObject": {"ref": "Level UI/HUD/Wheel"},
                          "AmmoButton": {"ref": "Level UI/HUD/Wheel/Ammo",
                                         "component": "Button"}}}}],
        "children": [{"name": "HUD", "children": [
            {"name": "Health", "components": [{"type": "Text"}]},
            {"name": "Pickup", "components": [{"type": "RawImage"}]},
            {"name": "Wheel", "children": [
                {"name": "Ammo", "components": [{"type": "Image"}, {"type": "Button"}]}]}]}]}]})";
    auto prefab = std::make_shared<Prefab>();
    WorldConfig config;
    config.dormant = true;
    // The prefab owns the world that holds the template's objects, so root stays valid as long as
    // the prefab lives.
    prefab->holder = std::make_unique<World>(config);
    SceneLoadResult r = SceneReader::ReadText(*prefab->holder, text, "level_ui.json");
    // The ASSERT macros need a void function, so a failed read is recorded here and the code
    // carries on, with a null root if no object was made.
    EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
    prefab->root = r.roots.empty() ? nullptr : r.roots[0];
    return prefab;
}

// Adds the manager to an inactive object so that its template is in place before activation, which
// is the moment the UI gets created.
GameManager* AddManager(World& world, std::shared_ptr<Prefab> ui) {
    GameObject* go = world.CreateObject("Game Manager");
    go->SetActive(false);
    auto* manager = go->AddComponent<GameManager>();
    manager->UIManager = std::move(ui);
    go->SetActive(true);  // creation
    return manager;
}

class GameManagerUi : public ::testing::Test {
protected:
    void SetUp() override {
        // The types are registered before any JSON is read, because the reader makes components
        // from their type names.
        ui::RegisterUITypes();
        game::RegisterGameTypes();
        world.MakeCurrent();
    }
    World world;
};

TEST_F(GameManagerUi, CreatesTheUiAndPreparesTheDisplay) {
    GameManager* manager = AddManager(world, UiTemplate());
    ASSERT_TRUE(manager->CurrentUIManager);
    Ref<UIManager> found = FindGameUIManager(world);
    EXPECT_EQ(found.get(), manager->CurrentUIManager.get());
    const UIHelper::CharacterUI& c = manager->CurrentUIManager->CharacterUI;
    // The instance, not the template, is referenced.
    EXPECT_EQ(&c.MainObject->world(), &world);
    EXPECT_TRUE(c.MainObject->activeInHierarchy());
    EXPECT_TRUE(c.Health->gameObject().activeInHierarchy());
    // Everything in the template is active, so the hidden image and the hidden wheel root are the
    // result of the manager's preparation.
    EXPECT_FALSE(c.PickupImage->gameObject().activeSelf());
    // The wheel waits: its elements active under a hidden root.
    EXPECT_FALSE(c.Inventory.MainObject->activeSelf());
    // activeSelf is the right question here: activeInHierarchy would be false, since the button's
    // parent is the hidden wheel.
    EXPECT_TRUE(c.Inventory.AmmoButton->gameObject().activeSelf());
}

TEST_F(GameManagerUi, WithoutATemplateReportsAndCharactersFindNoUi) {
    LogCapture log;
    GameManager* manager = AddManager(world, nullptr);
    EXPECT_FALSE(manager->CurrentUIManager);
    EXPECT_EQ(log.Count(LogLevel::Error, "UI Manager was not be loaded."), 1);
    EXPECT_FALSE(FindGameUIManager(world));
    EXPECT_EQ(log.Count(LogLevel::Error, "UI Manager was not be loaded."), 1) << "said once";
}

// Objects of a scene wake in file order: a character that wakes before the manager still
// finds the UI, and the manager makes it only once.
TEST_F(GameManagerUi, ACharacterWakingFirstStillFindsTheUi) {
    // The batch holds back waking until EndActivationBatch, so the search below meets a manager
    // that has its template but no UI.
    world.BeginActivationBatch();
    GameObject* go = world.CreateObject("Game Manager");
    auto* manager = go->AddComponent<GameManager>();
    manager->UIManager = UiTemplate();
    ASSERT_FALSE(manager->CurrentUIManager) << "not awake yet";
    // The search has to create the UI itself, and the manager must later keep that instance when
    // it wakes.
    Ref<UIManager> found = FindGameUIManager(world);
    ASSERT_TRUE(found);
    world.EndActivationBatch();  // the manager's own creation
    EXPECT_EQ(manager->CurrentUIManager.get(), found.get());
    EXPECT_EQ(world.FindObjectsOfType<UIManager>().size(), 1u);
}

TEST_F(GameManagerUi, NoManagerNoUi) {
    EXPECT_FALSE(FindGameUIManager(world));
}

TEST_F(GameManagerUi, SceneFileDescribesTheManager) {
    const char* text = R"({"objects": [
        {"name": "Zone", "scale": [4, 1, 6], "components": [
            {"type": "SpawnZone", "spawnDirection": 90}]},
        {"name": "Game Manager", "components": [{"type": "GameManager", "UsePause": true,
            "EnemiesSpawnZones": [{"ref": "Zone", "component": "SpawnZone"}],
            "Enemies": [{"count": 3, "spawnTimeout": 5}],
            "Characters": [{"spawnZone": {"ref": "Zone", "component": "SpawnZone"}}]}]}]})";
    // The capture has to start before the read, because the manager wakes and logs its missing
    // template while ReadText runs.
    LogCapture log;
    SceneLoadResult r = SceneReader::ReadText(world, text, "level.json");
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
    // Roots keep the order of the file, so index 1 is the manager, after Zone.
    auto* manager = r.roots.at(1)->GetComponent<GameManager>();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->UsePause);
    // Sizes are asserted, not just expected, because the lines after them index into the lists.
    ASSERT_EQ(manager->EnemiesSpawnZones.size(), 1u);
    EXPECT_EQ(manager->EnemiesSpawnZones[0]->spawnDirection, 90);
    ASSERT_EQ(manager->Enemies.size(), 1u);
    EXPECT_EQ(manager->Enemies[0].count, 3);
    EXPECT_EQ(manager->Enemies[0].spawnTimeout, 5);
    ASSERT_EQ(manager->Characters.size(), 1u);
    EXPECT_TRUE(manager->Characters[0].spawnZone);
    // No UI template in this file: the creation reports it.
    EXPECT_EQ(log.Count(LogLevel::Error, "UI Manager was not be loaded."), 1);
}

}  // namespace
}  // namespace sortie
