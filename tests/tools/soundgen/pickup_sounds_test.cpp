// The coin's pick-up chime as written: it loads, peaks at the common level, is short, rings
// high (a chime, not a thud) and ends in silence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_clip.h"

namespace sortie {
namespace {

namespace fs = std::filesystem;

TEST(PickUpSounds, TheCoinChimesBrieflyAndHighAtTheCommonPeak) {
    const fs::path file = fs::path(SOUNDGEN_BUILD_SOUNDS) / "pickups" / "coin.wav";
    auto clip = LoadAudioClip(file.string());
    ASSERT_NE(clip, nullptr) << file;
    ASSERT_FALSE(clip->empty()) << file;
    int peak = 0;
    for (int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_NEAR(peak / 32767.0, 0.8, 0.01) << "one common peak, far from clipping";
    EXPECT_GT(clip->length(), 0.2f);
    EXPECT_LT(clip->length(), 1.0f);
    // Sign changes per second: twice the main frequency for a ringing tone.
    int crossings = 0;
    for (size_t i = 1; i < clip->samples.size(); ++i)
        crossings += (clip->samples[i] < 0) != (clip->samples[i - 1] < 0);
    EXPECT_GT(crossings / clip->length(), 2 * 1500.0f) << "rings above 1.5 kHz";
    EXPECT_LE(std::abs(int(clip->samples.back())), 100) << "no click at the end";
}

}  // namespace
}  // namespace sortie
