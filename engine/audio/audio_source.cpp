/*
 * Gives a scene object its playback controls by passing requests to the world's audio system. The
 * source remembers a voice handle for its main clip only; one-shots are found through their owner
 * when the source stops or pauses. A handle may outlive its voice, so the audio system is asked
 * about it each time. Disabling or destroying the source stops all its sounds.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sortie {

AudioSystem* AudioSource::Audio() const {
    return world().FindSystem<AudioSystem>();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::WarningOnce("audio disabled play " + std::to_string(instanceId()),
                         "Cannot play a disabled audio source", this);
        return;
    }
    AudioSystem& audio = world().System<AudioSystem>();
    // Ends only the previous main clip; one-shots of this source play on.
    audio.Stop(voice_);
    paused_ = false;
    voice_ = audio.Start(*this, clip, false, 1, startTime_);
    // The start time is used once, so the next Play begins at 0 unless SetTime is called again.
    startTime_ = 0;
}

void AudioSource::Stop() {
    if (AudioSystem* audio = Audio()) audio->StopAll(*this);
    voice_ = {};
    paused_ = false;
    startTime_ = 0;
}

void AudioSource::Pause() {
    if (AudioSystem* audio = Audio()) audio->SetPausedAll(*this, true);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    if (AudioSystem* audio = Audio()) audio->SetPausedAll(*this, false);
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& sound, float volumeScale) {
    if (!sound) {
        Log::WarningOnce("audio one-shot null", "PlayOneShot was called without a clip", this);
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::WarningOnce("audio disabled play " + std::to_string(instanceId()),
                         "Cannot play a disabled audio source", this);
        return;
    }
    // The handle is dropped, so one-shots cannot be seeked and do not count in isPlaying.
    world().System<AudioSystem>().Start(*this, sound, true, volumeScale, 0);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* audio = Audio();
    return audio && audio->IsPlaying(voice_);
}

float AudioSource::time() const {
    const AudioSystem* audio = Audio();
    // A paused clip is still live and reports its real position; without a voice, the pending
    // start time is returned.
    if (audio && audio->IsLive(voice_)) return audio->Time(voice_);
    return startTime_;
}

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    AudioSystem* audio = Audio();
    if (audio && audio->IsLive(voice_))
        audio->SetTime(voice_, seconds);
    else
        startTime_ = seconds;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace sortie
