/*
 * Polls the keyboard once per physics step and passes listeners the held keys as indices into the
 * table filled on wake.
 */
#include "src/scenery/control_panel.h"

#include "engine/input/input.h"

namespace sortie {

void ControlPanel::Awake() {
    keyCodes = {speedUp_, speedDown_, forward_, back_, left_, right_, turnLeft_, turnRight_};
}

void ControlPanel::FixedUpdate() {
    held_.clear();
    for (int i = 0; i < kControlKeys; ++i)
        if (Input::GetKey(keyCodes[i])) held_.push_back(static_cast<PressedKeyCode>(i));
    KeyPressed.Invoke(held_);  // with no subscriber this does nothing

    AudioSource* music = MusicSound.get();
    // Once the volume is 1 this test fails, so holding the key restarts the track once, not on
    // every step.
    if (music && Input::GetKey(musicOffOn_) && music->volume != 1.0f) {
        music->volume = 1;
        music->Stop();
        music->Play();
    }
}

}  // namespace sortie
