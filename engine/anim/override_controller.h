#pragma once
// AnimatorOverrideController: a controller's graph with other clips in some of its slots.
// Lengths, loop flags, events and curves follow the replacement clip. An animator that runs
// an override controller picks up changed overrides on its next pass, keeping its state.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/controller.h"

namespace sortie {

class AnimatorOverrideController {
public:
    using Override = std::pair<std::string, std::shared_ptr<const AnimationClip>>;

    explicit AnimatorOverrideController(std::shared_ptr<const AnimatorController> base);

    const std::shared_ptr<const AnimatorController>& base() const { return base_; }
    // Slot names of the base controller, in its order.
    const std::vector<std::string>& slots() const;

    // The clip a slot plays now (its override, else the base's); null for an empty or unknown
    // slot.
    std::shared_ptr<const AnimationClip> Get(std::string_view slot) const;
    // Replaces a slot's clip; null restores the base's. An unknown slot warns and returns
    // false.
    bool Set(std::string_view slot, std::shared_ptr<const AnimationClip> clip);
    // (slot, override or null) for every slot.
    std::vector<Override> GetOverrides() const;
    void ApplyOverrides(const std::vector<Override>& overrides);

    // The controller with the overrides applied (rebuilt after a change; shares the graph).
    std::shared_ptr<const AnimatorController> controller() const;
    uint64_t version() const { return version_; }

private:
    std::shared_ptr<const AnimatorController> base_;
    std::vector<std::shared_ptr<const AnimationClip>> overrides_;  // per slot; null keeps base
    mutable std::shared_ptr<const AnimatorController> built_;
    uint64_t version_ = 1;
};

}  // namespace sortie
