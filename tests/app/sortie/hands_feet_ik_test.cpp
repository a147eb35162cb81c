// The hands and feet IK on the proving ground: the hands blend onto the held rifle's grips
// (normal and aim poses), "HasWeaponTaken" comes once they have, a preset index gone bad
// leaves the hands to their clips with a message, and on the stairs both soles rest on the
// two treads under them.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/weapons/weapon_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

// Where each palm closes, in its hand bone's frame (the weapon models' grips are made for it).
const Vec3 kRightPalm{0.075f, -0.03f, 0};
const Vec3 kLeftPalm{-0.075f, -0.03f, 0};
constexpr float kGripTolerance = 0.01f;  // metres
constexpr float kSoleTolerance = 0.02f;  // metres

Transform* FindChild(Transform& t, std::string_view name) {
    if (t.gameObject().name() == name) return &t;
    for (int i = 0; i < t.childCount(); ++i)
        if (Transform* f = FindChild(*t.GetChild(i), name)) return f;
    return nullptr;
}

class HandsAndFeetIK : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
        manager = Inventory();
        ASSERT_NE(manager, nullptr);
    }
    WeaponController* Rifle() { return manager->WeaponController.As<WeaponController>().get(); }
    bool WeaponTaken() const { return character->anim->GetBool("HasWeaponTaken"); }
    // Frames until `done` holds (at most `limit`); the frames it took.
    template <class F>
    int FramesUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Frames(1);
        }
        return limit;
    }
    void ExpectHandsOnGrips(const char* pose) {
        WeaponController* w = Rifle();
        ASSERT_NE(w, nullptr);
        Transform* rightGrip = FindChild(w->transform(), "RightHandGrip");
        Transform* leftGrip = FindChild(w->transform(), "LeftHandSupport");
        ASSERT_TRUE(rightGrip && leftGrip);
        const Transform& rh = *character->BodyObjects.RightHand;
        const Transform& lh = *character->BodyObjects.LeftHand;
        EXPECT_LT(glm::length(rh.TransformPoint(kRightPalm) - rightGrip->position()), kGripTolerance)
            << pose;
        EXPECT_LT(glm::length(lh.TransformPoint(kLeftPalm) - leftGrip->position()), kGripTolerance)
            << pose;
    }
    InventoryManager* manager = nullptr;
};

TEST_F(HandsAndFeetIK, HandsReachTheRifleGripsInTheNormalAndAimPoses) {
    Frames(test::kSettledFrames + 150);  // taken, and the hands blended in
    ASSERT_TRUE(WeaponTaken());
    EXPECT_FLOAT_EQ(manager->SmoothIKSwitch, 1);
    ExpectHandsOnGrips("normal");
    WeaponController* w = Rifle();
    Transform* top = character->BodyObjects.TopBody.get();
    const Vec3 normalHand = top->InverseTransformPoint(character->BodyObjects.RightHand->position());

    Script({{{"frame", 0}, {"tap", "Mouse1"}}});
    Frames(2);
    ASSERT_TRUE(w->isAimEnabled);
    EXPECT_LT(FramesUntil([&] { return w->setHandsPositionsAim; }, 180), 180)
        << "the aim transition ends";
    Frames(5);
    ExpectHandsOnGrips("aim");
    const Vec3 aimHand = top->InverseTransformPoint(character->BodyObjects.RightHand->position());
    const Vec3 raised = w->CurrentPreset()->RightAimPosition - w->CurrentPreset()->RightHandPosition;
    EXPECT_NEAR(aimHand.y - normalHand.y, raised.y, 0.02f) << "the rifle is raised to the aim";
}

TEST_F(HandsAndFeetIK, HasWeaponTakenAboutTwoSecondsInThirdPersonAndOneInFirst) {
    const int take = FramesUntil([&] { return manager->hasWeaponTaken; }, 600);
    ASSERT_LT(take, 600) << "the take animation ends";
    EXPECT_FALSE(WeaponTaken()) << "not before the hands have blended in";
    const int thirdPerson = FramesUntil([&] { return WeaponTaken(); }, 300);
    EXPECT_NEAR(thirdPerson * test::kFrameTime, 2.0f, 0.1f);

    Frames(test::kSettledFrames);
    ASSERT_TRUE(character->ChangeCameraType());
    ASSERT_EQ(character->TypeOfCamera, CameraType::FirstPerson);
    Frames(1);
    ASSERT_FALSE(WeaponTaken()) << "entering first person takes the weapon again";
    const int firstPerson = FramesUntil([&] { return WeaponTaken(); }, 300);
    EXPECT_NEAR(firstPerson * test::kFrameTime, 1.0f, 0.15f);
}

TEST_F(HandsAndFeetIK, APresetIndexOutOfRangeLeavesTheHandsToTheirClips) {
    Frames(test::kSettledFrames + 150);
    WeaponController* w = Rifle();
    ASSERT_NE(w, nullptr);
    LogCapture log;
    w->SettingsSlotIndex = 5;  // the rifle has one preset
    Frames(3);
    EXPECT_EQ(character->anim->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
    EXPECT_EQ(character->anim->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << "one message, not one a frame";
    EXPECT_NE(log.messages()[0].text.find("SettingsSlotIndex"), std::string::npos)
        << log.messages()[0].text;
}

// Holding fire for seconds, the rifle stays where the hand holds it: its rotation against the
// hand and against the chest stays within a few degrees of the first shot's.
TEST_F(HandsAndFeetIK, HeldFireLeavesTheRifleStillInTheHand) {
    Frames(test::kSettledFrames + 150);
    WeaponController* w = Rifle();
    ASSERT_NE(w, nullptr);
    Transform& hand = *character->BodyObjects.RightHand;
    Transform& chest = *character->BodyObjects.TopBody;
    auto relative = [&](const Transform& to) {
        return glm::inverse(to.rotation()) * w->transform().rotation();
    };
    w->CurrentAttack()->currentBulletType = 1;  // automatic fire
    Script({{{"frame", 0}, {"press", "Mouse0"}}});
    Frames(30);  // the hip-fire raise
    const Quat toHand = relative(hand), toChest = relative(chest);
    const float ammo = w->CurrentAttack()->curAmmo;
    float worstHand = 0, worstChest = 0;
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        worstHand = std::max(worstHand, mathx::AngleBetween(relative(hand), toHand));
        worstChest = std::max(worstChest, mathx::AngleBetween(relative(chest), toChest));
    }
    EXPECT_LT(w->CurrentAttack()->curAmmo, ammo) << "the rifle fired";
    EXPECT_LT(worstHand, 3.0f) << "degrees against the hand";
    EXPECT_LT(worstChest, 8.0f) << "degrees against the chest";
}

TEST_F(HandsAndFeetIK, BothSolesRestOnTwoStairTreads) {
    PutWeaponAway();
    Frames(test::kSettledFrames);
    // The ankles' height above flat ground in the idle pose.
    Transform* rightFoot = character->anim->GetBoneTransform(HumanBodyBones::RightFoot);
    Transform* leftFoot = character->anim->GetBoneTransform(HumanBodyBones::LeftFoot);
    ASSERT_TRUE(rightFoot && leftFoot);
    const float floor = Position().y;
    const float rightAnkle = rightFoot->position().y - floor;
    const float leftAnkle = leftFoot->position().y - floor;

    // Across the edge between the first two treads (tops 0.25 m and 0.5 m, the edge at
    // z = 6.4), facing along it so that one foot stands on each.
    character->transform().SetPositionAndRotation(Vec3(-3, 0.55f, 6.4f), mathx::Euler(0, 90, 0));
    Frames(90);
    auto treadTop = [](float z) { return z < 6.4f ? 0.25f : 0.5f; };
    const Vec3 r = rightFoot->position(), l = leftFoot->position();
    ASSERT_NE(treadTop(r.z), treadTop(l.z)) << "the feet straddle the edge: " << r.z << " " << l.z;
    EXPECT_NEAR(r.y - rightAnkle, treadTop(r.z), kSoleTolerance);
    EXPECT_NEAR(l.y - leftAnkle, treadTop(l.z), kSoleTolerance);
}

}  // namespace
}  // namespace sortie
