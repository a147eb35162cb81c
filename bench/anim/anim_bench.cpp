// The animation pass for a crowd of humanoids: state machines, two blended layers (a 2D
// locomotion tree under a masked upper-body layer), root motion and IK on four limbs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/synthetic_rig.h"

namespace sortie {
namespace {

// Times one animation pass over a crowd whose characters share a single controller. A throwaway
// humanoid supplies the bone names, synthetic clips are generated for those names, and the JSON
// controller finds its clips in that table. Each character then gets its own rig, Animator and IK
// script, with its parameters and start time set. All of that happens before the benchmark loop,
// so only AnimationPass is timed.
constexpr int kCharacters = 100;

// A one-second looping clip keyed at 30 Hz: every bone swings about its own axis.
std::shared_ptr<AnimationClip> GaitClip(const std::string& name,
                                        const std::vector<std::string>& bones, float amplitude,
                                        float phase) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->assetPath = "bench#" + name;
    clip->loop = true;
    for (size_t b = 0; b < bones.size(); ++b) {
        BoneTrack track;
        track.bone = bones[b];
        // The fixed 1 in y keeps the vector's length at 1 or more, so normalize never divides by
        // zero. Bone 0 gives (0, 1, 1) before normalizing.
        const Vec3 axis = glm::normalize(Vec3(std::sin(b * 1.3f), 1, std::cos(b * 0.7f)));
        // The inclusive bound makes 31 keys, from t = 0 to t = 1. The sine covers a whole period,
        // so the last key matches the first and the loop closes without a jump.
        for (int k = 0; k <= 30; ++k) {
            const float t = k / 30.0f;
            track.rotation.times.push_back(t);
            track.rotation.values.push_back(mathx::AngleAxis(
                amplitude * std::sin(2 * mathx::kPi * t + phase + b * 0.2f), axis));
        }
        // Root travels 1.4 along z in each loop and does not come back, which gives root motion
        // something to extract. Hips bob twice a loop around height 1, for example 1.02 at t =
        // 0.125.
        if (bones[b] == "Root" || bones[b] == "Hips") {
            for (int k = 0; k <= 30; ++k) {
                const float t = k / 30.0f;
                track.translation.times.push_back(t);
                track.translation.values.push_back(
                    bones[b] == "Root" ? Vec3(0, 0, 1.4f * t)
                                       : Vec3(0, 1 + 0.02f * std::sin(4 * mathx::kPi * t), 0));
            }
        }
        clip->tracks.push_back(std::move(track));
    }
    clip->events.push_back({0.05f, "PlayStepSound", 0.5f, 0, ""});
    clip->events.push_back({0.55f, "PlayStepSound", 0.5f, 0, ""});
    // The curve has the same name as the controller's float parameter "RightFoot".
    clip->curves.push_back({"RightFoot", AnimationCurve::Linear(0, 0, 1, 1)});
    clip->Finish();
    return clip;
}

// Pins both feet and both hands to fixed offsets from the character's position at full weight,
// setting the goals again on every callback because the character moves.
struct LimbIK : Behaviour {
    void Awake() override {
        // The clips' step events use this name. The empty handler gives them a receiver without
        // adding work of its own.
        RegisterMessage("PlayStepSound", [](const MessageArg&) {});
    }
    void OnAnimatorIK(int layer) override {
        auto* a = GetComponent<Animator>();
        const Vec3 p = transform().position();
        const AvatarIKGoal goals[] = {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot,
                                      AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand};
        const Vec3 targets[] = {
            {-0.1f, 0.12f, 0.1f}, {0.1f, 0.1f, -0.1f}, {-0.3f, 1.1f, 0.3f}, {0.3f, 1.2f, 0.3f}};
        for (int g = 0; g < 4; ++g) {
            a->SetIKPosition(goals[g], p + targets[g]);
            a->SetIKPositionWeight(goals[g], 1);
        }
        a->SetIKHintPosition(AvatarIKHint::LeftKnee, p + Vec3(-0.1f, 0.5f, 1));
        a->SetIKHintPositionWeight(AvatarIKHint::LeftKnee, 1);
    }
};

void BM_AnimationPass_100Humanoids(benchmark::State& state) {
    World world;
    GameObject* probe = world.CreateObject("Probe");
    synthetic::BuildHumanoid(world, probe->transform());
    std::vector<std::string> bones;
    {
        // Depth-first walk with an explicit stack. The probe itself is left out because it only
        // holds the rig. A bone's place in this list sets its swing axis and phase in GaitClip.
        std::vector<Transform*> stack{&probe->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t != &probe->transform()) bones.push_back(t->gameObject().name());
            for (Transform* c : t->children()) stack.push_back(c);
        }
    }
    // The names were copied into strings, so they outlive the probe, which would otherwise be an
    // extra object in the measured world.
    world.DestroyImmediate(probe);

    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    const char* names[] = {"Idle", "Forward", "Right", "Left", "Back", "Aim"};
    // Amplitude and phase differ per clip, from 10 and 0 for Idle to 30 and 4.5 for Aim, so
    // blending never mixes identical poses.
    for (int i = 0; i < 6; ++i) clips[names[i]] = GaitClip(names[i], bones, 10 + 4 * i, i * 0.9f);
    auto controller = ParseAnimatorController(nlohmann::json::parse(R"({
      "clips": {"Idle": "Idle", "Forward": "Forward", "Right": "Right", "Left": "Left",
                "Back": "Back", "Aim": "Aim"},
      "parameters": [{"name": "Horizontal", "type": "float"}, {"name": "Vertical", "type": "float"},
                     {"name": "RightFoot", "type": "float"}, {"name": "Crouch", "type": "bool"}],
      "layers": [
        {"name": "Base Layer", "ikPass": true, "states": [
          {"name": "Move", "blendTree": {"type": "2D", "parameters": ["Horizontal", "Vertical"],
            "children": [{"clip": "Idle", "position": [0, 0]},
                         {"clip": "Forward", "position": [0, 1]},
                         {"clip": "Right", "position": [1, 0]},
                         {"clip": "Left", "position": [-1, 0]},
                         {"clip": "Back", "position": [0, -1]}]},
           "transitions": [{"to": "Crouch",
                            "conditions": [{"parameter": "Crouch", "mode": "If"}]}]},
          {"name": "Crouch", "clip": "Idle"}]},
        {"name": "Upper Body", "mask": ["Spine"], "states": [{"name": "Aim", "clip": "Aim"}]}]
    })"),
                                              "bench.json", synthetic::TableResolver(clips));
    for (int i = 0; i < kCharacters; ++i) {
        GameObject* go = world.CreateObject("Character" + std::to_string(i));
        // Integer division lays out a 10 by 10 grid: character 37 stands at (7, 0, 3).
        go->transform().SetPosition(Vec3(i % 10, 0, i / 10));
        synthetic::BuildHumanoid(world, go->transform());
        auto* a = go->AddComponent<Animator>();
        a->controller = controller;
        a->applyRootMotion = true;
        go->AddComponent<LimbIK>();
        // (0.3, 0.7) lies between Right at (1, 0) and Forward at (0, 1) and on none of the child
        // positions, so no single clip fits it.
        a->SetFloat("Horizontal", 0.3f);
        a->SetFloat("Vertical", 0.7f);
        // Staggered starts, from 0 to 0.99, keep the crowd from reaching the same keys and step
        // events in the same frame.
        a->Play("Move", 0, i * 0.01f);
    }
    AnimationSystem& system = world.System<AnimationSystem>();
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) system.AnimationPass(world, dt);
    // Seconds per character per frame (shown with an SI prefix: "16u" is 16 microseconds).
    state.counters["per_character"] = benchmark::Counter(
        kCharacters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bones"] = static_cast<double>(bones.size());
}
BENCHMARK(BM_AnimationPass_100Humanoids)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sortie
