#pragma once
// The helicopter's engine loop: the blades' beat over the turbine's whine, a seamless loop at
// pitch 1 (the game lowers the pitch with the engine force, so it is voiced high).
#include <vector>

namespace sortie::soundgen {

inline constexpr float kRotorLoopSeconds = 2.0f;

// One loop, peak-normalised to 0.7; its end joins its start without a click.
std::vector<float> RotorLoop();

}  // namespace sortie::soundgen
