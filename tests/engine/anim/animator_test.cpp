// The Animator in a world: transitions, cross-fades, layers, events, root motion, overrides,
// parameters and curves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/anim/synthetic_rig.h"

namespace sortie {
namespace {

using synthetic::PoseClip;
using synthetic::Yaw;

// Drives an Animator on a synthetic humanoid inside a World and checks state infos, bone yaws,
// events, parameters and root motion. The fixture creates the character, a test puts its clips
// into the shared name table, and Use then parses inline controller JSON against that table and
// attaches the Animator. Clips must be in the table before Use, because their names are resolved
// while parsing. Step advances the world by fixed frames. The pose clips hold a bone at one
// constant yaw, so a blend weight can be read straight off the spine's angle.
constexpr float kDt = 0.125f;  // exact in binary, so times add up without drift

// Uses the local rotation, so a turned parent or character does not change the result. Taking the
// difference from 0 gives a signed angle, which keeps a small negative turn comparable with values
// near zero.
float YawOf(const Transform& t) {
    return mathx::DeltaAngle(0, mathx::EulerAngles(t.localRotation()).y);
}

// GoogleTest builds a fresh fixture for each test, so clips edited and parameters set in one test
// do not reach another.
class AnimatorTest : public ::testing::Test {
protected:
    // Steps enough for the long frames some tests take (a frame advances game time only as far
    // as the physics steps can follow).
    World world{WorldConfig{.maxFixedStepsPerFrame = 1000}};
    GameObject* character = nullptr;
    // Null until Use succeeds. Tests that add an Animator of their own leave it null, and then
    // Spine must not be called.
    Animator* animator = nullptr;
    // Keyed by the name a controller's "clips" entry refers to. The clips are shared pointers, so
    // a test can still add events or curves to "A" after the constructor has run.
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;

    // A holds the spine at 0 and B at 90 degrees, so in a blend from A to B the yaw divided by 90
    // is about B's weight: 45 means half.
    AnimatorTest() {
        character = world.CreateObject("Character");
        synthetic::BuildHumanoid(world, character->transform());
        clips["A"] = PoseClip("A", 1, true, {{"Spine", QuatIdentity()}});
        clips["B"] = PoseClip("B", 1, true, {{"Spine", Yaw(90)}});
    }

    // The ASSERT returns from this helper, not from the calling test. After a parse error the test
    // goes on with a null animator.
    void Use(const char* json) {
        std::string error;
        auto c = ParseAnimatorController(nlohmann::json::parse(json), "test.controller.json",
                                         synthetic::TableResolver(clips), &error);
        ASSERT_TRUE(c) << error;
        animator = character->AddComponent<Animator>();
        animator->controller = c;
    }
    // With the default dt eight frames make one second, so Step(3) advances 0.375 s.
    void Step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
    float Spine() { return YawOf(*animator->GetBoneTransform(HumanBodyBones::Spine)); }
};

// State A has two ways to B: "Go" blends over 0.5 s, which is four frames of kDt, and "Jump"
// switches with no blend. B has no transitions, so the animator stays there even while "Go"
// remains true. "Mult" scales B's speed and starts at 1.
constexpr const char* kTwoStates = R"({
  "clips": {"A": "A", "B": "B"},
  "parameters": [{"name": "Go", "type": "bool"}, {"name": "Jump", "type": "trigger"},
                 {"name": "Mult", "type": "float", "default": 1}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "A", "clip": "A", "tag": "Calm", "transitions": [
      {"to": "B", "conditions": [{"parameter": "Go", "mode": "If"}], "duration": 0.5,
       "fixedDuration": true},
      {"to": "B", "conditions": [{"parameter": "Jump", "mode": "If"}], "duration": 0}]},
    {"name": "B", "clip": "B", "speedParameter": "Mult"}]}]
})";

TEST_F(AnimatorTest, TransitionBlendsOverItsDuration) {
    Use(kTwoStates);
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.A"));
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Other Layer.A"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Calm"));
    animator->SetBool("Go", true);
    Step();  // the transition starts at the end of this pass' state update
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("B"));
    // Weighted rotations blend as normalised sums: within a degree of the linear angle.
    for (float expected : {22.5f, 45.0f, 67.5f}) {
        // Each frame adds 0.125 / 0.5 = 0.25 to B's weight, which gives 22.5, 45 and 67.5 degrees.
        Step();
        EXPECT_NEAR(Spine(), expected, 1.0f);
        EXPECT_TRUE(animator->IsInTransition(0));
    }
    // The fourth frame after the start reaches 4 * 0.125 = 0.5 s, so the transition ends here and
    // B becomes the current state.
    Step();
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.B"));
    EXPECT_NEAR(Spine(), 90, 0.05f);
}

// With "interruption" set to "Source", a second transition of the source state A can take over
// while A to B is still running.
TEST_F(AnimatorTest, InterruptionBlendsFromTheReachedPoseToTheNewState) {
    // 45 degrees lies above the 22.5 reached at the interruption, so the spine has to keep rising
    // towards C.
    clips["C"] = PoseClip("C", 1, true, {{"Spine", Yaw(45)}});
    Use(R"({"clips": {"A": "A", "B": "B", "C": "C"},
      "parameters": [{"name": "Go", "type": "bool"}, {"name": "Alt", "type": "bool"}],
      "layers": [{"name": "Base Layer", "states": [
        {"name": "A", "clip": "A", "transitions": [
          {"to": "B", "conditions": [{"parameter": "Go", "mode": "If"}], "duration": 1,
           "fixedDuration": true, "interruption": "Source"},
          {"to": "C", "conditions": [{"parameter": "Alt", "mode": "If"}], "duration": 0.5,
           "fixedDuration": true}]},
        {"name": "B", "clip": "B"}, {"name": "C", "clip": "C"}]}]})");
    Step();
    animator->SetBool("Go", true);
    // The first frame starts the transition and the next two add 0.125 s each: 0.25 of the one
    // second duration, or 22.5 degrees.
    Step(3);  // a quarter of the way to B
    const float reached = Spine();
    EXPECT_NEAR(reached, 22.5f, 1.0f);
    animator->SetBool("Alt", true);
    // The new transition starts at the end of this update, so C has no weight yet. Had the blend
    // to B moved on for this frame, the spine would be near 33.75 instead.
    Step();
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("C"));
    EXPECT_NEAR(Spine(), reached, 0.05f);  // the new blend starts from the frozen pose
    // Two frames are 0.25 s of the 0.5 s blend, about half way from the frozen pose to C. A blend
    // restarted from A would fall short of the reached angle at first.
    Step(2);
    EXPECT_GT(Spine(), reached);
    EXPECT_LT(Spine(), 45);
    Step(2);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("C"));
    EXPECT_NEAR(Spine(), 45, 0.05f);
}

// "Go" stays false, so the transition on the trigger is the one that can fire. Its zero duration
// makes B current within the same frame.
TEST_F(AnimatorTest, TriggerSwitchesOnceAndIsConsumed) {
    Use(kTwoStates);
    animator->SetTrigger("Jump");
    // GetBool also reads a trigger: true while it is pending, false once a transition has used it.
    EXPECT_TRUE(animator->GetBool("Jump"));
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_FALSE(animator->GetBool("Jump"));
}

// The transition has no conditions and depends on the exit time alone.
TEST_F(AnimatorTest, ExitTimeWaitsForTheNormalizedTime) {
    Use(R"({"clips": {"A": "A", "B": "B"},
      "layers": [{"name": "Base Layer", "states": [
        {"name": "A", "clip": "A", "transitions": [{"to": "B", "hasExitTime": true,
                                                    "exitTime": 0.5, "duration": 0}]},
        {"name": "B", "clip": "B"}]}]})");
    Step(3);  // t = 0.375
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.375f, 1e-5f);
    // Four frames give exactly 0.5, so reaching the exit time is enough and it need not be
    // exceeded. With zero duration the spine shows B in this same frame.
    Step();  // t = 0.5
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_NEAR(Spine(), 90, 0.05f);
}

TEST_F(AnimatorTest, CrossFadeBlendsAndZeroDurationSwitchesAtOnce) {
    Use(kTwoStates);
    Step();
    animator->CrossFade("B", 0.5f);  // half of A's one second
    // The call itself starts the transition, before a frame has run, unlike a transition on
    // conditions.
    EXPECT_TRUE(animator->IsInTransition(0));
    // No frame is spent on starting, so two frames give 0.25 s of 0.5 s. At equal weights the
    // normalised sum is exactly the middle rotation, which allows the tight tolerance.
    Step(2);
    EXPECT_NEAR(Spine(), 45, 0.05f);
    Step(2);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_NEAR(Spine(), 90, 0.05f);

    // With zero duration the state changes inside the call, but the bone is checked after the next
    // frame, when the pass has written A's pose.
    animator->CrossFade("A", 0);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_FALSE(animator->IsInTransition(0));
    Step();
    EXPECT_NEAR(Spine(), 0, 0.05f);

    // The duration is in seconds here: one frame of 0.125 s is half of 0.25 s, hence 45 degrees.
    animator->CrossFadeInFixedTime("B", 0.25f);
    Step();
    EXPECT_NEAR(Spine(), 45, 0.05f);
}

TEST_F(AnimatorTest, PlayStartsAtTheGivenTimeAndSpeedParameterScales) {
    Use(kTwoStates);
    // The arguments are state, layer and normalized time. The state info shows the new time
    // without a frame in between.
    animator->Play("B", 0, 0.5f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f);
    animator->SetFloat("Mult", 2);
    // 0.125 s at speed 2 on a one second clip adds 0.25, so 0.5 becomes 0.75.
    Step();
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).speedMultiplier, 2);
    // The animator's own speed multiplies the state's: 0.125 * 2 * 0.5 adds 0.125, so 0.75 becomes
    // 0.875.
    animator->speed = 0.5f;
    Step();
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.875f, 1e-5f);
}

// The mask names just "Spine", yet the head takes the upper layer's 45 degrees, so an entry also
// covers the bones below it. The leg is outside the mask and keeps the base layer's 30, although
// the upper clip has a track for it.
TEST_F(AnimatorTest, MaskedLayerLeavesTheLegsToTheBaseLayer) {
    clips["Base"] = PoseClip("Base", 1, true, {{"Spine", Yaw(30)}, {"LeftUpperLeg", Yaw(30)}});
    clips["Upper"] = PoseClip("Upper", 1, true,
                              {{"Spine", Yaw(90)}, {"Head", Yaw(45)}, {"LeftUpperLeg", Yaw(60)}});
    Use(R"({"clips": {"Base": "Base", "Upper": "Upper"},
      "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "clip": "Base"}]},
                 {"name": "Upper Body", "mask": ["Spine"], "weight": 1,
                  "states": [{"name": "Aim", "clip": "Upper"}]}]})");
    Step();
    EXPECT_NEAR(Spine(), 90, 0.05f);
    EXPECT_NEAR(YawOf(*animator->GetBoneTransform(HumanBodyBones::Head)), 45, 0.05f);
    EXPECT_NEAR(YawOf(*animator->GetBoneTransform(HumanBodyBones::LeftUpperLeg)), 30, 0.05f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Upper Body.Aim"));

    // Half weight lands midway between the base's 30 and the upper layer's 90 degrees, so 60.
    animator->SetLayerWeight(1, 0.5f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.5f);
    Step();
    EXPECT_NEAR(Spine(), 60, 0.05f);
    // The base clip has no head track. At weight 0 the head must go back to its rest yaw of 0 and
    // not keep the angle from earlier frames.
    animator->SetLayerWeight(1, 0);
    Step();
    EXPECT_NEAR(Spine(), 30, 0.05f);
    EXPECT_NEAR(YawOf(*animator->GetBoneTransform(HumanBodyBones::Head)), 0, 0.05f);
}

// An additive layer contributes its rotation relative to the clip's first frame, so it needs a
// clip that moves: a constant pose would add nothing.
TEST_F(AnimatorTest, AdditiveLayerAddsItsChangeFromTheFirstFrame) {
    clips["Base"] = PoseClip("Base", 1, true, {{"Spine", Yaw(30)}});
    auto lean = std::make_shared<AnimationClip>();
    lean->name = "Lean";
    // The length is set by hand because this test does not call Finish, which would take it from
    // the keys.
    lean->length = 1;
    lean->loop = true;
    BoneTrack spine{"Spine", {}, {}, {}};
    spine.rotation.times = {0, 1};
    spine.rotation.values = {Yaw(-10), Yaw(30)};  // 40 degrees over the clip
    lean->tracks.push_back(spine);
    clips["Lean"] = lean;
    Use(R"({"clips": {"Base": "Base", "Lean": "Lean"},
      "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "clip": "Base"}]},
                 {"name": "Lean", "blending": "additive", "weight": 0.5,
                  "states": [{"name": "Lean", "clip": "Lean"}]}]})");
    // The lean is at 10 degrees by now, 20 past its start of -10. Half of that on top of the
    // base's 30 gives 40, while adding the absolute angle would give 35.
    Step(4);  // t = 0.5: the lean is 20 degrees past its first frame, at half weight
    EXPECT_NEAR(Spine(), 40, 0.1f);
}

// Counts the "Step" events and keeps the last argument.
struct StepListener : Behaviour {
    int count = 0;
    MessageArg last;
    void Awake() override {
        // The message name has to match the event's function field. The argument is copied, so a
        // test can read it after the frame has ended.
        RegisterMessage("Step", [this](const MessageArg& a) {
            ++count;
            last = a;
        });
    }
};

TEST_F(AnimatorTest, EventsFireOncePerLoopAlsoWhenAFrameSkipsPastThem) {
    // The fields are time, function, float, int and string. The event sits in the middle of the
    // one second loop.
    clips["A"]->events.push_back({0.5f, "Step", 0.7f, 3, "Left"});
    Use(kTwoStates);
    auto* listener = character->AddComponent<StepListener>();
    // Frames 4, 12 and 20 land exactly on the event time. Each such hit must count for one of the
    // two frames that meet there, not for both.
    Step(24);  // three loops of one second
    EXPECT_EQ(listener->count, 3);
    EXPECT_FLOAT_EQ(listener->last.floatValue, 0.7f);
    EXPECT_EQ(listener->last.intValue, 3);
    EXPECT_EQ(listener->last.stringValue, "Left");

    // Frames of 0.7 s step over the event time in most frames and never land on it.
    world.time().maximumDeltaTime = 10;
    animator->Play("A", 0, 0);
    listener->count = 0;
    // The frames end at 0.7, 1.4, 2.1 and 2.8 s, so the second one must fire nothing and the other
    // three one event each.
    Step(4, 0.7f);  // 0 .. 2.8 s: events at 0.5, 1.5 and 2.5
    EXPECT_EQ(listener->count, 3);
    // A frame longer than a loop fires the event of every loop it spans.
    animator->Play("A", 0, 0);
    listener->count = 0;
    // One frame covers 0 to 2.25 s and passes 0.5 and 1.5. The raised maximumDeltaTime and the
    // fixture's high step limit let so long a frame through.
    Step(1, 2.25f);
    EXPECT_EQ(listener->count, 2);
}

TEST_F(AnimatorTest, EventsAtTheEndsOfAClipThatHoldsFireOncePerCrossing) {
    // The clip does not loop, so its time stops at the end, where the second event sits.
    clips["Once"] = PoseClip("Once", 1, false, {{"Spine", Yaw(30)}});
    // This event lies exactly where playback starts, so the first frame has to include its own
    // starting time.
    clips["Once"]->events.push_back({0.0f, "Step", 0, 0, "start"});
    clips["Once"]->events.push_back({1.0f, "Step", 0, 0, "end"});
    Use(R"({"clips": {"Once": "Once"}, "layers": [{"name": "Base Layer", "states": [
              {"name": "Once", "clip": "Once"}]}]})");
    auto* listener = character->AddComponent<StepListener>();
    // Frames that land exactly on the clip's end, and one that steps over it.
    for (float dt : {0.125f, 0.25f, 0.3f}) {
        SCOPED_TRACE(dt);
        // The previous round left the clip held at its end; Play puts it back to 0 so that both
        // events can fire again.
        animator->Play("Once", 0, 0);
        listener->count = 0;
        // This makes 16, 8 and 6 frames. With 0.3 s the end is crossed between 0.9 and 1.2 s, and
        // the frames after that must not fire the end event again.
        Step(int(2 / dt), dt);  // two clip lengths: the clip holds at its end for the second
        EXPECT_EQ(listener->count, 2);
        EXPECT_EQ(listener->last.stringValue, "end");
    }
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnce) {
    clips["A"]->events.push_back({0.25f, "Nobody", 0, 0, ""});
    Use(kTwoStates);
    LogCapture log;
    // 2.5 s pass the event at 0.25, 1.25 and 2.25 s, three times in all, but the missing receiver
    // is reported once.
    Step(20);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Nobody"), 1);
}

// Builds a looping clip whose "Root" track moves evenly along +Z by the given distance. Finish has
// to run last, since it takes the clip's length from the keys.
std::shared_ptr<AnimationClip> WalkClip(float metres, float seconds) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Walk";
    clip->assetPath = "test#Walk";
    clip->loop = true;
    BoneTrack root{"Root", {}, {}, {}};
    root.translation.times = {0, seconds};
    root.translation.values = {Vec3(0), Vec3(0, 0, metres)};
    clip->tracks.push_back(root);
    clip->tracks.push_back(synthetic::ConstantRotation("Spine", Yaw(10)));
    clip->Finish();
    return clip;
}

// The slot and the clip share the name "Walk"; the override test replaces the clip by the slot's
// name.
constexpr const char* kWalk = R"({"clips": {"Walk": "Walk"},
  "layers": [{"name": "Base Layer", "states": [{"name": "Walk", "clip": "Walk"}]}]})";

TEST_F(AnimatorTest, RootMotionAddsUpToTheClipDisplacement) {
    clips["Walk"] = WalkClip(2, 1);
    Use(kWalk);
    animator->applyRootMotion = true;
    // The clip moves along its own +Z, so the object's rotation has to turn the motion towards +X.
    character->transform().SetRotation(Yaw(90));  // facing +X
    Step(20);                                     // 2.5 s: two and a half loops
    const Vec3 p = character->transform().position();
    // 2.5 loops of 2 m are 5 m. If the jump back to the first key at each wrap counted as motion,
    // just the last half loop's 1 m would remain.
    EXPECT_NEAR(p.x, 5, 1e-3f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
    // This is the motion of the last frame alone, already turned to the object's heading: 2 m/s *
    // 0.125 s.
    EXPECT_NEAR(animator->deltaPosition().x, 0.25f, 1e-4f);
    // The root node stays at its rest pose; the motion went to the object.
    EXPECT_NEAR(
        glm::length(animator->GetBoneTransform(HumanBodyBones::Hips)->parent()->localPosition()), 0,
        1e-6f);
}

// A component with OnAnimatorMove on the Animator's object takes over the root motion. This one
// sums it up and leaves the object where it is.
struct MoveReceiver : Behaviour {
    Vec3 total{0};
    int calls = 0;
    void OnAnimatorMove() override {
        total += GetComponent<Animator>()->deltaPosition();
        ++calls;
    }
};

TEST_F(AnimatorTest, OnAnimatorMoveReceivesRootMotionInsteadOfApplying) {
    clips["Walk"] = WalkClip(1.5f, 1);
    Use(kWalk);
    animator->applyRootMotion = true;
    auto* receiver = character->AddComponent<MoveReceiver>();
    // Eight frames are one loop of 1.5 m, with one call per frame.
    Step(8);
    EXPECT_EQ(receiver->calls, 8);
    EXPECT_NEAR(receiver->total.z, 1.5f, 1e-4f);
    EXPECT_NEAR(glm::length(character->transform().position()), 0, 1e-6f);
}

TEST_F(AnimatorTest, OverrideSlotReplacesTheClipAndItsLength) {
    clips["Walk"] = WalkClip(1, 1);
    Use(kWalk);
    Step();
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 1);
    // The override controller wraps the original one, and its replacements are keyed by slot name,
    // so the new clip may have a different name.
    auto overrides = std::make_shared<AnimatorOverrideController>(animator->controller);
    auto longer = PoseClip("Walk2", 2, true, {{"Spine", Yaw(45)}});
    EXPECT_TRUE(overrides->Set("Walk", longer));
    // An unknown slot is refused with false.
    EXPECT_FALSE(overrides->Set("NoSuchSlot", longer));
    animator->SetOverrideController(overrides);
    Step();
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 2);
    EXPECT_NEAR(Spine(), 45, 0.05f);
    EXPECT_EQ(overrides->Get("Walk"), longer);
    EXPECT_EQ(animator->runtimeController()->animationClips().front(), longer);

    // Changing an override in place takes effect on the next pass, keeping the state's time.
    const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    auto overrides2 = overrides->GetOverrides();
    // The list is a copy, so this edit has no effect until ApplyOverrides. Index 0 is the
    // controller's single slot.
    overrides2[0].second = PoseClip("Walk3", 4, true, {{"Spine", Yaw(20)}});
    overrides->ApplyOverrides(overrides2);
    Step();
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 4);
    // One frame on the 4 s clip adds about 0.03 to the normalized time. A restart from zero would
    // leave it below the earlier value.
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    EXPECT_NEAR(Spine(), 20, 0.05f);
}

TEST_F(AnimatorTest, MissingParameterWarnsOnceAndDoesNothing) {
    Use(kTwoStates);
    LogCapture log;
    animator->SetFloat("Nope", 1);
    animator->SetFloat("Nope", 2);
    // The type does not match, so the call warns and "Mult" keeps its default of 1.
    animator->SetBool("Mult", true);  // a float set as a bool
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Nope\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Mult\""), 1);
    // A parameter that does not exist reads as 0.
    EXPECT_FLOAT_EQ(animator->GetFloat("Nope"), 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("Mult"), 1);
    EXPECT_FALSE(animator->HasParameter("Nope", AnimatorParameterType::Bool));
}

TEST_F(AnimatorTest, HasParameterMatchesNameAndType) {
    Use(kTwoStates);
    using T = AnimatorParameterType;
    // A known name with the wrong type must give false. In particular a trigger does not count as
    // a bool here, although GetBool can read one.
    const struct {
        const char* name;
        T type;
        bool has;
    } cases[] = {
        {"Go", T::Bool, true},       {"Go", T::Float, false},      {"Go", T::Trigger, false},
        {"Jump", T::Trigger, true},  {"Jump", T::Bool, false},     {"Mult", T::Float, true},
        {"Mult", T::Int, false},     {"Nope", T::Bool, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(animator->HasParameter(c.name, c.type), c.has) << c.name << " " << int(c.type);
}

TEST_F(AnimatorTest, DampedFloatApproachesTheTarget) {
    Use(kTwoStates);
    animator->SetFloat("Mult", 0);
    // The last two arguments are the damping time and the time step. The step is passed in, so no
    // world frame is needed.
    animator->SetFloat("Mult", 1, 0.1f, 0.02f);
    const float first = animator->GetFloat("Mult");
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 0.5f);
    // 100 calls of 0.02 s make 2 s, twenty damping times, enough to come within 0.001 of the
    // target.
    for (int i = 0; i < 100; ++i) animator->SetFloat("Mult", 1, 0.1f, 0.02f);
    EXPECT_NEAR(animator->GetFloat("Mult"), 1, 1e-3f);
}

TEST_F(AnimatorTest, CurvesWriteFloatParametersOfTheSameName) {
    // The line from (0, 0) to (1, 1) makes the value equal to the time, so after 0.5 s the
    // parameter reads 0.5.
    clips["A"]->curves.push_back({"RightFoot", AnimationCurve::Linear(0, 0, 1, 1)});
    Use(R"({"clips": {"A": "A"}, "parameters": [{"name": "RightFoot", "type": "float"}],
      "layers": [{"name": "Base Layer", "states": [{"name": "A", "clip": "A"}]}]})");
    Step(4);
    EXPECT_NEAR(animator->GetFloat("RightFoot"), 0.5f, 1e-4f);
}

// Turns the spine in LateUpdate and records what the animation pass left there.
struct LateTwister : Behaviour {
    std::vector<float> seen;
    // Runs after the animation pass of the same frame, so it records the sampled yaw first and
    // then adds 10 degrees on top.
    void LateUpdate() override {
        Transform* spine = GetComponent<Animator>()->GetBoneTransform(HumanBodyBones::Spine);
        seen.push_back(YawOf(*spine));
        spine->SetLocalRotation(Yaw(10) * spine->localRotation());
    }
};

TEST_F(AnimatorTest, EachPassStartsAgainFromTheSampledPose) {
    clips["A"] = PoseClip("A", 1, true, {{"Spine", Yaw(30)}});
    Use(kTwoStates);
    auto* twister = character->AddComponent<LateTwister>();
    // If a pass built on the bone's last rotation, the recorded yaws would climb 30, 40, 50
    // instead of staying at 30.
    Step(5);
    ASSERT_EQ(twister->seen.size(), 5u);
    for (float yaw : twister->seen) EXPECT_NEAR(yaw, 30, 0.05f);
    EXPECT_NEAR(Spine(), 40, 0.05f);  // the LateUpdate turn lasts until the next pass
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesTheBonesAlone) {
    Use(kTwoStates);
    Step();
    // Disabling takes the animator out of the system at once, so the next frame leaves the
    // hand-set 12 degrees alone. Once it is enabled again, the next pass writes A's 0 over them.
    animator->SetEnabled(false);
    EXPECT_EQ(world.System<AnimationSystem>().animatorCount(), 0u);
    animator->GetBoneTransform(HumanBodyBones::Spine)->SetLocalRotation(Yaw(12));
    Step();
    EXPECT_NEAR(Spine(), 12, 0.05f);
    animator->SetEnabled(true);
    Step();
    EXPECT_NEAR(Spine(), 0, 0.05f);
}

TEST_F(AnimatorTest, RebindFindsBonesAddedLater) {
    GameObject* bare = world.CreateObject("Bare");
    auto* a = bare->AddComponent<Animator>();
    // Without a skeleton the lookup gives null. The bones added below are found after Rebind has
    // searched the hierarchy again.
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Hips), nullptr);
    synthetic::BuildHumanoid(world, bare->transform());
    a->Rebind();
    ASSERT_NE(a->GetBoneTransform(HumanBodyBones::Hips), nullptr);
    EXPECT_TRUE(a->isHuman());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::RightLittleDistal)->gameObject().name(),
              "RightLittleDistal");
}

TEST_F(AnimatorTest, ACloneAnimatesItsOwnBones) {
    Use(kTwoStates);
    Step();
    GameObject* copy = world.Instantiate(*character);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_TRUE(copied);
    // Both animators share one controller object, but the playing state belongs to each: Play on
    // the copy must not move the original.
    EXPECT_EQ(copied->controller, animator->controller);
    copied->Play("B", 0, 0);
    Step();
    EXPECT_NEAR(YawOf(*copied->GetBoneTransform(HumanBodyBones::Spine)), 90, 0.05f);
    // Guards against a copied animator that still points at the original's bones.
    EXPECT_TRUE(copied->GetBoneTransform(HumanBodyBones::Spine)->IsChildOf(copy->transform()));
    EXPECT_NEAR(Spine(), 0, 0.05f);
}

TEST_F(AnimatorTest, AvatarFileMapsHumanoidBonesToOtherNodes) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto good = (dir / "sortie-anim-test.avatar.json").string();
    const auto bad = (dir / "sortie-anim-bad.avatar.json").string();
    // The temporary stream closes at the end of the statement, so the file is complete before
    // LoadAvatar reads it.
    std::ofstream(good) << R"({"bones": {"Head": "Neck", "Jaw": ""}, "rootMotionNode": ""})";
    // "Tail" is not a humanoid bone, so loading must fail with an error that names both the file
    // and the bone.
    std::ofstream(bad) << R"({"bones": {"Tail": "Neck"}})";
    std::string error;
    auto avatar = LoadAvatar(good, &error);
    ASSERT_TRUE(avatar) << error;
    {
        LogCapture log;
        EXPECT_FALSE(LoadAvatar(bad, &error));
    }
    EXPECT_NE(error.find(bad), std::string::npos);
    EXPECT_NE(error.find("\"Tail\""), std::string::npos);

    auto* a = character->AddComponent<Animator>();
    a->avatar = avatar;
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head)->gameObject().name(), "Neck");
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Jaw), nullptr);
    // LastBone marks the end of the enum and is not a bone, so asking for it gives null.
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LastBone), nullptr);
    EXPECT_EQ(HumanBoneName(HumanBodyBones::LeftThumbIntermediate), "LeftThumbIntermediate");
    EXPECT_EQ(HumanBoneFromName("UpperChest"), HumanBodyBones::UpperChest);
}

}  // namespace
}  // namespace sortie
