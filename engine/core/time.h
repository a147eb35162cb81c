#pragma once
// Game time for one world. Scaled time stops at timeScale 0; unscaled time always advances.
#include <cstdint>

namespace sortie {

struct GameTime {
    float deltaTime = 0;           // scaled seconds of this frame (fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;   // real seconds of this frame
    float fixedDeltaTime = 0.02f;  // seconds of scaled time per physics step (> 0)
    float timeScale = 1;           // >= 0
    float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the physics catches up on
    double time = 0;  // scaled seconds since start (fixed time inside FixedUpdate)
    double unscaledTime = 0;
    double fixedTime = 0;  // scaled seconds of physics simulated
    int64_t frameCount = 0;
    bool inFixedStep = false;

    // The frame time a component should use: the fixed step during FixedUpdate.
    float delta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }

    // The time of the current world (see World::Current).
    static GameTime& Current();
};

}  // namespace sortie
