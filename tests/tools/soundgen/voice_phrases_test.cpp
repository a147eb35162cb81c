// The enemies' phrases as written: five files that load, peak at the common level, last as
// long as a short call (a fraction of a second to about a second), and differ from each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/audio/audio_clip.h"

namespace sortie {
namespace {

namespace fs = std::filesystem;

TEST(VoicePhrases, FiveDistinctShortCallsAtTheCommonPeak) {
    const fs::path voices = fs::path(SOUNDGEN_BUILD_SOUNDS) / "voices";
    std::set<size_t> lengths;
    for (int i = 1; i <= 5; ++i) {
        const fs::path file = voices / ("enemy_phrase" + std::to_string(i) + ".wav");
        auto clip = LoadAudioClip(file.string());
        ASSERT_NE(clip, nullptr) << file;
        ASSERT_FALSE(clip->empty()) << file;
        int peak = 0;
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_NEAR(peak / 32767.0, 0.8, 0.01) << file;
        EXPECT_GT(clip->length(), 0.2f) << file;
        EXPECT_LT(clip->length(), 1.2f) << file;
        lengths.insert(clip->samples.size());
    }
    EXPECT_EQ(lengths.size(), 5u) << "each phrase is its own call";
}

}  // namespace
}  // namespace sortie
