#pragma once
// Helper::AnimationClipOverrides: the override table of a character's clips, read from and
// written back to an animator override controller. A pair's source is the controller's clip
// slot (the name the character's animations are addressed by, "_WeaponIdle"), with the clip
// the base controller plays there; the override is the clip that replaces it, or null.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/override_controller.h"
#include "src/game/helper.h"

namespace sortie {

class Helper::AnimationClipOverrides {
public:
    struct Pair {
        std::string source;                               // slot name
        std::shared_ptr<const AnimationClip> sourceClip;  // the base controller's clip, or null
        std::shared_ptr<const AnimationClip> overrideClip;
    };

    AnimationClipOverrides() = default;
    explicit AnimationClipOverrides(size_t capacity) { pairs_.reserve(capacity); }

    // Replaces the table with the controller's current overrides, in its slot order.
    void Fill(const AnimatorOverrideController& controller);
    // Writes every pair back to the controller.
    void ApplyTo(AnimatorOverrideController& controller) const;

    // The override of the first pair whose source has this name; null when none matches.
    std::shared_ptr<const AnimationClip> Get(std::string_view name) const;
    // Replaces the override of the first pair whose source has this name; ignored (false)
    // when none matches.
    bool Set(std::string_view name, std::shared_ptr<const AnimationClip> clip);

    const std::vector<Pair>& pairs() const { return pairs_; }
    size_t size() const { return pairs_.size(); }

private:
    std::vector<Pair> pairs_;
};

}  // namespace sortie
