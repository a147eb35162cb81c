// The crosshair a held rifle shows on the rig: when it shows, how its parts spread while firing
// and shrink back, and what it does to the cursor.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/cursor.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "src/weapons/weapon_controller.h"
#include "tests/src/inventory/wheel_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

// Builds a crosshair by hand, one root with five image parts, and hangs it on the rig before any
// weapon is held. The tests then take a rifle with a known sight and watch two things: the root's
// active flag for showing, and the up part's anchored height for spreading.
class Crosshair : public test::WheelTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since the lines below use its world and rig.
        WheelTest::SetUp();
        GameObject* root = world.CreateObject("Crosshair");
        root->AddComponent<ui::RectTransform>();
        rig->Crosshair = &root->transform();
        rig->upPart = Part("Up", root);
        rig->downPart = Part("Down", root);
        rig->rightPart = Part("Right", root);
        rig->leftPart = Part("Left", root);
        rig->middlePart = Part("Middle", root);
    }
    ui::Image* Part(const char* name, GameObject* root) {
        GameObject* go = world.CreateObject(name, &root->transform());
        go->AddComponent<ui::RectTransform>();
        return go->AddComponent<ui::Image>();
    }
    // A rifle held in first person, its four-part sight 20 units out.
    WeaponController* HoldRifle() {
        // First person is needed because the crosshair stays hidden in third person from the hip,
        // as a later test checks.
        c->TypeOfCamera = CameraType::FirstPerson;
        Author({"R", "", "", "", "", "", "", ""});
        Activate();
        Take();
        WeaponController* rifle = inventory->HeldWeapon();
        WeaponsHelper::Attack& a = rifle->Attacks[0];
        a.sightType = WeaponsHelper::CrosshairType::FourParts;
        // Set on the taken weapon, after Take. The second entry, 20 up, is the resting height that
        // UpOffset is compared with.
        a.crosshairPartsPositions = {Vec2{0}, {0, 20}, {0, -20}, {20, 0}, {-20, 0}};
        return rifle;
    }
    // Reads the root's own flag; the parts carry separate ones.
    bool Shown() const { return rig->Crosshair->gameObject().activeSelf(); }
    float UpOffset() const { return rig->upPart->GetComponent<ui::RectTransform>()->anchoredPosition.y; }
};

TEST_F(Crosshair, SpreadsWhileFiringAndShrinksBack) {
    HoldRifle();
    Frames(100);
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(UpOffset(), 20, 0.1f);
    for (ui::Image* part : {rig->upPart.get(), rig->downPart.get(), rig->rightPart.get(),
                            rig->leftPart.get()})
        EXPECT_TRUE(part->gameObject().activeSelf()) << part->gameObject().name();
    EXPECT_FALSE(rig->middlePart->gameObject().activeSelf()) << "a middle part without a sprite";

    // Held automatic fire.
    WeaponController* rifle = inventory->HeldWeapon();
    rifle->ChangeAttack();
    // Readiness is forced by hand, so firing does not hinge on how far the taking animation has
    // got.
    rifle->canAttack = true;
    animator->SetBool("HasWeaponTaken", true);
    animator->Play("Idle", 1);
    // No release is scripted here, so the button stays down through the 100 frames until the
    // second script lifts it.
    Script({{{"frame", 0}, {"press", "Mouse0"}}});
    Frames(100);
    EXPECT_LT(rifle->Attacks[0].curAmmo, 30) << "the rifle fired";
    // 1.5 times the resting 20 is 30.
    EXPECT_NEAR(UpOffset(), 30, 0.5f) << "firing spreads the parts to 1.5 times";
    Script({{{"frame", 0}, {"release", "Mouse0"}}});
    Frames(100);
    EXPECT_NEAR(UpOffset(), 20, 0.1f) << "and they come back";
}

// Each cause of hiding is raised alone and undone before the next, so a hidden crosshair can be
// put down to one cause.
TEST_F(Crosshair, HidesInTheWheelAtAWallAndWhileReloadingAndFreesTheCursorForTheWheel) {
    WeaponController* rifle = HoldRifle();
    Frames(2);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);

    inventory->ActivateInventory();
    Frames(1);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(Cursor::visible());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None) << "the wheel is picked with the mouse";
    inventory->DeactivateInventory();
    Frames(1);
    EXPECT_TRUE(Shown());

    rifle->DetectObject = true;
    Frames(1);
    EXPECT_FALSE(Shown()) << "in the wall pose";
    rifle->DetectObject = false;
    rifle->isReloadEnabled = true;
    Frames(1);
    EXPECT_FALSE(Shown()) << "reloading";
    // Cleared first, or reloading would still hide the crosshair and the third-person check would
    // prove nothing.
    rifle->isReloadEnabled = false;

    c->TypeOfCamera = CameraType::ThirdPerson;
    Frames(1);
    EXPECT_FALSE(Shown()) << "third person from the hip";
}

TEST_F(Crosshair, MissingPartsAreReportedOnceAndTheRestWorks) {
    // Both references are cleared before HoldRifle activates the character, and the log capture
    // must exist by then to catch the warning. Ten frames with a count of 1 show it is not
    // repeated each frame.
    rig->upPart = {};
    rig->middlePart = {};
    LogCapture log;
    HoldRifle();
    Frames(10);
    EXPECT_EQ(log.Count(LogLevel::Warning, "upPart, middlePart"), 1);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(rig->rightPart->gameObject().activeSelf());
}

}  // namespace
}  // namespace sortie
