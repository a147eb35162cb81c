/*
 * Turns raw 64-bit engine output into ranged integers, floats and points. The point methods draw
 * candidates until one fits, so a call may advance the engine by a varying amount.
 */
#include "engine/core/random.h"

#include <cmath>

namespace sortie {

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(int64_t(maxExclusive) - int64_t(min));
    // Rejection sampling keeps the draw unbiased.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // With span 6 the limit is a multiple of 6, so below it each remainder from 0 to 5 is equally
    // likely.
    uint64_t r;
    do r = engine_();
    while (r >= limit);
    // Summed in 64 bits, since the span from INT_MIN to INT_MAX does not fit an int.
    return static_cast<int>(int64_t(min) + int64_t(r % span));
}

float Random::Range(float min, float max) {
    // 24 random bits give every float step in [0, 1] with both ends reachable.
    const float u = static_cast<float>(engine_() >> 40) / float((1u << 24) - 1);
    return min + (max - min) * u;
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        Vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        Vec3 p = InsideUnitSphere();
        const float len = glm::length(p);
        // Dividing by a length near zero would lose the direction or give NaN.
        if (len > 1e-3f) return p / len;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace sortie
