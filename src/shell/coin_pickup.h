#pragma once
// CoinPickup: a coin lying in a mission. It spins slowly about the world's up axis; when the
// player's character touches its trigger it raises Collected once (the scene data binds the
// mission manager's AddToTotalEarning there), plays PickUpAudio on the character and removes
// itself. Anything else entering the trigger (enemies, projectiles) is ignored.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/ui/ui_event.h"

namespace sortie::shell {

class CoinPickup final : public Behaviour {
public:
    static constexpr const char* kTypeName = "CoinPickup";
    static constexpr const char* kPlayerTag = "Player";

    float spinSpeed = 90;  // degrees per second of game time; 0 stands still
    std::shared_ptr<AudioClip> PickUpAudio;  // optional, played on the collector
    ui::UiEvent<> Collected;

    template <class V>
    void Visit(V& v) {
        v("spinSpeed", spinSpeed);
        v("PickUpAudio", PickUpAudio);
        v("Collected", Collected);
    }

    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    bool collected() const { return collected_; }

private:
    bool collected_ = false;  // a second contact in the same step adds nothing
};

}  // namespace sortie::shell
