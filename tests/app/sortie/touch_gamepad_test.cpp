// The proving ground's character driven as a player would without a keyboard: a scripted
// gamepad (left stick, sprint and jump buttons) and, with `mobileDebug` on the game's
// settings, scripted touches on the on-screen movement stick, the look and the controls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/sortie/modules.h"
#include "engine/core/content_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/game/game_manager.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;
using nlohmann::json;
constexpr int kSettled = test::kSettledFrames;
constexpr int kViewSlot = 2, kJumpSlot = 8;

class TouchAndGamepad : public test::TouchSettingsTest {
protected:
    // The proving ground; with `touch`, the game's settings in mobileDebug. The character
    // takes its UI from the level's game manager and builds its controls from the game's
    // templates at its first activation.
    void Load(bool touch) {
        ASSERT_NO_FATAL_FAILURE(UseTouch(touch));
        ASSERT_EQ(settings->uiButtons.size(), size_t(kOnScreenControlSlots))
            << "the game's control templates";
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
        ui = FindGameUIManager(world).get();
        ASSERT_NE(ui, nullptr) << "the level's game manager and its UI";
        ASSERT_EQ(character->UIManager.get(), ui);
        ASSERT_EQ(static_cast<bool>(ui->UIButtonsMainObject), touch);
    }
    // A finger that touches `p` and lifts one frame later.
    void Tap(Vec2 p) {
        Script(
            {{{"frame", 0}, {"touch", {{"id", 3}, {"phase", "Began"}, {"x", p.x}, {"y", p.y}}}},
             {{"frame", 1}, {"touch", {{"id", 3}, {"phase", "Ended"}, {"x", p.x}, {"y", p.y}}}}});
        Frames(2);
    }
    Vec2 ControlCenter(int slot) {
        auto& uiSystem = world.System<ui::UiSystem>();
        uiSystem.UpdateCanvases();
        Vec2 p{0};
        EXPECT_TRUE(uiSystem.ElementScreenCenter(
            *ui->uiButtons[slot]->GetComponent<ui::RectTransform>(), p));
        return p;
    }
    // Frames until the character is back on the ground (at most `limit`); the highest point.
    float JumpApex(int limit) {
        float top = Position().y;
        for (int i = 0; i < limit && (character->isJump || !character->onGround); ++i) {
            Frames(1);
            top = std::max(top, Position().y);
        }
        return top;
    }
    InputSystem& input() { return world.System<InputSystem>(); }

    UIManager* ui = nullptr;
};

TEST_F(TouchAndGamepad, TheLeftStickWalksAndTheSprintButtonSprints) {
    ASSERT_NO_FATAL_FAILURE(Load(false));
    LogCapture log;
    Frames(kSettled);
    const Vec3 start = Position();
    const Vec3 forward = character->transform().forward();
    // Left stick fully up (axis 1), then the left stick click (button 8) toggles the sprint.
    Script({{{"frame", 0}, {"gamepad", {{"axis", 1}, {"value", 1}}}},
            {{"frame", 120}, {"tap", "JoystickButton8"}},
            {{"frame", 240}, {"gamepad", {{"axis", 1}, {"value", 0}}}}});
    Frames(120);
    const Vec3 walked = Position() - start;
    EXPECT_GT(glm::dot(walked, forward), 1.5f) << "two seconds of walking";
    EXPECT_LT(std::abs(glm::dot(walked, character->transform().right())), 0.5f);
    EXPECT_TRUE(character->anim->GetBool("Move"));
    EXPECT_FALSE(character->isSprint);
    const float walkSpeed = character->CurrentSpeed;

    Frames(1);
    EXPECT_TRUE(character->isSprint) << "the sprint button";
    EXPECT_TRUE(character->anim->GetBool("Sprint"));
    Frames(119);
    EXPECT_GT(character->CurrentSpeed, walkSpeed + 2) << "toward the running speed";
    EXPECT_TRUE(character->isSprint) << "toggle mode: stays on after the click";

    Frames(30);  // the stick back at the centre
    EXPECT_FALSE(character->anim->GetBool("Move"));
    EXPECT_EQ(character->directionVector, Vec3(0));
    EXPECT_EQ(log.Count(LogLevel::Error), 0)
        << (log.messages().empty() ? "" : log.messages()[0].text);
}

// Third person refuses the jump until a weapon is taken ("HasWeaponTaken"): the player takes
// the rifle of its first slot, so the jump button jumps there; after the landing the right
// stick click changes the view and the jump is tried in first person.
TEST_F(TouchAndGamepad, TheJumpButtonJumpsInFirstPerson) {
    ASSERT_NO_FATAL_FAILURE(Load(false));
    Frames(kSettled);
    ASSERT_EQ(character->TypeOfCamera, CameraType::ThirdPerson);
    ASSERT_TRUE(character->onGround);
    // The hands blend onto the rifle for about 2 s after its take animation.
    for (int i = 0; i < 240 && !character->anim->GetBool("HasWeaponTaken"); ++i) Frames(1);
    ASSERT_TRUE(character->anim->GetBool("HasWeaponTaken"));
    Script({{{"frame", 0}, {"tap", "JoystickButton0"}}});
    Frames(2);
    EXPECT_TRUE(character->isJump) << "third person with the rifle taken";
    JumpApex(300);
    ASSERT_FALSE(character->isJump) << "landed";
    Frames(30);
    Script({{{"frame", 0}, {"tap", "JoystickButton9"}}});
    Frames(2);
    ASSERT_EQ(character->TypeOfCamera, CameraType::FirstPerson);
    Frames(30);

    const float ground = Position().y;
    Script({{{"frame", 0}, {"tap", "JoystickButton0"}}});
    Frames(1);
    ASSERT_TRUE(character->isJump);
    const float apex = JumpApex(300);
    EXPECT_NEAR(apex - ground, character->FPSpeed.JumpHeight, 0.3f);
    EXPECT_FALSE(character->isJump) << "landed";
    EXPECT_NEAR(Position().y, ground, 0.1f);
}

TEST_F(TouchAndGamepad, AFingerOnTheLowerLeftWalksThroughTheMovementStick) {
    ASSERT_NO_FATAL_FAILURE(Load(true));
    ASSERT_TRUE(ui->moveStick);
    Frames(kSettled);
    const Vec3 start = Position();
    const Vec3 forward = character->transform().forward();
    const float w = float(input().screenWidth()), h = float(input().screenHeight());
    const Vec2 down{w * 0.2f, h * 0.15f};  // lower-left quarter, under no control
    const Vec2 pushed = down + Vec2(0, float(settings->StickRange));
    ASSERT_LT(pushed.y, h / 2);
    Script(
        {{{"frame", 0}, {"touch", {{"id", 0}, {"phase", "Began"}, {"x", down.x}, {"y", down.y}}}},
         {{"frame", 2},
          {"touch", {{"id", 0}, {"phase", "Moved"}, {"x", pushed.x}, {"y", pushed.y}}}},
         {{"frame", 122},
          {"touch", {{"id", 0}, {"phase", "Ended"}, {"x", pushed.x}, {"y", pushed.y}}}}});
    Frames(3);
    EXPECT_EQ(character->touchId, 0);
    EXPECT_TRUE(ui->moveStick->activeSelf());
    EXPECT_NEAR(character->MobileMoveStickDirection.y, 1, 1e-4);
    Frames(119);
    const Vec3 walked = Position() - start;
    EXPECT_GT(glm::dot(walked, forward), 1.5f) << "two seconds on the stick";
    EXPECT_LT(std::abs(glm::dot(walked, character->transform().right())), 0.5f);

    Frames(2);  // lifted
    EXPECT_EQ(character->touchId, -1);
    EXPECT_FALSE(ui->moveStick->activeSelf());
    Frames(30);
    EXPECT_FALSE(character->anim->GetBool("Move"));
}

// A swipe on the right half turns the third-person camera by the finger's movement / 10.
TEST_F(TouchAndGamepad, ASwipeOnTheRightHalfTurnsTheCamera) {
    ASSERT_NO_FATAL_FAILURE(Load(true));
    auto* rig = character->CameraController.As<CameraController>().get();
    ASSERT_NE(rig, nullptr);
    Frames(kSettled);
    const float w = float(input().screenWidth()), h = float(input().screenHeight());
    const Vec2 p{w * 0.7f, h * 0.6f};  // right half, above the controls
    Script(
        {{{"frame", 0}, {"touch", {{"id", 1}, {"phase", "Began"}, {"x", p.x}, {"y", p.y}}}},
         {{"frame", 2}, {"touch", {{"id", 1}, {"phase", "Moved"}, {"x", p.x + 30}, {"y", p.y}}}},
         {{"frame", 3}, {"touch", {{"id", 1}, {"phase", "Moved"}, {"x", p.x + 50}, {"y", p.y}}}},
         {{"frame", 5}, {"touch", {{"id", 1}, {"phase", "Ended"}, {"x", p.x + 50}, {"y", p.y}}}}});
    Frames(1);
    const float before = rig->mouseX;
    EXPECT_EQ(rig->touchId, 1);
    Frames(6);
    EXPECT_NEAR(rig->mouseX - before, 5, 1e-3);
    EXPECT_EQ(rig->touchId, -1);
    EXPECT_EQ(rig->TPmouseDelta, Vec2(0));
    EXPECT_EQ(character->touchId, -1) << "the right half is not the movement stick's";
}

TEST_F(TouchAndGamepad, TouchesOnTheControlsChangeTheViewAndJump) {
    ASSERT_NO_FATAL_FAILURE(Load(true));
    Frames(kSettled);
    ASSERT_EQ(character->TypeOfCamera, CameraType::ThirdPerson);
    Tap(ControlCenter(kViewSlot));
    ASSERT_EQ(character->TypeOfCamera, CameraType::FirstPerson) << "the view control";
    Frames(30);

    const float ground = Position().y;
    Tap(ControlCenter(kJumpSlot));
    EXPECT_TRUE(character->isJump || Position().y > ground + 0.05f) << "the jump control";
    const float apex = JumpApex(300);
    EXPECT_NEAR(apex - ground, character->FPSpeed.JumpHeight, 0.3f);
    EXPECT_NEAR(Position().y, ground, 0.1f) << "landed";
}

}  // namespace
}  // namespace sortie
