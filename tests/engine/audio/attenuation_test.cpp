/*
 * Checks how distance turns into loudness and how a source offset becomes an OpenAL position. The
 * first test feeds a table of distances to the rolloff curves alone; the second goes through
 * Spatialize, which mixes a curve's gain with full gain according to the blend and scales the
 * position to match.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/attenuation.h"

namespace sortie {
namespace {

TEST(AudioRolloff, GainAtDistances) {
    struct Case {
        AudioRolloffMode mode;
        float distance, min, max, gain;
    };
    // Logarithmic gain is min / distance, with distance held between min and max: 1 / 2 = 0.5, and
    // 1000 is held at 100, so 10 / 100 = 0.1. Linear falls from 1 at min to 0 at max: (110 - 60) /
    // 100 = 0.5.
    const Case cases[] = {
        {AudioRolloffMode::Logarithmic, 0.5f, 1, 500, 1},
        {AudioRolloffMode::Logarithmic, 2, 1, 500, 0.5f},
        {AudioRolloffMode::Logarithmic, 1000, 10, 100, 0.1f},  // constant beyond max
        {AudioRolloffMode::Linear, 10, 10, 110, 1},
        {AudioRolloffMode::Linear, 60, 10, 110, 0.5f},
        {AudioRolloffMode::Linear, 200, 10, 110, 0},
        {AudioRolloffMode::Linear, 5, 10, 5, 1},  // max below min counts as min
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RolloffGain(c.mode, c.distance, c.min, c.max), c.gain, 1e-5f)
            << int(c.mode) << " at " << c.distance;
    }
    // A zero minimum distance must not divide by zero.
    const float g = RolloffGain(AudioRolloffMode::Logarithmic, 3, 0, 0);
    EXPECT_TRUE(std::isfinite(g));
    EXPECT_LE(g, 1.0f);
}

TEST(AudioSpatialize, BlendZeroIsCentredAtFullGainBlendOneFollowsTheSource) {
    const Vec3 right10(10, 0, 0);
    const Spatialized flat = Spatialize(right10, 0, AudioRolloffMode::Linear, 1, 11);
    EXPECT_EQ(flat.gain, 1);
    EXPECT_EQ(flat.alPosition, Vec3(0, 0, 0));

    // Linear gain at 10 is (11 - 10) / 10 = 0.1. The position keeps only the direction, at length
    // 1, so distance isn't counted twice.
    const Spatialized full = Spatialize(right10, 1, AudioRolloffMode::Linear, 1, 11);
    EXPECT_NEAR(full.gain, 0.1f, 1e-5f);
    EXPECT_NEAR(full.alPosition.x, 1, 1e-5f);

    const Spatialized half = Spatialize(right10, 0.5f, AudioRolloffMode::Linear, 1, 11);
    // Midway between full gain and the rolloff gain: (1 + 0.1) / 2 = 0.55.
    EXPECT_NEAR(half.gain, 0.55f, 1e-5f);
    EXPECT_GT(half.alPosition.x, 0);
    EXPECT_LT(half.alPosition.x, 1);

    // Ahead of the listener (+z in our frame) is -z for OpenAL.
    const Spatialized ahead = Spatialize(Vec3(0, 0, 5), 1, AudioRolloffMode::Linear, 1, 11);
    EXPECT_NEAR(ahead.alPosition.z, -1, 1e-5f);
}

}  // namespace
}  // namespace sortie
