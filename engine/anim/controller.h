#pragma once
// AnimatorController: the asset an Animator runs: parameters, layers of state machines, and
// a table of clip slots the states play. The graph (everything but the clips) is immutable and
// shared; an override controller is a copy with other clips in some slots.
//
// File format (JSON; an example is tests/engine/anim/data/locomotion.controller.json):
//
//   {
//     "clips": {"Idle": "models/humanoid.gltf#Idle", "_WeaponIdle": null},
//     "parameters": [{"name": "Speed", "type": "float", "default": 0},
//                    {"name": "Jump", "type": "trigger"}],        // float, int, bool, trigger
//     "layers": [{
//       "name": "Base Layer", "weight": 1, "blending": "override",   // or "additive"
//       "mask": ["Spine"],          // humanoid bones or node names; each brings its subtree
//       "ikPass": false, "defaultState": "Idle",
//       "states": [
//         {"name": "Idle", "clip": "Idle", "speed": 1, "speedParameter": "", "loop": true,
//          "tag": "", "transitions": [{
//            "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater",
//                                          "threshold": 0.1}],
//            "hasExitTime": false, "exitTime": 0.75, "duration": 0.25,
//            "fixedDuration": false, "offset": 0, "interruption": "None"}]},
//         {"name": "Move", "blendTree": {"type": "1D", "parameter": "Speed",
//            "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]}},
//         {"name": "Strafe", "blendTree": {"type": "2D", "parameters": ["Horizontal", "Vertical"],
//            "children": [{"clip": "Walk_Forward", "position": [0, 1], "timeScale": 1}]}}],
//       "anyState": [{"to": "Falling", "conditions": [...], "canTransitionToSelf": false}]
//     }]
//   }
//
// Clip references are "model path#clip name"; the model path is looked up next to the
// controller file, then under the content roots (ContentPaths). A null clip is an
// empty slot (a placeholder an override fills). Condition modes: "If", "IfNot" (bool and
// trigger), "Greater", "Less" (float and int), "Equals", "NotEqual" (int). Durations are a
// fraction of the source state's length, or seconds with "fixedDuration": true. Interruption:
// "None", "Source", "Destination", "SourceThenDestination", "DestinationThenSource".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/clip.h"

namespace sortie {

// 32-bit FNV-1a of a name, as used for state and tag hashes.
uint32_t AnimatorHash(std::string_view name);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    int parameter = -1;  // index into AnimatorControllerGraph::parameters
    float threshold = 0;
};

enum class InterruptionSource {
    None,
    Source,
    Destination,
    SourceThenDestination,
    DestinationThenSource
};

struct AnimatorTransition {
    int destination = -1;                       // state index in the layer
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 0.75f;  // normalized time of the source; < 1 repeats every loop
    float duration = 0.25f;  // fraction of the source's length, or seconds when fixedDuration
    bool fixedDuration = false;
    float offset = 0;  // normalized time the destination starts at
    InterruptionSource interruption = InterruptionSource::None;
    bool canTransitionToSelf = true;  // any-state transitions only
};

enum class BlendTreeType { Simple1D, Freeform2D };

struct BlendChild {
    int clip = -1;        // slot index; -1 is an empty motion
    Vec2 position{0};     // x is the threshold of a 1D tree
    float timeScale = 1;  // > 0
};

struct BlendTree {
    BlendTreeType type = BlendTreeType::Simple1D;
    int parameterX = -1;               // float parameter indices
    int parameterY = -1;               // 2D only
    std::vector<BlendChild> children;  // at least one; 1D sorted by threshold
};

struct AnimatorState {
    std::string name;      // "Idle"
    std::string fullPath;  // "Base Layer.Idle"
    std::string tag;
    uint32_t nameHash = 0, fullPathHash = 0, tagHash = 0;
    int clip = -1;  // slot index when the state plays one clip; -1 for a tree or nothing
    bool hasBlendTree = false;
    BlendTree blendTree;
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplying the speed; -1 for none
    int loop = -1;            // -1 follows the clip's flag, 0 plays once, 1 loops
    std::vector<AnimatorTransition> transitions;  // checked in order
};

enum class LayerBlending { Override, Additive };

struct AnimatorLayer {
    std::string name;
    float weight = 1;  // the first layer always counts as 1
    LayerBlending blending = LayerBlending::Override;
    bool ikPass = false;
    std::vector<std::string> mask;  // empty: every bone
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;

    // By short name or full path; -1 when absent.
    int FindState(std::string_view name) const;
};

struct AnimatorControllerGraph {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;  // at least one
    std::vector<std::string> clipSlots;

    int FindParameter(std::string_view name) const;
    int FindSlot(std::string_view name) const;
};

class AnimatorController {
public:
    static constexpr const char* kAssetType = "AnimatorController";

    std::string assetPath;
    std::shared_ptr<const AnimatorControllerGraph> graph;
    std::vector<std::shared_ptr<const AnimationClip>> clips;  // one per graph->clipSlots

    // The distinct clips the controller plays (its animation clips), without empty slots.
    std::vector<std::shared_ptr<const AnimationClip>> animationClips() const;
    std::shared_ptr<const AnimationClip> SlotClip(std::string_view slot) const;
};

// Finds a clip by reference ("models/humanoid.gltf#Idle"); null and `error` set when missing.
using ClipResolver =
    std::function<std::shared_ptr<const AnimationClip>(const std::string& ref, std::string* error)>;

// Resolves "model#clip" by loading models (each once per resolver) from the folders given,
// tried in order.
ClipResolver ModelClipResolver(std::vector<std::string> searchFolders);

// Builds a controller from its JSON. `file` names the source in messages. Returns null and
// sets `error` on the first fault (a missing state, clip, parameter, an empty blend tree...).
std::shared_ptr<AnimatorController> ParseAnimatorController(const nlohmann::json& json,
                                                            const std::string& file,
                                                            const ClipResolver& clips,
                                                            std::string* error = nullptr);

// Reads a controller file. Without a resolver, clips are found with ModelClipResolver over
// the file's folder, $SORTIE_CONTENT and $SORTIE_BUILD_CONTENT.
std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path,
                                                           std::string* error = nullptr,
                                                           ClipResolver clips = {});

}  // namespace sortie
