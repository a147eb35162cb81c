#pragma once
// Game time for one world. Scaled time stops at timeScale 0; unscaled time always advances.
#include <cstdint>

namespace sortie {

struct GameTime {
    // Scaled seconds of this frame; inside a fixed step (FixedUpdate, physics callbacks,
    // fixed-step routines) it reads fixedDeltaTime. The frame's advance never exceeds what the
    // physics runs in one frame (WorldConfig::maxFixedStepsPerFrame steps), so game time and
    // physics time stay within one step of each other.
    float deltaTime = 0;
    float unscaledDeltaTime = 0;           // real seconds of this frame
    float fixedDeltaTime = 0.02f;          // seconds of scaled time per physics step (> 0)
    float timeScale = 1;                   // >= 0
    float maximumDeltaTime = 1.0f / 3.0f;  // real seconds: a longer frame counts as this long
    double time = 0;  // scaled seconds since start (fixed time inside FixedUpdate)
    double unscaledTime = 0;
    double fixedTime = 0;  // scaled seconds of physics simulated, in (time - fixedDeltaTime, time]
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;  // physics steps begun since start
    bool inFixedStep = false;

    // The frame time a component should use (deltaTime, which reads the fixed step inside one).
    float delta() const { return deltaTime; }

    // The time of the current world (see World::Current).
    static GameTime& Current();
};

}  // namespace sortie
