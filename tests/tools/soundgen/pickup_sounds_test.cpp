// The pick-up sounds as written: each loads, peaks at the common level, is short and ends in
// silence; the coin rings high (a chime, not a thud).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"

namespace sortie {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<AudioClip> Load(const char* name) {
    return LoadAudioClip((fs::path(SOUNDGEN_BUILD_SOUNDS) / "pickups" / (std::string(name) + ".wav")).string());
}

TEST(PickUpSounds, EachIsShortAtTheCommonPeakAndEndsInSilence) {
    for (const char* name : {"coin", "health_kit", "ammo_kit"}) {
        auto clip = Load(name);
        ASSERT_NE(clip, nullptr) << name;
        ASSERT_FALSE(clip->empty()) << name;
        int peak = 0;
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_NEAR(peak / 32767.0, 0.8, 0.01) << name << ": one common peak, far from clipping";
        EXPECT_GT(clip->length(), 0.2f) << name;
        EXPECT_LT(clip->length(), 1.0f) << name;
        EXPECT_LE(std::abs(int(clip->samples.back())), 100) << name << ": no click at the end";
    }
}

TEST(PickUpSounds, TheCoinRingsHigh) {
    auto clip = Load("coin");
    ASSERT_NE(clip, nullptr);
    // Sign changes per second: twice the main frequency for a ringing tone.
    int crossings = 0;
    for (size_t i = 1; i < clip->samples.size(); ++i)
        crossings += (clip->samples[i] < 0) != (clip->samples[i - 1] < 0);
    EXPECT_GT(crossings / clip->length(), 2 * 1500.0f) << "rings above 1.5 kHz";
}

}  // namespace
}  // namespace sortie
