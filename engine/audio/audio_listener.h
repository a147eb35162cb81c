#pragma once
// AudioListener: the ears of the scene, usually on the camera. The first enabled listener
// gives the position and orientation that 3D sources are heard from; with none, the listener
// sits at the origin looking along +Z.
#include "engine/core/component.h"

namespace sortie {

class AudioListener final : public Behaviour {
public:
    static constexpr const char* kTypeName = "AudioListener";

    // Global output gain of every world, 0..1 (clamped); 1 at start.
    static float volume();
    static void SetVolume(float volume);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sortie
