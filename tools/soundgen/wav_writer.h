#pragma once
// Writes 16-bit PCM mono WAV files.
#include <string>
#include <vector>

namespace sortie::soundgen {

// Samples in -1..1 (clipped); false when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

}  // namespace sortie::soundgen
