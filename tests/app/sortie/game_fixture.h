#pragma once
// End-to-end tests of the game: the project's settings and the game's modules set up as the
// executable sets them up (once per test binary), and the proving ground loaded into a
// headless world with its player, run frame by frame at a fixed step with scripted input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/sortie/modules.h"
#include "engine/core/content_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"

namespace sortie::test {

inline constexpr float kFrameTime = 1.0f / 60.0f;  // seconds per frame
inline constexpr int kSettledFrames = 132;         // past the character's 2-s height measurement

// The project's settings applied and the game's modules registered, once; baked navigation
// meshes go to a cache of the tests' own.
inline const AppHooks& GameSetUp() {
    static const AppHooks& hooks = [] () -> const AppHooks& {
        setenv("XDG_CACHE_HOME",
               (std::filesystem::temp_directory_path() / "sortie-test-cache").c_str(), 1);
        return InProcessGameModules();
    }();
    return hooks;
}

// A headless world with the game's systems; LoadProvingGround() fills in the player.
class ProvingGroundTest : public ::testing::Test {
protected:
    void SetUp() override { GameSetUp(); }
    void TearDown() override {
        if (const AppHooks& hooks = GameSetUp(); hooks.onShutdown && created_)
            hooks.onShutdown(world);
    }
    // The world's systems and the proving ground (or another scene with a "Player") with its
    // player, rig and capsule.
    void LoadProvingGround(const char* scene = "proving_ground") {
        AppConfig config;
        config.headless = true;
        ASSERT_TRUE(GameSetUp().onWorldCreated(world, config));
        created_ = true;
        ASSERT_TRUE(world.System<SceneManager>().LoadScene(scene));
        GameObject* player = world.Find("Player");
        ASSERT_NE(player, nullptr);
        character = player->GetComponent<Controller>();
        capsule = player->GetComponent<CharacterController>();
        ASSERT_NE(character, nullptr);
        ASSERT_NE(capsule, nullptr);
        rig = character->CameraController.As<CameraController>().get();
        ASSERT_NE(rig, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrameTime);
    }
    // Input from now on: `events` with frames counted from the next frame.
    void Script(nlohmann::json events) {
        world.System<InputSystem>().SetScript(
            std::make_shared<InputScript>(InputScript::Parse({{"frames", std::move(events)}})));
    }
    Vec3 Position() const { return character->transform().position(); }
    // The player's inventory, or null.
    InventoryManager* Inventory() const {
        return character ? character->WeaponManager.As<InventoryManager>().get() : nullptr;
    }
    // The next-weapon key `n` times, each once the weapon before is in the hands.
    void NextWeapon(int n) {
        for (int k = 0; k < n; ++k) {
            Script({{{"frame", 0}, {"tap", "E"}}});
            Frames(100);
        }
    }
    // The player starts with the rifle of its first slot, after the bare hands there; this
    // steps back to them.
    void PutWeaponAway() {
        InventoryManager* inventory = Inventory();
        ASSERT_NE(inventory, nullptr);
        inventory->FindWeapon(false, true);
        ASSERT_TRUE(inventory->BareHandsCurrent());
    }

    World world{WorldConfig{.seed = 1}};
    Controller* character = nullptr;
    CharacterController* capsule = nullptr;
    CameraController* rig = nullptr;

private:
    bool created_ = false;
};

// The proving ground with the game's settings in or out of mobileDebug (the touch controls). The
// settings asset is shared by every test of a binary, so each test's changes are put back.
class TouchSettingsTest : public ProvingGroundTest {
protected:
    void TearDown() override {
        ProvingGroundTest::TearDown();
        if (settings) *settings = saved_;
    }
    // The settings with mobileDebug = `touch`, before the scene loads.
    void UseTouch(bool touch) {
        settings = AssetDatabase::Global().Load<game::ProjectSettings>("settings/game.json");
        ASSERT_TRUE(settings);
        saved_ = *settings;
        settings->mobileDebug = touch;
    }

    std::shared_ptr<game::ProjectSettings> settings;

private:
    game::ProjectSettings saved_;
};

}  // namespace sortie::test
