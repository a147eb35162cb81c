#pragma once
// GamePlayManagerCreater: turns on the mission's episode. Its object holds one inactive child
// per episode, in order (child 0 is episode 1); the child of "CurrentEpisode" is activated
// (an episode outside the ones there are is clamped to them, with a warning).
#include "engine/core/component.h"

namespace sortie::shell {

class GamePlayManagerCreater final : public Behaviour {
public:
    static constexpr const char* kTypeName = "GamePlayManagerCreater";
    template <class V>
    void Visit(V&) {}
    void Start() override;
    int activeEpisode() const { return activeEpisode_; }

private:
    int activeEpisode_ = 0;  // 0: none
};

}  // namespace sortie::shell
