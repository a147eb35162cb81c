/*
 * Keeps a list of animators it does not own and evaluates them in order. During a pass Remove
 * leaves a null in place, so the running index stays right, and the pass closes the gaps at its
 * end.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace sortie {

void AnimationSystem::AnimationPass(World& world, float dt) {
    running_ = true;
    // Index loop: a pass may enable animators (appended) or disable them (nulled).
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->Evaluate(dt);
    running_ = false;
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

void AnimationSystem::Add(Animator* animator) {
    // A nulled animator is no longer found, so enabling it again within the pass appends it at the
    // end.
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
        animators_.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    auto it = std::find(animators_.begin(), animators_.end(), animator);
    if (it == animators_.end()) return;
    if (running_)
        *it = nullptr;
    else
        animators_.erase(it);
}

size_t AnimationSystem::animatorCount() const {
    return static_cast<size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

}  // namespace sortie
