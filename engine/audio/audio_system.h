#pragma once
// AudioSystem: the sound output of one world. It owns the OpenAL device and context, a pool
// of voices (OpenAL sources) that the world's AudioSources play on, and the clips uploaded to
// the device. Each frame, after LateUpdate, it places every playing voice relative to the
// active AudioListener, mixes the frame's audio when the output is the loopback device (so
// playback advances with the frame time), and frees the voices that finished.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/world.h"

namespace sortie {

class AudioSource;
class AudioListener;

struct AudioConfig {
    AudioOutput output = AudioOutput::Auto;
    int loopbackFrequency = 48000;  // Hz, 8000..192000
    int maxVoices = 32;             // sounds at once, 1..256; the oldest gives way beyond
    // Throws std::invalid_argument for a value out of range.
    void Validate() const;
};

// Names one voice; stale once that voice finished or was given to another sound.
struct VoiceHandle {
    int index = -1;
    uint32_t generation = 0;
    bool valid() const { return index >= 0; }
};

class AudioSystem final : public WorldSystem {
public:
    // The configuration every new AudioSystem takes (headless runs and tests pick Loopback
    // before creating worlds).
    static void SetDefaultConfig(const AudioConfig& config);
    static const AudioConfig& defaultConfig();

    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    void AfterLateUpdate(World& world) override;

    const AudioDevice& device() const { return *device_; }
    bool hasOutput() const { return device_->open(); }
    int activeVoices() const;
    int maxVoices() const { return config_.maxVoices; }
    // Loopback: mixes `seconds` of sound at once (AfterLateUpdate mixes the frame time).
    void Render(float seconds);
    const std::vector<int16_t>& lastMix() const { return device_->mix(); }  // stereo frames

    // --- for AudioSource and AudioListener ---
    VoiceHandle Start(AudioSource& owner, const std::shared_ptr<AudioClip>& clip, bool oneShot,
                      float volumeScale, float startSeconds);
    void Stop(VoiceHandle voice);
    void StopAll(const AudioSource& owner);
    void SetPausedAll(const AudioSource& owner, bool paused);
    bool IsPlaying(VoiceHandle voice) const;  // started, not paused, not finished
    bool IsLive(VoiceHandle voice) const;     // still holds its sound (playing or paused)
    float Time(VoiceHandle voice) const;      // seconds into the clip; 0 for a stale handle
    void SetTime(VoiceHandle voice, float seconds);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

private:
    struct Voice {
        unsigned source = 0;  // OpenAL source name
        uint32_t generation = 0;
        bool inUse = false;
        bool oneShot = false;
        float volumeScale = 1;
        uint64_t startedAt = 0;  // start order, for giving way
        Ref<AudioSource> owner;
        std::shared_ptr<AudioClip> clip;
    };
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        unsigned buffer = 0;
    };
    Voice* Find(VoiceHandle v);
    const Voice* Find(VoiceHandle v) const;
    int AcquireVoice();
    void Release(Voice& v);
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    void UpdateListener();
    void Apply(Voice& v);
    void PurgeBuffers();

    AudioConfig config_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::vector<Ref<AudioListener>> listeners_;
    Vec3 listenerPosition_{0, 0, 0};
    Quat listenerRotation_ = QuatIdentity();
    uint64_t starts_ = 0;
    double pendingFrames_ = 0;  // loopback frames owed, fractional part carried over
};

}  // namespace sortie
