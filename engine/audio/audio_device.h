#pragma once
// AudioDevice: one OpenAL device and context. Either the system's sound output, or a loopback
// device that mixes only when asked (RenderFrames), for headless runs and tests: playback then
// advances exactly with the frames rendered.
#include <cstdint>
#include <string>
#include <vector>

#include <AL/alc.h>

namespace sortie {

enum class AudioOutput {
    Auto,      // the system's sound device when a window is up (SDL video runs), else the
               // loopback device: headless runs and tests are silent and deterministic
    Device,    // the system's sound device; the loopback device, with a warning, if none opens
    Loopback,  // no sound is heard; mixing follows the frames (headless runs, tests)
};

class AudioDevice {
public:
    // Opens the output; on total failure (no device, no loopback) it stays closed and logs an
    // error once: the audio then does nothing, and nothing fails.
    AudioDevice(AudioOutput output, int loopbackFrequency);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool open() const { return context_ != nullptr; }
    bool loopback() const { return loopback_; }
    int frequency() const { return frequency_; }
    // Makes this device's context the current OpenAL context (cheap when it already is).
    bool MakeCurrent() const;
    // Loopback only: mixes `frames` stereo frames into mix() (16-bit, interleaved).
    void RenderFrames(int frames);
    const std::vector<int16_t>& mix() const { return mix_; }
    const std::string& description() const { return description_; }

private:
    bool OpenLoopback(int frequency);
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    int frequency_ = 0;
    std::vector<int16_t> mix_;
    std::string description_;
    void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
};

}  // namespace sortie
