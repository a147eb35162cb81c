/*
 * Builds a WAV file in memory: Wav lays down the RIFF, fmt and data chunks through Put16 and
 * Put32, which store the low byte first on any host, and Pcm16 turns samples into the bytes that
 * Wav takes.
 */
#pragma once
// Writes small WAV files byte by byte for the tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sortie::test {

inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// format 1 = PCM, 3 = IEEE float; `data` holds the sample bytes as stored.
inline std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                                const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
    // header, then the samples.
    Put32(b, 36 + uint32_t(data.size()));
    tag("WAVE");
    tag("fmt ");
    Put32(b, 16);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    // Bytes per second: 48000 Hz, two channels and 16 bits give 192000.
    Put32(b, rate * channels * bits / 8);
    Put16(b, uint16_t(channels * bits / 8));
    Put16(b, bits);
    tag("data");
    Put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    for (int16_t s : samples) Put16(b, uint16_t(s));
    return b;
}

}  // namespace sortie::test
