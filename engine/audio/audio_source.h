#pragma once
// AudioSource: plays clips from its object's position. One clip at a time through Play
// (restart, stop, pause, loop), plus any number of overlapping PlayOneShot sounds. The fields
// are read every frame, so changing the volume of a playing source takes effect at once.
#include <memory>

#include "engine/audio/attenuation.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace sortie {

class AudioSource final : public Behaviour {
public:
    static constexpr const char* kTypeName = "AudioSource";

    std::shared_ptr<AudioClip> clip;  // what Play plays; shared with other sources
    float volume = 1;                 // 0..1
    float pitch = 1;                  // playback speed, > 0 (1 is the clip's own)
    bool loop = false;
    bool playOnAwake = true;  // Play when the source becomes active and enabled
    bool mute = false;
    float spatialBlend = 0;   // 0 plain 2D .. 1 fully 3D
    float minDistance = 1;    // metres of full volume (3D)
    float maxDistance = 500;  // metres where attenuation stops (3D)
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    template <class V>
    void Visit(V& v) {
        v("clip", clip);
        v("volume", volume);
        v("pitch", pitch);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
        v("mute", mute);
        v("spatialBlend", spatialBlend);
        v("minDistance", minDistance);
        v("maxDistance", maxDistance);
        v("rolloffMode", rolloffMode);
    }

    // Plays `clip` from the start (or from the time set while stopped); restarts if playing.
    void Play();
    // Stops the clip and every one-shot sound of this source.
    void Stop();
    void Pause();    // the clip and one-shots hold their place
    void UnPause();  // carries on after Pause
    // Plays `sound` once over whatever plays, at volume * volumeScale (>= 0).
    void PlayOneShot(const std::shared_ptr<AudioClip>& sound, float volumeScale = 1);
    // The clip is playing (not paused, not finished); one-shots do not count.
    bool isPlaying() const;
    float time() const;           // seconds into the clip
    void SetTime(float seconds);  // seeks a playing clip, or sets where Play starts

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioSystem* Audio() const;  // null when the world has no audio system (teardown)
    VoiceHandle voice_;
    bool paused_ = false;
    float startTime_ = 0;
};

}  // namespace sortie
