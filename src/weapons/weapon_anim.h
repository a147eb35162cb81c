#pragma once
// The holding character's animator and camera rig as the weapon uses them. Reads give
// false (or an empty state) without a character, animator or parameter; writes do nothing.
#include <string_view>

#include "engine/anim/animator.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/character/character_animator.h"

namespace sortie::weapons {

using character_anim::AnimBool;
using character_anim::CharacterAnimator;
using character_anim::SetAnimBool;

inline float AnimFloat(const Controller* c, std::string_view name) {
    const Animator* a = CharacterAnimator(c);
    return a && a->HasParameter(name, AnimatorParameterType::Float) ? a->GetFloat(name) : 0.0f;
}

// Layer `layer` of the character's animator is in state `state` (false without that layer).
inline bool LayerIn(const Controller* c, int layer, std::string_view state) {
    const Animator* a = CharacterAnimator(c);
    return a && layer < a->layerCount() && a->GetCurrentAnimatorStateInfo(layer).IsName(state);
}

// Cross-fades `layer` to `state` in 0 s when the layer has it.
inline void SnapLayerTo(const Controller* c, int layer, std::string_view state) {
    Animator* a = CharacterAnimator(c);
    if (a && layer < a->layerCount() && a->HasState(layer, state)) a->CrossFade(state, 0, layer);
}

inline CameraController* RigOf(const Controller* c) {
    return c ? c->CameraController.As<CameraController>().get() : nullptr;
}

inline bool CameraPaused(const Controller* c) {
    const CameraController* rig = RigOf(c);
    return rig && rig->cameraPause;
}

}  // namespace sortie::weapons
