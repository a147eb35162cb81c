/*
 * Checks a table of clip replacements, addressed by name, that is filled from an override
 * controller, edited and written back. The fixture parses a base controller with three clip slots
 * from JSON and wraps it, and each test calls Fill before it reads or sets an entry. Edits reach
 * the controller through ApplyTo.
 */
#include "src/game/animation_clip_overrides.h"

#include <gtest/gtest.h>

#include <map>

namespace sortie {
namespace {

std::shared_ptr<AnimationClip> Clip(const std::string& name) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = 1;
    return c;
}

class ClipOverridesTest : public ::testing::Test {
protected:
    void SetUp() override {
        clips["m#Idle"] = Clip("Idle");
        clips["m#Walk"] = Clip("Walk");
        nlohmann::json json = nlohmann::json::parse(R"({
            "clips": {"Idle": "m#Idle", "Walk": "m#Walk", "_WeaponIdle": null},
            "layers": [{"name": "Base Layer", "defaultState": "Idle",
                        "states": [{"name": "Idle", "clip": "Idle"},
                                   {"name": "Walk", "clip": "Walk"},
                                   {"name": "WeaponIdle", "clip": "_WeaponIdle"}]}]})");
        std::string error;
        base = ParseAnimatorController(
            json, "test.controller.json",
            [this](const std::string& ref, std::string*) -> std::shared_ptr<const AnimationClip> {
                // at() throws for a reference that was not registered above, so a wrong lookup
                // fails loudly instead of giving an empty slot.
                return clips.at(ref);
            },
            &error);
        // A fatal failure here leaves SetUp before a null base is wrapped, and the test body is
        // then not run.
        ASSERT_TRUE(base) << error;
        controller = std::make_unique<AnimatorOverrideController>(base);
    }

    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimatorController> base;
    std::unique_ptr<AnimatorOverrideController> controller;
};

TEST_F(ClipOverridesTest, FilledFromTheControllerSlots) {
    Helper::AnimationClipOverrides table(controller->slots().size());
    table.Fill(*controller);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.pairs()[0].sourceClip, clips["m#Idle"]);
    EXPECT_EQ(table.Get("Idle"), nullptr);  // no override yet
    EXPECT_EQ(table.Get("Missing"), nullptr);
}

TEST_F(ClipOverridesTest, WritesByNameAndAppliesToTheController) {
    Helper::AnimationClipOverrides table;
    table.Fill(*controller);
    auto aim = Clip("Rifle_Idle");
    EXPECT_TRUE(table.Set("_WeaponIdle", aim));
    EXPECT_FALSE(table.Set("NoSuchSlot", aim));  // ignored
    EXPECT_EQ(table.Get("_WeaponIdle"), aim);
    EXPECT_EQ(table.pairs()[2].source, "_WeaponIdle");  // the source stays
    table.ApplyTo(*controller);
    EXPECT_EQ(controller->Get("_WeaponIdle"), aim);
    // Idle has no override, so the controller falls back to the base clip, whereas the table's Get
    // gives null for a slot in that state.
    EXPECT_EQ(controller->Get("Idle"), clips["m#Idle"]);
}

}  // namespace
}  // namespace sortie
