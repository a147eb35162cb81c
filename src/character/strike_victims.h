#pragma once
// StrikeVictims: whom one strike (an enemy's blow, a punch) has hurt. A strike hurts each
// victim once, however many of its bones it crosses and however often it leaves the body and
// comes back while it lasts; the next strike may hurt it again.
#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"

namespace sortie {

class StrikeVictims {
public:
    // A new strike: nobody has been hurt by it yet.
    void Begin() { hurt_.clear(); }
    // Whether this is the strike's first reach of `victim`; it is recorded either way.
    bool FirstReach(GameObject& victim) {
        std::erase_if(hurt_, [](const Ref<GameObject>& v) { return !v; });
        if (std::any_of(hurt_.begin(), hurt_.end(), [&](const Ref<GameObject>& v) { return v.get() == &victim; }))
            return false;
        hurt_.emplace_back(&victim);
        return true;
    }

private:
    std::vector<Ref<GameObject>> hurt_;
};

}  // namespace sortie
