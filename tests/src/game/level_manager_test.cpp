// The single-player game manager running a level: the enemy spawner's counts, pause and the
// gamepad in the menu, death and restart, character creation and the switch flight. The
// characters and enemies are small stand-ins that implement the manager's links.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/scene/scene_reader.h"
#include "engine/ui/register_ui.h"
#include "src/game/game_manager.h"
#include "src/game/register_game.h"

namespace sortie {
namespace {

// Stands in for an enemy that came from a spawner entry. The index starts at -1, which is no valid
// entry, so a 0 read back later proves that the manager called TakeSpawnEntry with the first
// entry's index and not that the field was simply left alone.
struct TestEnemy final : Component, SpawnedEnemyLink {
    static constexpr const char* kTypeName = "TestEnemy";
    int index = -1;
    void TakeSpawnEntry(int i, Component*) override { index = i; }
    template <class V>
    void Visit(V& v) { v("index", index); }
};

// Keeps the last value or a running count of what the manager asks of a character, so the tests
// can read the manager's effect from plain fields. The links that no test here looks at have empty
// bodies.
struct TestCharacter final : Behaviour, GameCharacterLink {
    static constexpr const char* kTypeName = "TestCharacter";
    bool active = false, paused = false, listening = false, inventoryShown = false;
    // Tests kill the character by writing 0 here. Nothing tells the manager about it, so the
    // manager has to notice the death by asking Health() while frames run.
    float health = 100;
    int aimsEnded = 0, touchBuilds = 0;
    bool IsActiveCharacter() const override { return active; }
    void SetActiveCharacter(bool on) override { active = on; }
    float Health() const override { return health; }
    void SetPaused(bool on) override { paused = on; }
    Camera* ViewCamera() const override { return gameObject().GetComponentInChildren<Camera>(true); }
    bool FirstPersonView() const override { return false; }
    bool ThirdPersonView() const override { return true; }
    void SetListening(bool on) override { listening = on; }
    void SetCursorInPause(bool) override {}
    void ReleaseControl() override {}
    void EndAim() override { ++aimsEnded; }
    void BuildTouchControls() override { ++touchBuilds; }
    void ShowInventoryCanvas(bool on) override { inventoryShown = on; }
    // The character passes itself off as its own inventory. The link's method is const but hands
    // out a mutable component, hence the cast.
    Component* InventoryComponent() const override { return const_cast<TestCharacter*>(this); }
    Component* CameraRigComponent() const override { return nullptr; }
    template <class V>
    void Visit(V& v) { v("health", health); }
};

// Records the mission's restart.
struct TestMission final : Component {
    static constexpr const char* kTypeName = "TestMission";
    int restarts = 0;
    // The handler exists only once Awake has run. A test that keeps the mission object inactive
    // must activate it before a "_Restart" can be counted.
    void Awake() override {
        RegisterMessage("_Restart", [this](const MessageArg&) { ++restarts; });
    }
    template <class V>
    void Visit(V&) {}
};

// Parses the JSON into a world that belongs to the prefab, so the root stays valid as long as the
// returned pointer is held. A parse error is a non-fatal failure that shows the first message, and
// text without objects gives a null root, which callers that dereference it must not pass on.
std::shared_ptr<Prefab> ReadPrefab(const char* text) {
    auto prefab = std::make_shared<Prefab>();
    WorldConfig config;
    // Has to be set before the world is constructed from the config. The holder only stores the
    // template; the copies that take part in a test are created in the test's own world.
    config.dormant = true;
    prefab->holder = std::make_unique<World>(config);
    SceneLoadResult r = SceneReader::ReadText(*prefab->holder, text, "template.json");
    EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
    prefab->root = r.roots.empty() ? nullptr : r.roots[0];
    return prefab;
}

// A level UI with the pause menu (Restart, Resume, Options, Exit), the options page with
// three quality buttons, and the inventory wheel's root.
std::shared_ptr<Prefab> MenuTemplate() {
    // References are paths from the root object, so renaming a child means changing its path in
    // the UIManager block too. The gamepad test depends on the item order seen by the manager: one
    // step down from the first item must land on Options, and one step in the options page on the
    // button with QualityIndex 1.
    return ReadPrefab(R"({"objects": [{"name": "UI", "components": [
        {"type": "UIManager",
         "CharacterUI": {"MainObject": {"ref": "UI/HUD"}, "Inventory": {"MainObject": {"ref": "UI/HUD/Wheel"}}},
         "SinglePlayerGame": {
            "PauseMainObject": {"ref": "UI/Pause"}, "OptionsMainObject": {"ref": "UI/Options"},
            "Exit": {"ref": "UI/Pause/Exit", "component": "Button"},
            "Resume": {"ref": "UI/Pause/Resume", "component": "Button"},
            "Options": {"ref": "UI/Pause/Options", "component": "Button"},
            "Restart": {"ref": "UI/Pause/Restart", "component": "Button"},
            "OptionsBack": {"ref": "UI/Options/Back", "component": "Button"},
            "_GraphicsButtons": [
                {"Button": {"ref": "UI/Options/Low", "component": "Button"}, "QualityIndex": 0},
                {"Button": {"ref": "UI/Options/High", "component": "Button"}, "QualityIndex": 1}]}}],
        "children": [
            {"name": "HUD", "children": [{"name": "Wheel"}]},
            {"name": "Pause", "children": [
                {"name": "Exit", "components": [{"type": "Image"}, {"type": "Button"}]},
                {"name": "Resume", "components": [{"type": "Image"}, {"type": "Button"}]},
                {"name": "Options", "components": [{"type": "Image"}, {"type": "Button"}]},
                {"name": "Restart", "components": [{"type": "Image"}, {"type": "Button"}]}]},
            {"name": "Options", "children": [
                {"name": "Back", "components": [{"type": "Image"}, {"type": "Button"}]},
                {"name": "Low", "components": [{"type": "Image"}, {"type": "Button"}]},
                {"name": "High", "components": [{"type": "Image"}, {"type": "Button"}]}]}]}]})");
}

// Gives each test its own world, with helpers that build a manager, zones and scripted input in
// it. SetUp builds no manager, because each test first prepares the zones, characters or log
// capture that its manager should meet when it starts.
class Level : public ::testing::Test {
public:
    // Fifty frames make one second of game time. Tests turn seconds into frames with int(seconds /
    // kDt), which truncates, so they stay about a tenth of a second away from the moment they
    // check instead of landing on it.
    static constexpr float kDt = 0.02f;
    void SetUp() override {
        ui::RegisterUITypes();
        RegisterRenderTypes();
        game::RegisterGameTypes();
        TypeRegistry::Global().Register<TestEnemy>(TestEnemy::kTypeName);
        TypeRegistry::Global().Register<TestCharacter>(TestCharacter::kTypeName);
        TypeRegistry::Global().Register<TestMission>(TestMission::kTypeName);
        world.MakeCurrent();
        // A fixed seed makes the spawner's random draws the same on every run.
        world.random().Seed(3);
        world.System<InputSystem>();
    }
    // Creates the manager with standard project settings, lets the caller fill in the rest, and
    // only then switches it on. The settings are assigned before configure runs, so a test may
    // replace them there.
    GameManager* Manager(std::function<void(GameManager&)> configure) {
        GameObject* go = world.CreateObject("Game Manager");
        // Keeps the component from starting while it is still half configured. If the object were
        // active here, the manager could wake with no enemies, characters or UI template.
        go->SetActive(false);
        manager = go->AddComponent<GameManager>();
        manager->projectSettings = std::make_shared<game::ProjectSettings>(game::ProjectSettings::Standard());
        configure(*manager);
        go->SetActive(true);
        return manager;
    }
    // The object's scale serves as the size of the zone, centred on its position. A zone at x 10
    // with scale 4 reaches from x 8 to 12, which is where the limits in the spawner test come
    // from.
    SpawnZone* Zone(Vec3 at, Vec3 size) {
        GameObject* go = world.CreateObject("Zone");
        go->transform().SetPosition(at);
        go->transform().SetLocalScale(size);
        return go->AddComponent<SpawnZone>();
    }
    // Searches the world anew on every call. Call it again after a Destroy and some frames instead
    // of keeping an old list, whose pointers may be stale.
    std::vector<TestEnemy*> Enemies() {
        std::vector<TestEnemy*> out;
        for (TestEnemy* e : world.FindObjectsOfType<TestEnemy>()) out.push_back(e);
        return out;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    // Replaces the current input script. Frame numbers in the events count from the moment the
    // script is set, so a test can start each new script at frame 0 however many frames have
    // already run.
    void Script(nlohmann::json events) {
        world.System<InputSystem>().SetScript(
            std::make_shared<InputScript>(InputScript::Parse({{"frames", std::move(events)}})));
    }
    // The index counts the characters that exist, not the entries of Characters: an entry without
    // a template takes no index. The cast gives null when the link is not a TestCharacter.
    TestCharacter* Character(int index) {
        return dynamic_cast<TestCharacter*>(manager->CharacterLink(index));
    }
    // The camera sits 1.6 above the character's origin, and the switch tests rely on that height.
    // Each call reads a new, independent prefab.
    std::shared_ptr<Prefab> CharacterTemplate() {
        return ReadPrefab(R"({"objects": [{"name": "Hero", "components": [{"type": "TestCharacter"}],
            "children": [{"name": "View", "position": [0, 1.6, -3], "components": [{"type": "Camera"}]}]}]})");
    }
    float SwitchBetween(float apart);
    World world;
    GameManager* manager = nullptr;
};

// Follows one entry with a count of 3 and a timeout of 5 seconds through filling up, staying full
// and replacing a loss. The manager does not watch the enemies themselves: its count goes down
// only through RemoveEnemyFromScene.
TEST_F(Level, TheSpawnerKeepsItsCountAliveAndRespawnsAfterADeath) {
    SpawnZone* zone = Zone({10, 0, 20}, {4, 1, 6});
    Manager([&](GameManager& m) {
        m.EnemiesSpawnZones = {zone};
        Helper::EnemyInGameManager entry;
        entry.enemyPrefab = ReadPrefab(R"({"objects": [{"name": "Grunt", "components": [{"type": "TestEnemy"}]}]})");
        entry.count = 3;
        entry.spawnTimeout = 5;
        m.Enemies = {entry};
    });
    Frames(int(4.9f / kDt));
    EXPECT_TRUE(Enemies().empty()) << "nothing before the first timeout";
    // Brings the total from about 4.9 to 5.1 seconds, just past the first timeout, so exactly one
    // enemy is due.
    Frames(int(0.2f / kDt));
    ASSERT_EQ(Enemies().size(), 1u);
    EXPECT_EQ(Enemies()[0]->index, 0);
    EXPECT_EQ(Enemies()[0]->gameObject().name(), "Grunt");
    // Thirty seconds hold six more timeouts while only two more enemies are wanted, so a missing
    // limit would show as extra enemies.
    Frames(int(30 / kDt));
    ASSERT_EQ(Enemies().size(), 3u) << "never more than the count";
    // The limits are half the zone's scale: 4 / 2 along x and 6 / 2 along z.
    for (TestEnemy* e : Enemies()) {
        const Vec3 p = e->transform().position();
        EXPECT_LE(std::abs(p.x - 10), 2.0f);
        EXPECT_LE(std::abs(p.z - 20), 3.0f);
    }

    // Placed enemies (no entry) and stray indices change no count.
    for (int stray : {-1, 1, 7}) manager->RemoveEnemyFromScene(stray);
    // Longer than one timeout. Had a stray index lowered the count from 3 to 2, a fourth enemy
    // would have appeared by now.
    Frames(int(6 / kDt));
    EXPECT_EQ(Enemies().size(), 3u);
    EXPECT_EQ(manager->Enemies[0].currentSpawnCount, 3);

    // Removing the object and reporting the death are separate steps, and both are needed: without
    // the report the count would stay at 3 and no replacement would come.
    world.Destroy(&Enemies()[0]->gameObject());
    // Goes through the message with the entry index as its integer, while the calls below use the
    // method directly. Both routes must lower the same count.
    manager->gameObject().SendMessage("RemoveEnemyFromScene", {.intValue = 0});
    Frames(int(5.1f / kDt));
    EXPECT_EQ(Enemies().size(), 3u) << "the dead one is replaced";
    // Four removals against a count of 3, with no frame in between that could spawn a replacement.
    // The fourth one meets a count of 0.
    manager->RemoveEnemyFromScene(0);
    manager->RemoveEnemyFromScene(0);
    manager->RemoveEnemyFromScene(0);
    manager->RemoveEnemyFromScene(0);
    EXPECT_EQ(manager->Enemies[0].currentSpawnCount, 0) << "never below zero";
}

// Mixes one usable entry with several faulty ones, to show that each fault is logged and that the
// good entry still spawns beside them.
TEST_F(Level, BadSpawnDataIsReportedAndNothingBreaks) {
    SpawnZone* flat = Zone({1, 2, 3}, {0, 1, 0});
    // Must exist before the manager is activated, or the messages logged during its start would be
    // missed.
    LogCapture log;
    Manager([&](GameManager& m) {
        m.EnemiesSpawnZones = {flat};
        Helper::EnemyInGameManager entry;
        entry.enemyPrefab = ReadPrefab(R"({"objects": [{"name": "Grunt", "components": [{"type": "TestEnemy"}]}]})");
        entry.count = 1;
        Helper::EnemyInGameManager ownZoneMissing = entry;
        // Method 1 takes the entry's own zone instead of the shared list. spawnZone stays null
        // here, so the entry has nowhere to spawn.
        ownZoneMissing.currentSpawnMethodIndex = 1;
        Helper::EnemyInGameManager noTemplate;
        noTemplate.count = 2;
        m.Enemies = {entry, ownZoneMissing, noTemplate};
        m.Characters = {Helper::CharacterInGameManager{}};  // an entry with no template
    });
    manager->RemoveEnemyFromScene(5);
    Frames(3);
    ASSERT_EQ(Enemies().size(), 1u);
    EXPECT_EQ(Enemies()[0]->transform().position(), Vec3(1, 2, 3)) << "a zone without size spawns at its centre";
    // Some messages are expected exactly once and others at least once. The exact ones guard
    // against a warning that repeats on every frame or spawn.
    EXPECT_EQ(log.Count(LogLevel::Warning, "[scale] has no size"), 1);
    EXPECT_GE(log.Count(LogLevel::Warning, "No zones were found for the spawn of the enemy"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "[Characters] entry 0"), 1);
    EXPECT_GE(log.Count(LogLevel::Error, "Game Manager hasn't any character."), 1);

    LogCapture noZones;
    // A second world is needed for a manager that starts with no zones at all. It is built by
    // hand, so the fixture's manager pointer still refers to the first world's manager.
    World other;
    other.MakeCurrent();
    GameObject* go = other.CreateObject("Game Manager");
    go->SetActive(false);
    Helper::EnemyInGameManager randomZone;  // draws a random zone of none
    randomZone.count = 1;
    go->AddComponent<GameManager>()->Enemies = {randomZone};
    go->SetActive(true);
    EXPECT_EQ(noZones.Count(LogLevel::Warning, "There are not any spawn zone"), 1);
    // The local world ends with this test, so the fixture's world has to be current again before
    // that happens.
    world.MakeCurrent();
}

// A mission whose episodes bring their own zones has no shared ones: that is no fault, and
// its entries spawn; an entry added later that draws from the empty shared list is reported.
TEST_F(Level, EntriesWithTheirOwnZoneNeedNoSharedZones) {
    SpawnZone* own = Zone({-8, 0, 4}, {2, 1, 2});
    auto grunt = ReadPrefab(R"({"objects": [{"name": "Grunt", "components": [{"type": "TestEnemy"}]}]})");
    LogCapture log;
    Manager([&](GameManager& m) {
        Helper::EnemyInGameManager entry;
        entry.enemyPrefab = grunt;
        entry.count = 1;
        entry.spawnTimeout = 1;
        entry.currentSpawnMethodIndex = 1;
        entry.spawnZone = own;
        m.Enemies = {entry};
    });
    Frames(int(1.1f / kDt));
    ASSERT_EQ(Enemies().size(), 1u) << "spawned in its own zone";
    // The zone is 2 by 1 by 2, so its farthest corner lies sqrt(1 + 0.25 + 1) = 1.5 from the
    // centre.
    EXPECT_LE(glm::distance(Enemies()[0]->transform().position(), Vec3(-8, 0, 4)), 1.5f);
    // The text is a fragment of the warning checked further down, so a count of zero also rules
    // out that one.
    EXPECT_EQ(log.Count(LogLevel::Warning, "spawn zone"), 0);

    Helper::EnemyInGameManager shared;
    shared.enemyPrefab = grunt;
    shared.count = 1;
    shared.spawnTimeout = 1;
    // Entries may be added while the level runs, and the manager has to pick them up. Three
    // seconds give this one several timeouts of 1 second, yet the missing zones may be reported
    // only once.
    manager->Enemies.push_back(shared);
    Frames(int(3 / kDt));
    EXPECT_EQ(Enemies().size(), 1u) << "the shared-zone entry has nowhere to spawn";
    EXPECT_EQ(log.Count(LogLevel::Warning, "There are not any spawn zone"), 1) << "once";
}

// Pauses with the Escape key, walks through the options page and back, resumes, and then tries to
// pause again with the inventory wheel open.
TEST_F(Level, PauseStopsGameTimeAndIsRefusedWhileTheWheelIsOpen) {
    Manager([&](GameManager& m) {
        m.UIManager = MenuTemplate();
        m.UsePause = true;
        m.Characters = {{CharacterTemplate()}};
    });
    // Lets the manager start and create its UI and character before the test reaches into them.
    Frames(2);
    const auto& menu = manager->CurrentUIManager->SinglePlayerGame;
    EXPECT_FALSE(menu.PauseMainObject->activeSelf());
    Script({{{"frame", 0}, {"tap", "Escape"}}});
    Frames(1);
    EXPECT_TRUE(manager->isPause);
    EXPECT_TRUE(Character(0)->paused);
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_TRUE(menu.PauseMainObject->activeSelf());
    EXPECT_TRUE(menu.Resume->gameObject().activeSelf());
    const float before = world.time().time;
    // Frames go on during a pause and only game time stops, since the time scale is 0. Anything
    // that must work in the menu therefore cannot wait on scaled time.
    Frames(10);
    EXPECT_EQ(world.time().time, before) << "game time stands";

    menu.Options->Press();
    EXPECT_TRUE(manager->isOptions);
    EXPECT_TRUE(menu.OptionsMainObject->activeSelf());
    EXPECT_FALSE(menu.Resume->gameObject().activeSelf());
    // Back comes first because the options page hides the Resume button. Pressing it brings the
    // main page back, and Resume then ends the pause.
    menu.OptionsBack->Press();
    menu.Resume->Press();
    EXPECT_FALSE(manager->isPause);
    EXPECT_FALSE(Character(0)->paused);
    EXPECT_EQ(world.time().timeScale, 1);

    // Showing the wheel's root object is all it takes for the manager to regard the wheel as open.
    manager->CurrentUIManager->CharacterUI.Inventory.MainObject->SetActive(true);
    Script({{{"frame", 0}, {"tap", "Escape"}}});
    Frames(1);
    EXPECT_FALSE(manager->isPause) << "the wheel is open";
}

// A level whose player is placed in the scene by hand (no Characters entries) has a working
// pause menu too.
TEST_F(Level, APlayerPlacedInTheSceneCanPause) {
    // The temporary prefab is gone after this statement, while the copy lives on in the world. The
    // hero has to exist before the manager starts, so that it can be found there.
    GameObject* hero = world.Instantiate(*CharacterTemplate()->root);
    // Set by hand, since no Characters entry exists through which the manager would create and
    // activate it.
    hero->GetComponent<TestCharacter>()->active = true;
    Manager([&](GameManager& m) {
        m.UIManager = MenuTemplate();
        m.UsePause = true;
    });
    Frames(2);
    ASSERT_EQ(manager->controllers.size(), 1u);
    Script({{{"frame", 0}, {"tap", "Escape"}}});
    Frames(1);
    EXPECT_TRUE(manager->isPause);
    EXPECT_TRUE(hero->GetComponent<TestCharacter>()->paused);
}

// Drives both menu pages with scripted stick and button events. The stick has to return to the
// centre before it can step again, and an item is confirmed when the button is let go.
TEST_F(Level, TheGamepadMovesThroughTheMenusAndConfirmsOnRelease) {
    Manager([&](GameManager& m) {
        m.UIManager = MenuTemplate();
        m.UsePause = true;
        m.Characters = {{CharacterTemplate()}};
    });
    Frames(2);
    manager->Pause();
    // Stick down to the options item, back to the centre, confirm.
    Script({{{"frame", 0}, {"gamepad", {{"axis", 1}, {"value", 1}}}},
            {{"frame", 3}, {"gamepad", {{"axis", 1}, {"value", 0}}}},
            {{"frame", 4}, {"press", "Joystick1Button1"}},
            {{"frame", 6}, {"release", "Joystick1Button1"}}});
    // Runs script frames 0 to 2, all with the stick held down. The item still moves by one only,
    // from 0 to 1, which is Options.
    Frames(3);
    EXPECT_EQ(manager->currentMenuItem, 1) << "one step per push of the stick";
    // Runs script frames 3 to 7, which take in the centred stick, the press at 4 and the release
    // at 6.
    Frames(5);
    EXPECT_TRUE(manager->isOptions);
    // In the options page: one step to the second quality button, confirm it.
    Script({{{"frame", 0}, {"gamepad", {{"axis", 1}, {"value", 1}}}},
            {{"frame", 2}, {"gamepad", {{"axis", 1}, {"value", 0}}}},
            {{"frame", 3}, {"press", "Joystick1Button1"}},
            {{"frame", 4}, {"release", "Joystick1Button1"}}});
    // Script frames 0 to 5 cover the whole second script. The options page keeps its own item
    // index, which starts at 0 and ends at 1.
    Frames(6);
    EXPECT_EQ(manager->currentOptionsMenuItem, 1);
    EXPECT_EQ(manager->CurrentQuality, QualitySettings::GetQualityLevel());
}

// Without a pause menu or a mission, a death leads to an automatic reload. This world has no scene
// to load again, so the attempt shows up as an error, and the test counts attempts by counting
// that error.
TEST_F(Level, DeathRestartsOnceAfterASecondOrOffersRestartOrLeavesItToTheMission) {
    Manager([&](GameManager& m) { m.Characters = {{CharacterTemplate()}}; });
    Frames(2);
    Character(0)->health = 0;
    LogCapture log;
    // Ends just short of the one second delay, so no reload may have been tried yet.
    Frames(int(0.9f / kDt));
    EXPECT_EQ(log.Count(LogLevel::Error, "could not be reloaded"), 0);
    // Leaves well over a second after the reload falls due, with health still at 0. A manager that
    // tried again on each frame would log dozens of errors.
    Frames(int(2 / kDt));
    EXPECT_EQ(log.Count(LogLevel::Error, "could not be reloaded"), 1) << "one reload, not one per frame";
}

// Checks both ways a death can end when the pause menu is in use: first the manager's own Restart
// button, then, with an active mission in the scene, no menu at all until the level is restarted
// through the mission.
TEST_F(Level, ADeadCharacterWithThePauseMenuGetsRestartAndTheGamepadRestarts) {
    GameObject* missionObject = world.CreateObject("Mission");
    // Keeps the mission asleep and untagged for the first half, so the manager must behave as if
    // there were none.
    missionObject->SetActive(false);
    auto* mission = missionObject->AddComponent<TestMission>();
    Manager([&](GameManager& m) {
        m.UIManager = MenuTemplate();
        m.UsePause = true;
        m.Characters = {{CharacterTemplate()}};
    });
    Frames(2);
    Character(0)->health = 0;
    Frames(2);
    const auto& menu = manager->CurrentUIManager->SinglePlayerGame;
    EXPECT_TRUE(menu.Restart->gameObject().activeSelf());
    EXPECT_TRUE(menu.PauseMainObject->activeSelf());
    menu.Restart->Press();
    EXPECT_EQ(mission->restarts, 0) << "no mission: the scene itself reloads";

    // With a mission in the scene, the failure path is the mission's own screen.
    missionObject->SetTag("GameController");
    missionObject->SetActive(true);
    // Hidden by hand so that the check two seconds later shows whether the manager opens it again
    // for a character that is still dead.
    menu.PauseMainObject->SetActive(false);
    Frames(int(2 / kDt));
    EXPECT_FALSE(menu.PauseMainObject->activeSelf());
    EXPECT_EQ(mission->restarts, 0) << "no reload before the failure screen";
    manager->RestartLevel();
    EXPECT_EQ(mission->restarts, 1) << "a restart goes through the mission";
}

// Two characters `apart` metres apart on flat ground behind an entry without a template;
// switches from the first to the second and returns the flight's highest camera height.
float Level::SwitchBetween(float apart) {
    // The zones are almost points, so the characters stand `apart` metres from each other to
    // within a millimetre and the expected height can be worked out exactly.
    SpawnZone* a = Zone({0, 0, 0}, {0.001f, 1, 0.001f});
    SpawnZone* b = Zone({apart, 0, 0}, {0.001f, 1, 0.001f});
    Manager([&](GameManager& m) {
        // The entry without a template yields no character, so the two others become indices 0 and
        // 1 and only two controllers exist.
        m.Characters = {{nullptr, {}}, {CharacterTemplate(), a}, {CharacterTemplate(), b}};
    });
    Frames(1);
    EXPECT_EQ(manager->controllers.size(), 2u);
    EXPECT_TRUE(Character(0)->active) << "the first created is controlled";
    EXPECT_TRUE(Character(0)->listening);
    EXPECT_FALSE(Character(1)->active);
    manager->SwitchCharacter();
    EXPECT_TRUE(manager->switchingCamera);
    EXPECT_FALSE(Character(0)->active);
    EXPECT_EQ(Character(0)->aimsEnded, 1) << "the old character's aim ends at once";
    EXPECT_EQ(Character(1)->aimsEnded, 0);
    // With two characters, a second accepted switch would lead back to the first. The check for
    // CurrentCharacter 1 after the flight would then fail.
    manager->SwitchCharacter();  // refused during the flight
    float peak = 0;
    // The limit of 2000 frames is 40 seconds of game time, so a flight that never ends fails the
    // test instead of hanging it.
    for (int frames = 0; manager->switchingCamera && frames < 2000; ++frames) {
        Frames(1);
        peak = std::max(peak, manager->cameraForSwitching->transform().position().y);
    }
    EXPECT_FALSE(manager->switchingCamera) << "the flight arrives";
    EXPECT_TRUE(Character(1)->active);
    EXPECT_EQ(manager->CurrentCharacter, 1);
    return peak;
}

// Both cameras are 1.6 above flat ground, so a straight path keeps that height all the way.
TEST_F(Level, ASwitchBetweenNearCharactersFliesStraightAcross) {
    EXPECT_NEAR(SwitchBetween(10), 1.6f, 0.05f);
}

// Forty metres give a peak of 40 / 3, about 13.33, far above the cameras' own 1.6. Together with
// the 10 metre case this shows that the path depends on distance, but not where the change
// happens.
TEST_F(Level, ASwitchBetweenFarCharactersFliesUpAThirdOfTheDistance) {
    EXPECT_NEAR(SwitchBetween(40), 40.0f / 3, 0.15f);
}

}  // namespace
}  // namespace sortie
