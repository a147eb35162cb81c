#pragma once
// Seeded random source. Integer ranges exclude their upper bound; float ranges include both.
#include <cstdint>
#include <random>

#include "engine/math/mathx.h"

namespace sortie {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }

    // Uniform in [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform in [min, max].
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }
    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();
    Vec2 InsideUnitCircle();

    // The random source of the current world (see World::Current).
    static Random& Current();

private:
    std::mt19937_64 engine_;
};

}  // namespace sortie
