// The view-switch table, the view key's throttle, and the animator state of each view.
#include "src/camera/view_rules.h"

#include <gtest/gtest.h>

#include "rig_fixture.h"

namespace sortie {
namespace {

using camera::PressViewKey;
using camera::ViewByInput;
using CharacterHelper::CameraType;

// Only the three view switches vary between cases; the remaining parameters keep their defaults.
CharacterHelper::CameraParameters Views(bool fp, bool tp, bool td) {
    CharacterHelper::CameraParameters p;
    p.ActiveFP = fp;
    p.ActiveTP = tp;
    p.ActiveTD = td;
    return p;
}

// Each start view has a first choice and a fallback, and its three rows take the first choice,
// then the fallback, then neither. From third person the order is first person, then top down:
// with fp off and td on the result is TopDown, and with both off it is an empty optional, written
// {} in the table. The start view's own switch is on in each row, so the last row of each group
// also shows that a view is not offered as its own successor.
TEST(ViewByInput, FollowsTheTableInOrder) {
    const auto TP = CameraType::ThirdPerson, FP = CameraType::FirstPerson, TD = CameraType::TopDown;
    struct Case {
        CameraType from;
        bool fp, tp, td;
        std::optional<CameraType> to;
    } cases[] = {
        {TP, true, true, true, FP}, {TP, false, true, true, TD}, {TP, false, true, false, {}},
        {TD, true, true, true, TP}, {TD, true, false, true, FP}, {TD, false, false, true, {}},
        {FP, true, true, true, TD}, {FP, true, true, false, TP}, {FP, true, false, false, {}},
    };
    // The streamed values print the start view and its switches, which identifies the failing row.
    for (const Case& k : cases)
        EXPECT_EQ(ViewByInput(k.from, Views(k.fp, k.tp, k.td)), k.to)
            << int(k.from) << k.fp << k.tp << k.td;
}

// With first person off, repeated presses a second apart alternate third person and top down.
TEST(ViewByInput, WithoutFirstPersonAlternatesThirdPersonAndTopDown) {
    const auto p = Views(false, true, true);
    CameraType view = CameraType::ThirdPerson;
    // PressViewKey takes the timeout by reference and zeroes it when it accepts a press, so this
    // one variable carries the throttle from frame to frame.
    float timeout = 0;
    std::vector<CameraType> seen;
    for (int frame = 0; frame < 60; ++frame) {  // 0.1 s frames, a press every frame
        timeout += 0.1f;
        if (auto next = PressViewKey(view, p, {}, timeout)) {
            // The next press must start from the view just entered, otherwise the same step would
            // be repeated instead of alternating.
            view = *next;
            seen.push_back(view);
        }
    }
    // Sixty frames make about 6 s and a change needs slightly more than one second, so about five
    // are expected; asking for four leaves room for rounding in the summed 0.1 steps. The
    // assertion also keeps the loop below from passing on an empty list.
    ASSERT_GE(seen.size(), 4u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i % 2 == 0 ? CameraType::TopDown : CameraType::ThirdPerson) << i;
}

TEST(PressViewKey, TwoPressesWithinOneSecondChangeTheViewOnce) {
    const auto p = Views(true, true, true);
    float timeout = 1.5f;  // long after the last change
    auto first = PressViewKey(CameraType::ThirdPerson, p, {}, timeout);
    ASSERT_EQ(first, CameraType::FirstPerson);
    EXPECT_EQ(timeout, 0);
    // 0.25 is exact in binary, so the fourth sum is exactly 1.0 and is still refused: the limit
    // has to be exceeded, not just reached.
    for (int frame = 0; frame < 4; ++frame) {  // 1.0 s of 0.25-s frames
        timeout += 0.25f;
        EXPECT_FALSE(PressViewKey(*first, p, {}, timeout)) << "frame " << frame;
    }
    timeout += 0.25f;  // now past one second
    EXPECT_EQ(PressViewKey(*first, p, {}, timeout), CameraType::TopDown);
}

// The returned view can't tell a refusal from an accepted press here, because it is empty in both
// cases. The timeout does: it stays at 2 after a refusal and drops to 0 after an accepted press,
// even when there is no view to go to.
TEST(PressViewKey, RefusalsLeaveTheTimeoutRunningAnAcceptedPressRestartsIt) {
    const auto none = Views(false, true, false);  // nothing to switch to from third person
    struct Case {
        camera::ViewChangeConditions conditions;
        bool accepted;
    } cases[] = {
        {{.paused = true}, false},
        {{.paused = true, .adjustmentScene = true}, true},
        {{.jumping = true}, false},
        {{.animatorPause = true}, false},
        {{.weaponReloading = true}, false},
        {{.weaponAimHandsSet = false}, false},
        {{}, true},
    };
    for (const Case& k : cases) {
        // Two seconds is past the throttle, so a refusal can only come from the row's condition.
        float timeout = 2;
        EXPECT_FALSE(PressViewKey(CameraType::ThirdPerson, none, k.conditions, timeout));
        EXPECT_EQ(timeout, k.accepted ? 0.0f : 2.0f);
    }
}

// The limit is exclusive here too, 0.5 refused and 0.51 accepted, but it is half that of the view
// key. A long wait does not override a pause.
TEST(ViewRequest, AcceptedHalfASecondAfterTheLastChange) {
    EXPECT_FALSE(camera::ViewRequestAccepted({.changeCameraTypeTimeout = 0.5f}));
    EXPECT_TRUE(camera::ViewRequestAccepted({.changeCameraTypeTimeout = 0.51f}));
    EXPECT_FALSE(camera::ViewRequestAccepted({.paused = true, .changeCameraTypeTimeout = 2}));
}

class ViewAnimatorTest : public fixtures::RigTest {};

TEST_F(ViewAnimatorTest, EnteringAViewSetsItsFlagsWeightsAndIkLayer) {
    struct Case {
        CameraType view;
        bool weapon;
        bool fps, tps, tds;
        float w1, w2, w3;  // 0.5 is the controller's own weight: left as it was
        int ikLayer;
    } cases[] = {
        {CameraType::FirstPerson, false, true, false, false, 1, 0, 0, 1},
        {CameraType::ThirdPerson, false, false, true, false, 0, 0, 0.5f, 2},
        {CameraType::ThirdPerson, true, false, true, false, 0, 1, 0.5f, 2},
        {CameraType::TopDown, false, false, false, true, 0, 1, 0, 2},
    };
    for (const Case& k : cases) {
        // Setting the controller again gives each row fresh weights. The first row sets layer 3 to
        // 0, so without this the second row could not find its 0.5 there.
        animator->SetController(fixtures::ViewAnimatorController());
        animator->SetBool("HasWeaponTaken", true);
        // All three flags start true, so the checks prove that entering a view clears the other
        // two as well as setting its own.
        for (const char* flag : {"FPS", "TPS", "TDS"}) animator->SetBool(flag, true);
        const auto state = camera::EnterViewAnimatorState(k.view, k.weapon);
        camera::ApplyViewAnimatorState(*animator, state);
        SCOPED_TRACE(int(k.view));
        EXPECT_EQ(animator->GetBool("FPS"), k.fps);
        EXPECT_EQ(animator->GetBool("TPS"), k.tps);
        EXPECT_EQ(animator->GetBool("TDS"), k.tds);
        // The flag was set to true above: entering first person clears it, while the other views
        // leave it alone.
        EXPECT_EQ(animator->GetBool("HasWeaponTaken"), k.view != CameraType::FirstPerson);
        EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), k.w1);
        EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), k.w2);
        EXPECT_FLOAT_EQ(animator->GetLayerWeight(3), k.w3);
        // The IK layer is only returned in the state; applying the state to the animator does not
        // cover it.
        EXPECT_EQ(state.currentAnimatorLayer, k.ikLayer);
    }
}

// SetAnimVariables only adds the view's flag; without a weapon the third-person and top-down
// weights and the IK layer stay as they were.
TEST_F(ViewAnimatorTest, SetAnimVariablesSetsOnlyTheViewsOwnFlag) {
    c->TypeOfCamera = CameraType::TopDown;
    // Entering a view gives layer 1 or 2, so a 3 that survives shows the field was not written.
    c->currentAnimatorLayer = 3;
    animator->SetBool("TPS", true);
    rig->SetAnimVariables();
    EXPECT_TRUE(animator->GetBool("TDS"));
    EXPECT_TRUE(animator->GetBool("TPS"));
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0.5f);
    EXPECT_EQ(c->currentAnimatorLayer, 3);

    // First person differs: it sets its weights and IK layer even without a weapon.
    c->TypeOfCamera = CameraType::FirstPerson;
    rig->SetAnimVariables();
    EXPECT_TRUE(animator->GetBool("FPS"));
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0);
    EXPECT_EQ(c->currentAnimatorLayer, 1);
}

TEST_F(ViewAnimatorTest, FirstPersonHidesTheHeadLayerOtherViewsShowIt) {
    GameObject* overlay = world.CreateObject("LayerCamera");
    Camera* layerCamera = overlay->AddComponent<Camera>();
    rig->LayerCamera = overlay;
    const int head = 1 << kHeadLayer;
    // The order goes in and out of first person twice, so the layer must be hidden again after
    // having been shown, on both cameras.
    for (auto [view, shown] :
         {std::pair{CameraType::FirstPerson, false}, std::pair{CameraType::ThirdPerson, true},
          std::pair{CameraType::FirstPerson, false}, std::pair{CameraType::TopDown, true}}) {
        c->TypeOfCamera = view;
        rig->Reset();
        EXPECT_EQ((mainCamera->cullingMask & head) != 0, shown) << int(view);
        EXPECT_EQ((layerCamera->cullingMask & head) != 0, shown) << int(view);
    }
    // A mask of -1 has every bit set. Adding the head bit back must give exactly that, so no other
    // layer was lost on the way.
    EXPECT_EQ(mainCamera->cullingMask | head, -1);  // nothing else was touched
}

TEST_F(ViewAnimatorTest, ResetGivesEachViewItsSensitivityAndThirdPersonItsOffsets) {
    auto& p = c->CameraParameters;
    // Top down has one sensitivity for both axes, so the 7 must turn up in X and Y.
    p.tdXMouseSensitivity = 7;
    rig->CameraOffset.Distance = 2;
    rig->CameraOffset.tpCameraOffsetX = 0.6f;
    rig->CameraOffset.tpCameraOffsetY = 0.2f;
    c->TypeOfCamera = CameraType::TopDown;
    rig->Reset();
    EXPECT_EQ(rig->CurrentSensitivityX, 7);
    EXPECT_EQ(rig->CurrentSensitivityY, 7);
    c->TypeOfCamera = CameraType::ThirdPerson;
    // With aiming on, Reset takes the aim sensitivity in place of the normal one.
    rig->CameraAim = true;
    rig->Reset();
    EXPECT_EQ(rig->CurrentSensitivityX, p.tpAimXMouseSensitivity);
    // Reset copies the configured offsets straight into the current and desired values, with no
    // easing, and places preOcclededCamera at (offset X, offset Y, distance).
    EXPECT_EQ(rig->CurrentDistance, 2);
    EXPECT_EQ(rig->desiredOffsetX, 0.6f);
    EXPECT_EQ(rig->CurrentOffsetY, 0.2f);
    EXPECT_EQ(rig->preOcclededCamera->localPosition(), Vec3(0.6f, 0.2f, 2));
    c->TypeOfCamera = CameraType::FirstPerson;
    rig->CameraAim = false;
    rig->Reset();
    EXPECT_EQ(rig->CurrentSensitivityX, p.fpXMouseSensitivity);
}

}  // namespace
}  // namespace sortie
