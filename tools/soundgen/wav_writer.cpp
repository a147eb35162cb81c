/*
 * Writes a 44-byte header, with sizes computed up front from the sample count, and then the
 * samples. Numbers go out byte by byte, lowest first, so the result does not depend on the host's
 * byte order or on struct padding.
 */
#include "tools/soundgen/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace sortie::soundgen {
namespace {

void Put32(std::ofstream& out, uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                       char((v >> 24) & 0xff)};
    out.write(b, 4);
}
void Put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    out.write(b, 2);
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 4 bytes of "WAVE", 24 of fmt chunk and 8 of data header,
    // plus the samples. 100 samples give 236.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);  // fmt chunk size
    Put16(out, 1);   // PCM
    Put16(out, 1);   // mono
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate * 2));  // bytes per second
    Put16(out, 2);                                      // block align
    Put16(out, 16);                                     // bits per sample
    out.write("data", 4);
    Put32(out, dataBytes);
    // Clamping first keeps the product inside int16_t: 1.0 becomes 32767 and -1.0 becomes -32767.
    for (float s : samples)
        Put16(out, static_cast<uint16_t>(
                       static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return static_cast<bool>(out);
}

}  // namespace sortie::soundgen
