#pragma once
// Animator: runs an AnimatorController on the bone transforms below its object.
//
// Each animation pass (AnimationSystem) it advances every layer's state machine, samples and
// blends the clips onto the bones (starting again from the rest pose, so changes made in
// LateUpdate last one frame), extracts root motion and hands it to OnAnimatorMove (or applies
// it with applyRootMotion when no component of the object implements OnAnimatorMove), writes
// clip curves to float parameters of the same name, fires clip events as messages on its
// object, and then, for each layer with an IK pass, calls OnAnimatorIK(layer) and solves the
// IK goals set there.
//
// Bones are bound by node name at the first pass and on Rebind(): clip tracks name nodes, the
// avatar maps humanoid bones to nodes, and the avatar's root-motion node (default "Root") keeps
// its rest pose while its animated motion becomes deltaPosition/deltaRotation.
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/anim/humanoid.h"
#include "engine/anim/override_controller.h"
#include "engine/anim/pose.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace sortie {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };

struct AnimatorStateInfo {
    uint32_t fullPathHash = 0;   // AnimatorHash("Base Layer.Idle")
    uint32_t shortNameHash = 0;  // AnimatorHash("Idle")
    uint32_t tagHash = 0;
    float normalizedTime = 0;   // 0..1 over one loop; the integer part counts loops done
    float length = 0;           // seconds of one loop at speed 1
    float speed = 1;            // the state's speed
    float speedMultiplier = 1;  // its speed parameter's value (1 without one)
    bool loop = false;

    // True for the state's full path ("Base Layer.Idle") or its short name ("Idle").
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0;  // 0..1 progress of the blend
    float duration = 0;        // seconds
    bool anyState = false;
};

struct AnimatorClipInfo {
    std::shared_ptr<const AnimationClip> clip;
    float weight = 0;
};

class Animator : public Behaviour {
public:
    static constexpr const char* kTypeName = "Animator";
    static constexpr float kDefaultTime = -std::numeric_limits<float>::infinity();

    // --- configured fields ---
    std::shared_ptr<AnimatorController> controller;  // the asset; may be replaced at run time
    std::shared_ptr<Avatar> avatar;                  // null: the standard bone names
    bool applyRootMotion = false;
    float speed = 1;  // playback speed of every layer

    template <class V>
    void Visit(V& v) {
        v("controller", controller);
        v("avatar", avatar);
        v("applyRootMotion", applyRootMotion);
        v("speed", speed);
    }

    Animator();
    ~Animator() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- controller ---
    // Replaces the running controller. One sharing the graph (an override of the same base)
    // keeps parameters and states; another starts from its defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Runs an override controller; later changes to its overrides take effect on the next pass.
    void SetOverrideController(std::shared_ptr<AnimatorOverrideController> overrides);
    const std::shared_ptr<const AnimatorController>& runtimeController() const { return active_; }
    const std::shared_ptr<AnimatorOverrideController>& overrideController() const {
        return overrides_;
    }

    // --- parameters (a name the controller lacks warns once and does nothing) ---
    // Whether the controller has a parameter `name` of exactly `type`.
    bool HasParameter(std::string_view name, AnimatorParameterType type) const;
    void SetFloat(std::string_view name, float value);
    // Moves toward `value` with a critically damped spring (dampTime, deltaTime in seconds).
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    int parameterCount() const;

    // --- layers and states ---
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;  // -1 when absent
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to 0..1
    bool HasState(int layer, std::string_view name) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // empty outside a transition
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;

    // Switches at once. layer -1 takes the first layer with that state; normalizedTime
    // kDefaultTime keeps the time of a state already playing, else starts at 0.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kDefaultTime);
    // Blends from the current state over `normalizedDuration` of its length; 0 switches at once.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = kDefaultTime);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float fixedTimeOffset = 0);

    // --- root motion (of the last pass, world space) ---
    const Vec3& deltaPosition() const { return deltaPosition_; }
    const Quat& deltaRotation() const { return deltaRotation_; }
    Vec3 velocity() const;  // deltaPosition over the pass's time
    // Applies this pass's root motion to the object (an OnAnimatorMove may call it).
    void ApplyBuiltinRootMotion();

    // --- skeleton ---
    // Binds bones again (after the hierarchy changed); states and parameters are kept.
    void Rebind();
    bool isHuman() const;
    const Avatar& avatarOrStandard() const;
    Transform* GetBoneTransform(HumanBodyBones bone) const;  // null when unmapped
    // Sets a humanoid bone's local rotation now (OnAnimatorIK: finger poses).
    void SetBoneLocalRotation(HumanBodyBones bone, const Quat& rotation);

    // --- IK (world space; set during OnAnimatorIK, solved after it; goals and weights stay
    // as set until changed) ---
    void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);  // 0..1
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);  // 0..1
    // The goal last set, else the end bone's current pose.
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    Quat GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetIKHintPosition(AvatarIKHint hint, const Vec3& position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    Vec3 GetIKHintPosition(AvatarIKHint hint) const;
    float GetIKHintPositionWeight(AvatarIKHint hint) const;
    void SetLookAtPosition(const Vec3& position);
    // weight scales all; body, head and eyes share the turn; clamp 0 (free) .. 1 (no turn)
    // limits the angle to (1 - clamp) x 180 degrees.
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1,
                         float eyesWeight = 0, float clampWeight = 0.5f);

    // Runs one pass of `dt` seconds (the AnimationSystem calls it; tests may too).
    void Evaluate(float dt);

private:
    struct ClipBinding {
        std::vector<int> trackBones;   // bone per track (-1: not under this animator)
        std::vector<int> curveParams;  // float parameter per curve (-1: none)
        int rootTrack = -1;            // the root-motion node's track
    };
    struct Motion {
        const AnimationClip* clip = nullptr;
        const ClipBinding* binding = nullptr;
        float weight = 0;
        double previous = 0, current = 0;  // seconds into the clip, not wrapped
        bool loop = false;
        bool events = false;
    };
    struct LayerRuntime {
        int state = 0;
        double time = 0, previousTime = 0;  // normalized, not wrapped
        bool inTransition = false;
        int next = -1;
        double nextTime = 0, nextPreviousTime = 0;
        float elapsed = 0, duration = 0;  // seconds
        InterruptionSource interruption = InterruptionSource::None;
        bool anyState = false;
        bool frozenSource = false;  // blending from the pose an interruption froze
        float weight = 1;
        std::vector<float> mask;  // per bone; empty: all
        std::vector<BonePose> lastPose, frozenPose;
        std::vector<uint8_t> lastTouched, frozenTouched;
    };
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // SetFloat damping state
    };
    struct IKGoal {
        Vec3 position{0};
        Quat rotation = QuatIdentity();
        float positionWeight = 0, rotationWeight = 0;
        bool positionSet = false, rotationSet = false;
    };
    struct IKHint {
        Vec3 position{0};
        float weight = 0;
    };

    // animator.cpp
    // Picks up a controller assigned to the `controller` field (or a changed override).
    void SyncController() const;
    int Parameter(std::string_view name, AnimatorParameterType type, bool any = false) const;
    void ResetRuntime();
    void BuildMasks();
    const ClipBinding& BindingFor(const AnimationClip& clip);
    int ResolveLayer(std::string_view state, int layer, int* stateIndex) const;
    // animator_states.cpp
    float StateLength(int layer, int state) const;
    bool StateLoops(int layer, int state) const;
    float StateSpeed(int layer, int state) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    bool ExitTimeReached(const AnimatorTransition& t, int layer, int state, double previous,
                         double current) const;
    bool TryTransitions(int layer);
    void StartTransition(int layer, int destination, float seconds, double offset,
                         InterruptionSource interruption, bool anyState);
    void AdvanceLayer(int layer, float dt);
    AnimatorStateInfo StateInfo(int layer, int state, double time) const;
    void StateMotions(int layer, int state, double previous, double current, float weight,
                      std::vector<Motion>& out);
    // animator_pose.cpp
    void SamplePose();
    void ComputeRootMotion(const std::vector<Motion>& motions, float dt);
    void ApplyCurves();
    void FireEvents();
    // animator_ik.cpp
    void RunIKPasses();
    void SolveIK();
    void SolveLookAt();

    // Running controller and binding.
    std::shared_ptr<const AnimatorController> active_;
    std::shared_ptr<AnimatorOverrideController> overrides_;
    uint64_t overridesVersion_ = 0;
    const AnimatorController* configuredSeen_ = nullptr;
    bool bound_ = false;
    bool registered_ = false;

    std::vector<Param> params_;
    std::vector<LayerRuntime> layers_;

    // Nodes below the object in breadth-first order; each node's parent index (-1: a child of
    // the animator's object).
    std::vector<Ref<Transform>> nodes_;
    std::vector<int> nodeParent_;
    std::vector<std::string> nodeNames_;
    std::unordered_map<std::string, int> nodeByName_;
    std::vector<BonePose> rest_;
    std::vector<uint8_t> animated_;  // nodes some clip has animated: rewritten every pass
    std::array<int, kHumanBoneCount> humanNodes_{};
    int rootMotionNode_ = -1;
    std::unordered_map<const AnimationClip*, ClipBinding> bindings_;

    // Per-pass scratch.
    std::vector<BonePose> pose_;
    PoseAccumulator acc_, ref_;
    std::vector<Motion> motions_, layer0Motions_;
    std::vector<float> treeWeights_;
    std::vector<ClipEvent> events_;  // copies: a handler may replace the controller
    std::vector<float> curveSum_, curveLayerWeight_;  // one layer's weighted curve sums
    std::vector<float> curveValue_, curveWeight_;     // after a pass: value, and 1 where set

    Vec3 deltaPosition_{0};
    Quat deltaRotation_ = QuatIdentity();
    float lastDt_ = 0;

    std::array<IKGoal, 4> goals_{};
    std::array<IKHint, 4> hints_{};
    Vec3 lookAtPosition_{0};
    float lookAtWeight_ = 0, lookAtBody_ = 0, lookAtHead_ = 1, lookAtEyes_ = 0, lookAtClamp_ = 0.5f;
    // Local axis of each look-at bone that pointed along the object's forward at bind time.
    std::array<Vec3, kHumanBoneCount> lookAxis_{};
};

}  // namespace sortie
