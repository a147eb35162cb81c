// Two-bone IK: the job alone, and goals, hints, look-at and finger poses through the Animator.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/two_bone_ik_job.h"
#include "engine/anim/synthetic_rig.h"

namespace sortie {
namespace {

// Joint positions of a two-bone chain from root to tip. The bone lengths aren't stored; they are
// the distances start to mid and mid to end.
struct Chain {
    Vec3 start, mid, end;
};

// Applies the job's corrections to the joint positions, as the animator does to transforms.
Chain Solve(const Chain& c, const Vec3& target, const Vec3& pole = Vec3(0), float weight = 1) {
    TwoBoneIKJob job;
    job.start = c.start;
    job.mid = c.mid;
    job.end = c.end;
    job.target = target;
    job.pole = pole;
    job.weight = weight;
    // The job returns its results through pointers to these two, so they have to live until Run
    // has finished and the corrections have been applied below.
    Quat sc, mc;
    job.startCorrection = &sc;
    job.midCorrection = &mc;
    EXPECT_TRUE(job.Run());
    Chain out;
    out.start = c.start;
    // The root stays put. The start correction swings both bones about it, then the mid correction
    // turns the lower bone about the new mid. The lower bone therefore takes sc first and mc
    // second; swapping them would generally put the end elsewhere.
    out.mid = c.start + sc * (c.mid - c.start);
    out.end = out.mid + mc * (sc * (c.end - c.mid));
    return out;
}

const Chain kLeg{{0, 1, 0}, {0, 0.55f, 0.02f}, {0, 0.1f, 0}};

TEST(TwoBoneIK, GoalWithinReachIsMetKeepingBoneLengths) {
    // Measured from the start joint these lie about 0.787, 0.51, 0.877 and 0.84 away, all inside
    // the 0.9009 reach. A new target has to stay under that too, or the end cannot meet it.
    const Vec3 targets[] = {
        {0.2f, 0.3f, 0.3f}, {0, 0.5f, 0.1f}, {-0.3f, 0.2f, -0.2f}, {0, 0.16f, 0}};
    for (const Vec3& target : targets) {
        const Chain out = Solve(kLeg, target);
        EXPECT_LT(glm::length(out.end - target), 1e-3f) << target.x << " " << target.y;
        EXPECT_NEAR(glm::length(out.mid - out.start), glm::length(kLeg.mid - kLeg.start), 1e-4f);
        EXPECT_NEAR(glm::length(out.end - out.mid), glm::length(kLeg.end - kLeg.mid), 1e-4f);
    }
}

TEST(TwoBoneIK, GoalOutOfReachStretchesTheChainStraightTowardIt) {
    // About 2.83 from the start joint, roughly three times the reach, so the end can only stop at
    // full reach along the line to the target.
    const Vec3 target(2, -1, 0);
    const Chain out = Solve(kLeg, target);
    const Vec3 dir = glm::normalize(target - kLeg.start);
    const float reach = glm::length(kLeg.mid - kLeg.start) + glm::length(kLeg.end - kLeg.mid);
    EXPECT_LT(glm::length(out.end - (kLeg.start + dir * reach)), 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(out.mid - out.start), dir), 1, 1e-4f);
}

TEST(TwoBoneIK, PoleChoosesTheBendAndWeightBlends) {
    // This is 0.6 below the start joint. With equal bones the mid then sits about 0.34 off the
    // line from start to target, so the 0.1 limits below test which side it bends to, not the
    // exact position.
    const Vec3 target(0, 0.4f, 0);
    EXPECT_GT(Solve(kLeg, target, Vec3(0, 0, 1)).mid.z, 0.1f);
    EXPECT_LT(Solve(kLeg, target, Vec3(0, 0, -1)).mid.z, -0.1f);
    // Weight moves the goal itself: halfway from the resting end (0, 0.1, 0) to (0.2, 0.3, 0) is
    // (0.1, 0.2, 0), and the end must land there.
    const Chain half = Solve(kLeg, Vec3(0.2f, 0.3f, 0), Vec3(0), 0.5f);
    EXPECT_LT(glm::length(half.end - Vec3(0.1f, 0.2f, 0)), 1e-3f);
    TwoBoneIKJob bad;
    EXPECT_FALSE(bad.Validate());  // no outputs
}

// Sets IK goals in OnAnimatorIK, as gameplay code does.
struct IKDriver : Behaviour {
    Vec3 handTarget{0}, kneeHint{0};
    Vec3 footTarget{0};
    Quat handRotation = QuatIdentity();
    Quat finger = mathx::AngleAxis(40, vec3::forward);
    // Gets one entry per callback, so a test can check both which layers had an IK pass and how
    // many times.
    std::vector<int> layers;
    // Position and rotation goals get full weight, so the limbs should meet them rather than blend
    // with the clip. The finger has no goal: its local rotation is set directly on the bone.
    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        auto* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::LeftHand, handTarget);
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        a->SetIKRotation(AvatarIKGoal::LeftHand, handRotation);
        a->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
        a->SetIKPosition(AvatarIKGoal::RightFoot, footTarget);
        a->SetIKPositionWeight(AvatarIKGoal::RightFoot, 1);
        a->SetIKHintPosition(AvatarIKHint::RightKnee, kneeHint);
        a->SetIKHintPositionWeight(AvatarIKHint::RightKnee, 1);
        a->SetBoneLocalRotation(HumanBodyBones::LeftIndexProximal, finger);
    }
};

class AnimatorIKTest : public ::testing::Test {
protected:
    // Must stay declared before character, whose initialiser calls into it; members are
    // initialised in declaration order.
    World world;
    GameObject* character = world.CreateObject("Character");
    Animator* animator = nullptr;

    // Builds the bones under the character first, then adds an Animator and hands it a controller
    // parsed from inline JSON. No asset files are read, since the resolver maps the clip name to
    // the clip made here.
    void SetUp() override {
        synthetic::BuildHumanoid(world, character->transform());
        // The finger is keyed at identity on purpose: sampling this clip is what undoes a finger
        // pose set from a script.
        auto idle = synthetic::PoseClip("Idle", 1, true,
                                       {{"LeftUpperArm", mathx::AngleAxis(-60, vec3::forward)},
                                        {"LeftLowerArm", mathx::AngleAxis(-20, vec3::up)},
                                        {"LeftIndexProximal", QuatIdentity()}});
        std::string error;
        // Only the base layer asks for an IK pass. The second layer is there to show that a layer
        // with ikPass off gets no callback.
        auto c =
            ParseAnimatorController(nlohmann::json::parse(R"({
          "clips": {"Idle": "Idle"},
          "layers": [{"name": "Base Layer", "ikPass": true,
                      "states": [{"name": "Idle", "clip": "Idle"}]},
                     {"name": "Arms", "ikPass": false, "states": [{"name": "Empty"}]}]})"),
                                    "ik.json", synthetic::TableResolver({{"Idle", idle}}), &error);
        // A fatal failure here leaves animator null, but GoogleTest then skips the test body, so
        // the tests can use it unchecked.
        ASSERT_TRUE(c) << error;
        animator = character->AddComponent<Animator>();
        animator->controller = c;
    }
};

TEST_F(AnimatorIKTest, GoalsSetInOnAnimatorIKAreSolvedAndFingersSurvive) {
    auto* driver = character->AddComponent<IKDriver>();
    character->transform().SetPosition(Vec3(3, 0, 2));  // goals are world positions
    driver->handTarget = Vec3(3 - 0.5f, 1.2f, 2.3f);
    driver->handRotation = mathx::AngleAxis(30, vec3::right);
    driver->footTarget = Vec3(3 + 0.15f, 0.3f, 2.2f);
    driver->kneeHint = Vec3(3 + 0.1f, 0.6f, 3);
    // A single frame has to sample the clip, call the driver and solve the goals, as the checks
    // below read the bones straight afterwards.
    world.Frame(0.1f);
    EXPECT_EQ(driver->layers, std::vector<int>{0});

    Transform* hand = animator->GetBoneTransform(HumanBodyBones::LeftHand);
    EXPECT_LT(glm::length(hand->position() - driver->handTarget), 1e-3f);
    EXPECT_LT(mathx::AngleBetween(hand->rotation(), driver->handRotation), 0.1f);
    Transform* foot = animator->GetBoneTransform(HumanBodyBones::RightFoot);
    EXPECT_LT(glm::length(foot->position() - driver->footTarget), 1e-3f);
    // The knee bends toward its hint (forward of the leg).
    Transform* knee = animator->GetBoneTransform(HumanBodyBones::RightLowerLeg);
    // The hint is at z 3, one unit ahead of the character's z of 2, so a knee bent toward it lies
    // in front of the hip. The 0.45 check shows that the solve rotated the thigh without
    // stretching it.
    Transform* hip = animator->GetBoneTransform(HumanBodyBones::RightUpperLeg);
    EXPECT_GT(knee->position().z, hip->position().z);
    EXPECT_NEAR(glm::length(knee->position() - hip->position()), 0.45f, 1e-3f);
    // The finger pose written in OnAnimatorIK is what is drawn.
    Transform* finger = animator->GetBoneTransform(HumanBodyBones::LeftIndexProximal);
    EXPECT_LT(mathx::AngleBetween(finger->localRotation(), driver->finger), 0.01f);
    // The getter gives back the goal exactly as set, not the position the hand reached, hence the
    // exact comparison.
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftHand), driver->handTarget);

    // The next pass samples the clip again: the finger goes back unless it is set again.
    character->GetComponent<IKDriver>()->SetEnabled(false);
    world.Frame(0.1f);
    EXPECT_LT(mathx::AngleBetween(finger->localRotation(), QuatIdentity()), 0.01f);
}

struct LookDriver : Behaviour {
    Vec3 target{0};
    void OnAnimatorIK(int) override {
        auto* a = GetComponent<Animator>();
        a->SetLookAtPosition(target);
        a->SetLookAtWeight(1, 0, 1, 0, 0);
    }
};

TEST_F(AnimatorIKTest, LookAtTurnsTheHeadTowardTheTarget) {
    auto* driver = character->AddComponent<LookDriver>();
    Transform* head = animator->GetBoneTransform(HumanBodyBones::Head);
    // Right, up and ahead of the head: about 63 degrees to the side and 13 degrees up, so both
    // turn and tilt are needed to pass.
    driver->target = head->position() + Vec3(2, 0.5f, 1);
    world.Frame(0.1f);
    const Vec3 facing = head->rotation() * vec3::forward;  // the head faced +Z at rest
    // The direction is taken from the head's position after the frame, because the animated pose
    // may have moved it since the target was chosen.
    EXPECT_LT(mathx::Angle(facing, driver->target - head->position()), 0.5f);
}

}  // namespace
}  // namespace sortie
