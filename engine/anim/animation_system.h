#pragma once
// AnimationSystem: the world's animation pass. Runs every enabled Animator, in the order they
// were enabled, once per frame after Update (see Animator for what one pass does).
#include <vector>

#include "engine/core/world.h"

namespace sortie {

class Animator;

class AnimationSystem final : public WorldSystem {
public:
    explicit AnimationSystem(World& world) {}

    void AnimationPass(World& world, float dt) override;

    // Called by Animator on enable and disable; not for game code.
    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t animatorCount() const;

private:
    std::vector<Animator*> animators_;  // not owned; null while a pass removes one
    bool running_ = false;
};

}  // namespace sortie
