#pragma once
// The character's animator as the inventory and the weapons use it: reads give false without
// an animator or that parameter; writes do nothing without an animator (a parameter the
// controller lacks is reported once by the animator itself).
#include <string_view>

#include "engine/anim/animator.h"
#include "src/character/controller.h"

namespace sortie::character_anim {

inline Animator* CharacterAnimator(const Controller* c) {
    return c ? c->anim.get() : nullptr;
}

inline bool AnimBool(const Controller* c, std::string_view name) {
    const Animator* a = CharacterAnimator(c);
    return a && a->HasParameter(name, AnimatorParameterType::Bool) && a->GetBool(name);
}

inline void SetAnimBool(const Controller* c, std::string_view name, bool value) {
    if (Animator* a = CharacterAnimator(c)) a->SetBool(name, value);
}

}  // namespace sortie::character_anim
