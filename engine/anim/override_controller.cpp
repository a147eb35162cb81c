/*
 * Lays replacement clips over a base controller without modifying the base. overrides_ runs
 * parallel to the graph's clipSlots, so the index from FindSlot works for both overrides_ and the
 * base's clips. Set drops the cached merged controller and raises the version; controller() builds
 * the next one on demand.
 */
#include "engine/anim/override_controller.h"

#include "engine/core/log.h"

namespace sortie {

AnimatorOverrideController::AnimatorOverrideController(
    std::shared_ptr<const AnimatorController> base)
    : base_(std::move(base)) {
    if (base_ && base_->graph) overrides_.resize(base_->graph->clipSlots.size());
}

const std::vector<std::string>& AnimatorOverrideController::slots() const {
    // Static because the function returns a reference, which must stay valid when there is no base
    // or graph.
    static const std::vector<std::string> kNone;
    return base_ && base_->graph ? base_->graph->clipSlots : kNone;
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::Get(std::string_view slot) const {
    const int i = base_ && base_->graph ? base_->graph->FindSlot(slot) : -1;
    if (i < 0) return nullptr;
    return overrides_[i] ? overrides_[i] : base_->clips[i];
}

bool AnimatorOverrideController::Set(std::string_view slot,
                                     std::shared_ptr<const AnimationClip> clip) {
    const int i = base_ && base_->graph ? base_->graph->FindSlot(slot) : -1;
    if (i < 0) {
        Log::WarningOnce("override-slot:" + std::string(slot),
                         "Override controller has no clip slot \"" + std::string(slot) + "\"");
        return false;
    }
    // Setting the same clip again succeeds but keeps the cache and version, so it does not look
    // like a change.
    if (overrides_[i] == clip) return true;
    overrides_[i] = std::move(clip);
    // The next controller() call makes a new object instead of editing the old one, so holders of
    // an earlier result keep the clips they had.
    built_.reset();
    ++version_;
    return true;
}

std::vector<AnimatorOverrideController::Override> AnimatorOverrideController::GetOverrides() const {
    std::vector<Override> out;
    const auto& names = slots();
    for (size_t i = 0; i < names.size(); ++i) out.emplace_back(names[i], overrides_[i]);
    return out;
}

void AnimatorOverrideController::ApplyOverrides(const std::vector<Override>& overrides) {
    for (const auto& [slot, clip] : overrides) Set(slot, clip);
}

std::shared_ptr<const AnimatorController> AnimatorOverrideController::controller() const {
    if (!base_) return nullptr;
    if (!built_) {
        auto copy = std::make_shared<AnimatorController>(*base_);
        for (size_t i = 0; i < overrides_.size(); ++i)
            if (overrides_[i]) copy->clips[i] = overrides_[i];
        built_ = std::move(copy);
    }
    return built_;
}

}  // namespace sortie
