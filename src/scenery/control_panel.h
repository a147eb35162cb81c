#pragma once
// ControlPanel: the helicopter's keyboard. Each physics step it raises KeyPressed with the
// control keys held now (in PressedKeyCode order, an empty list too, so that the helicopter's
// input can settle), and the music key restarts the background music.
#include <array>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/input/key_code.h"
#include "engine/ui/ui_event.h"

namespace sortie {

// One value per control key: its index in the panel's key table.
enum class PressedKeyCode : int {
    SpeedUpPressed = 0,
    SpeedDownPressed = 1,
    ForwardPressed = 2,
    BackPressed = 3,
    LeftPressed = 4,
    RightPressed = 5,
    TurnLeftPressed = 6,
    TurnRightPressed = 7,
};

class ControlPanel final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ControlPanel";
    static constexpr int kControlKeys = 8;

    Ref<AudioSource> MusicSound;
    std::array<KeyCode, kControlKeys> keyCodes{};  // built on wake, in PressedKeyCode order
    ui::UiEvent<const std::vector<PressedKeyCode>&> KeyPressed;

    template <class V>
    void Visit(V& v) {
        v("MusicSound", MusicSound);
    }

    void Awake() override;
    void FixedUpdate() override;

private:
    KeyCode speedUp_ = KeyCode::Space, speedDown_ = KeyCode::C;
    KeyCode forward_ = KeyCode::W, back_ = KeyCode::S;
    KeyCode left_ = KeyCode::A, right_ = KeyCode::D;
    KeyCode turnLeft_ = KeyCode::Q, turnRight_ = KeyCode::E;
    KeyCode musicOffOn_ = KeyCode::M;
    std::vector<PressedKeyCode> held_;
};

}  // namespace sortie
