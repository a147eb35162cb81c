// The punch timer: a running punch's animation part ends at half the rate in third person
// (the whole rate in the other views), and the hand colliders go off at the rate.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/src/inventory/inventory_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

class PunchTimer : public test::InventoryTest {};

TEST_F(PunchTimer, EndsTheAnimationPartThenThePunch) {
    struct Case {
        CameraType view;
        float animationEnds;  // seconds after the punch began
    } cases[] = {{CameraType::ThirdPerson, 0.35f}, {CameraType::FirstPerson, 0.7f}};
    AuthorBareHands(0);
    GameObject* hand = world.CreateObject("Hand", &character->transform());
    inventory->LeftHandCollider = hand->AddComponent<BoxCollider>();
    inventory->RightHandCollider = hand->AddComponent<BoxCollider>();
    Activate();
    for (const Case& k : cases) {
        c->TypeOfCamera = k.view;
        // A punch has just begun (the punch itself joins with its clips and colliders).
        inventory->_rateOfAttack = 0;
        inventory->activateMeleeTimer = true;
        inventory->LeftHandCollider->SetEnabled(true);
        inventory->RightHandCollider->SetEnabled(true);
        animator->SetBool("Attack", true);
        animator->SetBool("MeleeAttack", true);

        // 0.02-s frames, a few before and a few after the animation part's end.
        Frames(int(std::lround((k.animationEnds - 0.05f) / kDt)));
        EXPECT_TRUE(animator->GetBool("Attack")) << int(k.view);
        Frames(5);
        EXPECT_FALSE(animator->GetBool("Attack")) << int(k.view);
        EXPECT_FALSE(animator->GetBool("MeleeAttack")) << int(k.view);
        if (k.view == CameraType::ThirdPerson) {
            EXPECT_TRUE(inventory->activateMeleeTimer) << "the punch runs on";
            EXPECT_TRUE(inventory->LeftHandCollider->enabled());
        }
        Frames(int(std::lround((0.75f - k.animationEnds - 0.05f) / kDt)));
        EXPECT_FALSE(inventory->activateMeleeTimer) << int(k.view);
        EXPECT_FALSE(inventory->LeftHandCollider->enabled()) << int(k.view);
        EXPECT_FALSE(inventory->RightHandCollider->enabled()) << int(k.view);
    }
}

}  // namespace
}  // namespace sortie
