/*
 * Gives each test its own store and world, with the shell's types registered and both made current
 * before a scene is built. The helpers then build objects, run frames of fixed length and read
 * stored integers back.
 */
#pragma once
// A headless world with an in-memory preference store, for the game shell's screens.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/shell/register_shell.h"

namespace sortie::test {

inline constexpr float kFrame = 0.1f;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterShellTypes();
        PlayerPrefs::SetStore(&prefs);
        world.MakeCurrent();
    }
    // Detaches the store before the fixture that owns it is destroyed.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    GameObject* Object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* o = world.CreateObject(name);
        if (parent) o->transform().SetParent(&parent->transform(), false);
        o->SetActive(active);
        return o;
    }
    ui::Text* TextObject(const std::string& name) {
        return Object(name)->AddComponent<ui::Text>();
    }
    void Seconds(float s) {
        // The margin absorbs rounding in the summed steps, so 1.9 s runs 19 frames.
        for (float t = 0; t < s - 1e-4f; t += kFrame) world.Frame(kFrame);
    }
    int Pref(const char* key) { return PlayerPrefs::GetInt(key); }

    PrefStore prefs;  // in memory
    World world;
};

}  // namespace sortie::test
