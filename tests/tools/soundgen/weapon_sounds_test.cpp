// The weapon sounds as written: each loads, peaks at the common level without clipping, lasts
// under a second unless it loops, and a loop wraps without a jump; the synthesiser writes the
// same bytes every time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_clip.h"

namespace sortie {
namespace {

namespace fs = std::filesystem;

const fs::path kWeapons = fs::path(SOUNDGEN_BUILD_SOUNDS) / "weapons";

bool isLoop(const std::string& stem) {
    return stem.ends_with("_loop");
}

TEST(WeaponSounds, PeakTogetherAndStayShortUnlessTheyLoop) {
    int sounds = 0;
    for (const auto& entry : fs::directory_iterator(kWeapons)) {
        const std::string stem = entry.path().stem().string();
        auto clip = LoadAudioClip(entry.path().string());
        ASSERT_NE(clip, nullptr) << stem;
        ASSERT_FALSE(clip->empty()) << stem;
        int peak = 0;
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_NEAR(peak / 32767.0, 0.8, 0.01) << stem << ": one common peak, far from clipping";
        if (isLoop(stem)) {
            // Wrapping from the last sample to the first is no bigger a step than the loop's
            // own largest step.
            int largest = 0;
            for (size_t i = 1; i < clip->samples.size(); ++i)
                largest = std::max(largest, std::abs(clip->samples[i] - clip->samples[i - 1]));
            EXPECT_LE(std::abs(clip->samples.front() - clip->samples.back()), largest) << stem;
        } else {
            EXPECT_LT(clip->length(), 1.0f) << stem;
        }
        ++sounds;
    }
    EXPECT_GE(sounds, 31);
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WeaponSounds, SynthesisIsDeterministic) {
    const fs::path dir = fs::temp_directory_path() / ("soundgen_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string command = std::string(SOUNDGEN_EXE) + " " + dir.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* folder : {"weapons", "pickups"})
        for (const auto& entry : fs::directory_iterator(kWeapons.parent_path() / folder))
            EXPECT_EQ(readAll(entry.path()), readAll(dir / folder / entry.path().filename()))
                << entry.path().filename();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sortie
