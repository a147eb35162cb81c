/*
 * Checks that WAV and Ogg Vorbis bytes end up as 16-bit mono or stereo clips, and that unusable
 * input gives an empty clip with a warning instead of a null pointer. The sound data is built in
 * memory by the writer helpers and passed to the decoder, while one test goes through a temporary
 * file to cover loading by path. A LogCapture is opened before the call it watches, so its counts
 * belong to that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "ogg_writer.h"
#include "wav_writer.h"

namespace sortie::test {
namespace {

TEST(AudioClipWav, Pcm16MonoKeepsItsSamples) {
    // Includes both ends of the 16-bit range, so any scaling or clamping on the way through would
    // show.
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5};
    const auto bytes = Wav(1, 1, 22050, 16, Pcm16(samples));
    auto clip = DecodeAudioClip(bytes.data(), bytes.size(), "beep");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_EQ(clip->samples, samples);
    EXPECT_EQ(clip->frames(), 6);
    EXPECT_FLOAT_EQ(clip->length(), 6.0f / 22050.0f);
}

TEST(AudioClipWav, OtherSampleFormatsBecome16Bit) {
    struct Case {
        const char* what;
        uint16_t format, channels, bits;
        std::vector<uint8_t> data;
        int frames, channelsOut;
        // Zero means the value isn't compared, as in the four-channel case, where only the layout
        // is checked.
        int16_t first;  // first sample after conversion
    };
    std::vector<uint8_t> floats(8);
    const float f[2] = {0.5f, -0.5f};
    std::memcpy(floats.data(), f, 8);
    // Unsigned 8-bit is centred on 128, so 255 becomes (255 - 128) * 256 = 32512. Float 0.5
    // becomes about half of 32768, and the tolerance of 2 allows for either scale or rounding.
    // Eight samples in four channels are 2 frames, which come out as stereo.
    const Case cases[] = {
        {"8-bit stereo", 1, 2, 8, {255, 0, 128, 128}, 2, 2, 32512},
        {"float mono", 3, 1, 32, floats, 2, 1, 16384},
        {"16-bit four channels", 1, 4, 16, Pcm16({100, 100, 100, 100, 0, 0, 0, 0}), 2, 2, 0},
    };
    for (const Case& c : cases) {
        const auto bytes = Wav(c.format, c.channels, 8000, c.bits, c.data);
        LogCapture log;
        auto clip = DecodeAudioClip(bytes.data(), bytes.size(), c.what);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << c.what;
        EXPECT_EQ(clip->channels, c.channelsOut) << c.what;
        EXPECT_EQ(clip->frames(), c.frames) << c.what;
        // Fatal, because the next check reads samples[0].
        ASSERT_FALSE(clip->empty()) << c.what;
        if (c.first) {
            EXPECT_NEAR(clip->samples[0], c.first, 2) << c.what;
        }
    }
}

TEST(AudioClipOgg, VorbisStreamsDecodeWithTheirRateAndChannels) {
    struct Case {
        int channels;
        uint32_t rate;
        int packets;
    };
    for (const Case c : {Case{1, 22050, 9}, Case{2, 44100, 5}}) {
        const auto bytes = SilentOgg(c.channels, c.rate, c.packets);
        LogCapture log;
        auto clip = DecodeAudioClip(bytes.data(), bytes.size(), "quiet.ogg");
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->frequency, int(c.rate));
        // A Vorbis decoder overlaps each block with the one before, so the first packet yields no
        // samples: 9 packets give 8 * 128 = 1024 frames, and 5 give 512.
        EXPECT_EQ(clip->frames(), (c.packets - 1) * 128);
        EXPECT_TRUE(std::all_of(clip->samples.begin(), clip->samples.end(),
                                [](int16_t s) { return s == 0; }));
    }
}

TEST(AudioClipLoad, BadFilesGiveASilentClipAndAWarning) {
    const auto good = Wav(1, 1, 8000, 16, Pcm16({1, 2, 3, 4}));
    // Thirty bytes end inside the format chunk, before any sample data.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 30);
    std::vector<uint8_t> badFormat = good;
    badFormat[20] = 0x77;  // format tag nobody knows
    const std::vector<uint8_t> notSound = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0};
    // Starts with the real Ogg page marker, so it can be recognised as Ogg and must then fail in
    // decoding.
    std::vector<uint8_t> corruptOgg = {'O', 'g', 'g', 'S', 0, 2};
    corruptOgg.resize(200, 0x5a);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"truncated.wav", truncated},
        {"badformat.wav", badFormat},
        {"image.gif", notSound},
        {"corrupt.ogg", corruptOgg},
        {"empty.wav", {}},
    };
    for (const auto& [name, bytes] : cases) {
        LogCapture log;
        auto clip = DecodeAudioClip(bytes.data(), bytes.size(), name);
        ASSERT_TRUE(clip) << name;
        EXPECT_TRUE(clip->empty()) << name;
        EXPECT_EQ(log.Count(LogLevel::Warning, name), 1) << name;
    }
}

TEST(AudioClipLoad, FromAFileByPathWithItsName) {
    const std::string path = ::testing::TempDir() + "/shot_test.wav";
    const auto bytes = Wav(1, 2, 44100, 16, Pcm16({1, -1, 2, -2}));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the clip is loaded.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto clip = LoadAudioClip(path);
    EXPECT_EQ(clip->name, "shot_test");
    EXPECT_EQ(clip->assetPath, path);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frames(), 2);
    std::remove(path.c_str());

    LogCapture log;
    auto missing = LoadAudioClip(::testing::TempDir() + "/no_such_sound.ogg");
    EXPECT_TRUE(missing->empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "no_such_sound"), 1);
}

TEST(AudioClipCreate, RejectsChannelCountsItCannotPlay) {
    LogCapture log;
    // Twelve samples make two whole frames of six, which leaves the channel count as the only
    // reason to refuse.
    auto clip = AudioClip::Create("six", 6, 44100, std::vector<int16_t>(12));
    EXPECT_TRUE(clip->empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "six"), 1);
    auto odd = AudioClip::Create("odd", 2, 44100, std::vector<int16_t>(5));
    EXPECT_EQ(odd->frames(), 2) << "a trailing half frame is dropped";
}

}  // namespace
}  // namespace sortie::test
