// The bare-hands aim: the aim key toggles the camera's zoom, the gamepad holds it.
#include <gtest/gtest.h>

#include "src/game/binding_slots.h"
#include "tests/src/inventory/inventory_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

// Shared base of the keyboard table and the gamepad test. Both bring up a character with bare
// hands, drive the input frame by frame and read the outcome from the rig's CameraAim flag.
class BareHandsAim : public test::InventoryTest {
protected:
    // One press and release of the aim's keyboard key (the right mouse button).
    void PressAimKey() {
        // The key is looked up through the Aim action's binding slot, and the assertion makes a
        // changed binding fail here. ASSERT macros need a function returning void, so this helper
        // must stay void.
        const KeyCode key = c->_keyboardCodes[size_t(game::Actions::Aim.keyboard)];
        ASSERT_EQ(key, KeyCode::Mouse1);
        input().PressKey(key);
        // One frame runs with the key down and another after it is up, so two calls in a row count
        // as two presses, not one long one.
        Frames(1);
        input().ReleaseKey(key);
        Frames(1);
    }
};

// A null before or after is skipped; aims is the state expected after the first press.
struct AimCase {
    const char* what;
    void (*before)(test::InventoryTest&);  // before activation
    void (*after)(test::InventoryTest&);   // once the character stands
    bool aims;
};

class AimKey : public BareHandsAim, public ::testing::WithParamInterface<AimCase> {};

// The before hook runs once slot 0 and ActiveCharacter are set, so a case can overwrite either;
// the after hook acts on a character that has already run two frames.
TEST_P(AimKey, TogglesTheZoomWhenAimingIsAllowed) {
    const AimCase& k = GetParam();
    AuthorBareHands(0);
    c->ActiveCharacter = true;
    if (k.before) k.before(*this);
    Activate();
    Frames(2);
    if (k.after) k.after(*this);
    // Read after the case's own change, so the comparison below measures the key press alone.
    const float normal = camera->fieldOfView;

    PressAimKey();
    EXPECT_EQ(rig->CameraAim, k.aims);
    EXPECT_EQ(animator->GetBool("Aim"), k.aims);
    if (!k.aims) return;
    // Only third person checks the lens: from a field of view of 60, the first frames must bring
    // it below 50. First person is judged by the flags alone.
    if (c->TypeOfCamera == CameraType::ThirdPerson) {
        EXPECT_LT(camera->fieldOfView, normal - 10) << "the view zooms in";
    }
    PressAimKey();
    EXPECT_FALSE(rig->CameraAim) << "a second press ends the aim";
}

// The last argument turns each what into the test's name suffix, so these strings must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AimKey,
    ::testing::Values(
        AimCase{"ThirdPerson", nullptr, nullptr, true},
        AimCase{"FirstPerson",
                [](test::InventoryTest& t) { t.c->TypeOfCamera = CameraType::FirstPerson; },
                nullptr, true},
        AimCase{"TopDown", [](test::InventoryTest& t) { t.c->TypeOfCamera = CameraType::TopDown; },
                nullptr, false},
        AimCase{"Paused", nullptr, [](test::InventoryTest& t) { t.c->isPause = true; }, false},
        AimCase{"RigOcclusionFlag", nullptr,
                [](test::InventoryTest& t) { t.rig->Occlusion = true; }, false},
        AimCase{"AimDisabled",
                [](test::InventoryTest& t) {
                    t.c->projectSettings->ButtonsActivityStatuses[game::Actions::Aim.status] =
                        false;
                },
                nullptr, false},
        AimCase{"MobileDebug",
                [](test::InventoryTest& t) { t.c->projectSettings->mobileDebug = true; }, nullptr,
                false},
        AimCase{"Bystander", nullptr, [](test::InventoryTest& t) { t.c->ActiveCharacter = false; },
                false},
        AimCase{"NoBareHandsCurrent",
                [](test::InventoryTest& t) { t.inventory->slots[0].weaponSlotInInspector.clear(); },
                nullptr, false}),
    [](const ::testing::TestParamInfo<AimCase>& info) { return std::string(info.param.what); });

// Two halves share one character: first the trigger starts and ends an aim of its own, then the
// key starts one that the trigger must not end. The first half has to finish unaimed, because
// PressAimKey toggles.
TEST_F(BareHandsAim, TheGamepadAimsWhileHeldAndReleasingEndsThatAim) {
    AuthorBareHands(0);
    c->ActiveCharacter = true;
    Activate();
    Frames(2);
    const std::string trigger = c->_gamepadButtonsAxes[size_t(game::Actions::Aim.gamepad)];
    ASSERT_FALSE(trigger.empty()) << "the standard binding is the left trigger's axis";

    input().SetAxisOverride(trigger, 1.0f);
    Frames(1);
    EXPECT_TRUE(rig->CameraAim);
    EXPECT_TRUE(inventory->activeAimByGamepadButton);
    Frames(10);
    EXPECT_TRUE(rig->CameraAim) << "held, it stays aimed rather than toggling";
    input().SetAxisOverride(trigger, 0.0f);
    Frames(1);
    EXPECT_FALSE(rig->CameraAim);
    EXPECT_FALSE(inventory->activeAimByGamepadButton);

    // An aim the key started is the key's: the idle trigger does not end it, and pressing and
    // releasing the trigger while aimed leaves it too.
    PressAimKey();
    ASSERT_TRUE(rig->CameraAim);
    input().SetAxisOverride(trigger, 1.0f);
    Frames(3);
    input().SetAxisOverride(trigger, 0.0f);
    Frames(3);
    EXPECT_TRUE(rig->CameraAim);
}

}  // namespace
}  // namespace sortie
