/*
 * Keeps an editable copy of an override controller's clip table. Fill takes the table in, Get and
 * Set work on the copy by slot name, and ApplyTo sends it back, so a Set does not reach the
 * controller until ApplyTo is called. Another Fill discards edits that were not applied.
 */
#include "src/game/animation_clip_overrides.h"

namespace sortie {

void Helper::AnimationClipOverrides::Fill(const AnimatorOverrideController& controller) {
    pairs_.clear();
    auto overrides = controller.GetOverrides();
    pairs_.reserve(overrides.size());
    const AnimatorController* base = controller.base().get();
    for (auto& [slot, clip] : overrides) {
        Pair p;
        p.source = slot;
        // With no base controller, sourceClip stays null and the pair is still kept.
        if (base) p.sourceClip = base->SlotClip(slot);
        // `overrides` is a local list, so its clip pointers can be moved out.
        p.overrideClip = std::move(clip);
        pairs_.push_back(std::move(p));
    }
}

void Helper::AnimationClipOverrides::ApplyTo(AnimatorOverrideController& controller) const {
    std::vector<AnimatorOverrideController::Override> overrides;
    overrides.reserve(pairs_.size());
    // Only slot and override are written back; sourceClip is for reading. Pairs with a null
    // override are sent too.
    for (const Pair& p : pairs_) overrides.emplace_back(p.source, p.overrideClip);
    controller.ApplyOverrides(overrides);
}

std::shared_ptr<const AnimationClip> Helper::AnimationClipOverrides::Get(
    std::string_view name) const {
    for (const Pair& p : pairs_)
        if (p.source == name) return p.overrideClip;
    return nullptr;
}

// Never adds a pair: an unknown name leaves the table unchanged.
bool Helper::AnimationClipOverrides::Set(std::string_view name,
                                         std::shared_ptr<const AnimationClip> clip) {
    for (Pair& p : pairs_)
        if (p.source == name) {
            p.overrideClip = std::move(clip);
            return true;
        }
    return false;
}

}  // namespace sortie
