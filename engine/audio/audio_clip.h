#pragma once
// AudioClip: a sound held in memory as 16-bit samples, loaded from WAV or OGG (Vorbis).
// Shared by the sources that play it (std::shared_ptr); the audio system uploads it to the
// sound device on first play.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sortie {

class AudioClip {
public:
    static constexpr const char* kAssetType = "AudioClip";

    std::string assetPath;  // the file it came from; empty for a clip made in code
    std::string name;
    int channels = 1;              // 1 (mono) or 2 (stereo)
    int frequency = 44100;         // sample frames per second, > 0
    std::vector<int16_t> samples;  // interleaved, channels * frames values

    int frames() const { return static_cast<int>(samples.size()) / channels; }
    float length() const { return float(frames()) / float(frequency); }  // seconds
    bool empty() const { return samples.empty(); }

    // A clip of `samples` (interleaved); channels 1 or 2 and frequency > 0, else an empty one.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> samples);
};

// Loads a WAV (PCM, float or ADPCM, any rate; more than two channels are mixed to stereo) or
// an OGG Vorbis file, chosen by its first bytes. Never null: a missing or corrupt file gives
// an empty (silent) clip and logs a warning naming the file.
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);
// The same from bytes in memory; `name` is used for the clip and in warnings.
std::shared_ptr<AudioClip> DecodeAudioClip(const uint8_t* data, size_t size,
                                           const std::string& name);

}  // namespace sortie
