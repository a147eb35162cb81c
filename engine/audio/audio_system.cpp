/*
 * Plays the sounds of one world through a limited pool of OpenAL sources, called voices. Start
 * uploads the clip if needed, takes a voice and returns a handle made of an index and a
 * generation, which stops matching once the voice is released. After each late update the system
 * refreshes the listener and the voices, mixes loopback audio, then frees finished voices and
 * unused buffers. OpenAL work needs the device's context to be current, so entry points call
 * MakeCurrent first.
 */
#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/attenuation.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace sortie {
namespace {

AudioConfig& DefaultConfig() {
    static AudioConfig config;
    return config;
}

ALint SourceState(unsigned source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

void AudioConfig::Validate() const {
    if (loopbackFrequency < 8000 || loopbackFrequency > 192000)
        throw std::invalid_argument("AudioConfig: loopbackFrequency must be 8000..192000 Hz");
    if (maxVoices < 1 || maxVoices > 256)
        throw std::invalid_argument("AudioConfig: maxVoices must be 1..256");
}

void AudioSystem::SetDefaultConfig(const AudioConfig& config) {
    // Validation throws before the assignment, so a bad config leaves the old default in place.
    // Systems already built keep their own copy.
    config.Validate();
    DefaultConfig() = config;
}

const AudioConfig& AudioSystem::defaultConfig() {
    return DefaultConfig();
}

AudioSystem::AudioSystem(World&)
    : config_(DefaultConfig()),
      device_(std::make_unique<AudioDevice>(config_.output, config_.loopbackFrequency)) {}

AudioSystem::~AudioSystem() {
    if (device_->MakeCurrent()) {
        // Sources go before buffers, because OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (auto& v : voices_) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    }
}

int AudioSystem::activeVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.inUse; }));
}

AudioSystem::Voice* AudioSystem::Find(VoiceHandle h) {
    if (h.index < 0 || h.index >= int(voices_.size())) return nullptr;
    Voice& v = voices_[h.index];
    // A slot is reused with a higher generation, so an old handle to slot 3 cannot stop or seek
    // the sound that plays there now.
    return v.inUse && v.generation == h.generation ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceHandle h) const {
    return const_cast<AudioSystem*>(this)->Find(h);
}

// Looks for a free voice, then creates one while under the limit, and finally takes a busy one.
// Gives -1 only if no voice exists and none can be created.
int AudioSystem::AcquireVoice() {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].inUse) return int(i);
    if (int(voices_.size()) < config_.maxVoices) {
        Voice v;
        // Clears any earlier error, so that the check below reports on alGenSources alone.
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() == AL_NO_ERROR) {
            voices_.push_back(std::move(v));
            return int(voices_.size()) - 1;
        }
    }
    if (voices_.empty()) return -1;
    // Every voice is busy: the oldest one-shot gives way, else the oldest sound.
    int victim = -1;
    // The first pass considers one-shots only, the second any voice. With a looping clip started
    // 1st and one-shots started 5th and 8th, the 5th is cut although the loop is older.
    for (int pass = 0; pass < 2 && victim < 0; ++pass)
        for (size_t i = 0; i < voices_.size(); ++i)
            if ((pass == 1 || voices_[i].oneShot) &&
                (victim < 0 || voices_[i].startedAt < voices_[victim].startedAt))
                victim = int(i);
    Log::WarningOnce("audio voice limit", "More than " + std::to_string(config_.maxVoices) +
                                              " sounds at once: the oldest are cut short");
    Release(voices_[victim]);
    return victim;
}

// Stops the source before detaching its buffer, as OpenAL rejects that change while it plays.
// Dropping the clip reference lets PurgeBuffers free the upload, and the new generation
// invalidates handles still held by sources.
void AudioSystem::Release(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.inUse = false;
    v.owner.reset();
    v.clip.reset();
    ++v.generation;
}

unsigned AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        // The map is keyed by address, which a new clip can inherit from a freed one; comparing
        // the locked pointer proves that the upload belongs to this clip.
        if (it->second.clip.lock() == clip) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer);  // a new clip at a freed clip's address
        buffers_.erase(it);
    }
    Buffer b;
    b.clip = clip;
    alGetError();
    alGenBuffers(1, &b.buffer);
    alBufferData(b.buffer, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 clip->samples.data(), ALsizei(clip->samples.size() * sizeof(int16_t)),
                 clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
        Log::WarningOnce("audio upload " + clip->name,
                         "Audio clip \"" + clip->name + "\" cannot be played by the device");
        alDeleteBuffers(1, &b.buffer);
        return 0;
    }
    buffers_[clip.get()] = b;
    return b.buffer;
}

VoiceHandle AudioSystem::Start(AudioSource& owner, const std::shared_ptr<AudioClip>& clip,
                               bool oneShot, float volumeScale, float startSeconds) {
    if (!clip || clip->empty() || !device_->MakeCurrent()) return {};
    // The upload comes before AcquireVoice, so a clip the device rejects does not cut short a
    // sound that is playing.
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return {};
    const int index = AcquireVoice();
    if (index < 0) return {};
    Voice& v = voices_[index];
    v.inUse = true;
    v.oneShot = oneShot;
    v.volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    v.startedAt = ++starts_;
    v.owner = Ref<AudioSource>(&owner);
    v.clip = clip;
    alSourcei(v.source, AL_BUFFER, ALint(buffer));
    // Positions are given in the listener's frame, so OpenAL's own listener needs no position or
    // orientation here.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Listener, gain and position are set before playback starts; otherwise the voice would begin
    // with the settings of its previous sound.
    UpdateListener();
    Apply(v);
    // A start at or past the end is ignored, and the clip plays from the beginning.
    if (startSeconds > 0 && startSeconds < clip->length())
        alSourcef(v.source, AL_SEC_OFFSET, startSeconds);
    alSourcePlay(v.source);
    return {index, v.generation};
}

void AudioSystem::Stop(VoiceHandle h) {
    if (Voice* v = Find(h); v && device_->MakeCurrent()) Release(*v);
}

void AudioSystem::StopAll(const AudioSource& owner) {
    if (!device_->MakeCurrent()) return;
    for (auto& v : voices_)
        if (v.inUse && v.owner.get() == &owner) Release(v);
}

void AudioSystem::SetPausedAll(const AudioSource& owner, bool paused) {
    if (!device_->MakeCurrent()) return;
    for (auto& v : voices_) {
        if (!v.inUse || v.owner.get() != &owner) continue;
        const ALint state = SourceState(v.source);
        // The state checks matter because alSourcePlay restarts a source that is already playing
        // and replays a stopped one; only paused voices may be resumed.
        if (paused && state == AL_PLAYING)
            alSourcePause(v.source);
        else if (!paused && state == AL_PAUSED)
            alSourcePlay(v.source);
    }
}

bool AudioSystem::IsPlaying(VoiceHandle h) const {
    const Voice* v = Find(h);
    return v && device_->MakeCurrent() && SourceState(v->source) == AL_PLAYING;
}

bool AudioSystem::IsLive(VoiceHandle h) const {
    return Find(h) != nullptr;
}

float AudioSystem::Time(VoiceHandle h) const {
    const Voice* v = Find(h);
    if (!v || !device_->MakeCurrent()) return 0;
    ALfloat seconds = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSystem::SetTime(VoiceHandle h, float seconds) {
    Voice* v = Find(h);
    if (!v || !device_->MakeCurrent() || !std::isfinite(seconds)) return;
    alSourcef(v->source, AL_SEC_OFFSET, std::clamp(seconds, 0.0f, v->clip->length()));
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing first prevents duplicates and moves a re-enabled listener to the end, behind those
    // already registered.
    RemoveListener(listener);
    listeners_.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase_if(listeners_,
                  [&](const Ref<AudioListener>& l) { return !l || l.get() == &listener; });
}

void AudioSystem::UpdateListener() {
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    AudioListener* active = nullptr;
    int enabled = 0;
    for (const auto& l : listeners_)
        if (l->isActiveAndEnabled()) {
            // Registration order decides: the first enabled listener wins, and the rest are
            // counted only for the warning.
            if (!active) active = l.get();
            ++enabled;
        }
    if (enabled > 1)
        Log::WarningOnce("audio listeners", "There are " + std::to_string(enabled) +
                                                " audio listeners; only the first is heard from");
    if (active) {
        listenerPosition_ = active->transform().position();
        listenerRotation_ = active->transform().rotation();
    } else {
        listenerPosition_ = Vec3(0);
        listenerRotation_ = QuatIdentity();
    }
    alListenerf(AL_GAIN, AudioListener::volume());
}

void AudioSystem::Apply(Voice& v) {
    AudioSource* s = v.owner.get();
    if (!s) return;
    // Subtracts the listener's position, then undoes its rotation. For a listener facing +X, a
    // source 5 m away along +X becomes (0, 0, 5), straight ahead.
    const Vec3 local =
        glm::inverse(listenerRotation_) * (s->transform().position() - listenerPosition_);
    const Spatialized sp =
        Spatialize(local, s->spatialBlend, s->rolloffMode, s->minDistance, s->maxDistance);
    const float volume = std::isfinite(s->volume) ? std::clamp(s->volume, 0.0f, 1.0f) : 0.0f;
    const float gain = s->mute ? 0.0f : volume * v.volumeScale * sp.gain;
    const float pitch = std::isfinite(s->pitch) ? std::clamp(s->pitch, 0.01f, 10.0f) : 1.0f;
    alSourcef(v.source, AL_GAIN, gain);
    alSourcef(v.source, AL_PITCH, pitch);
    // One-shots ignore the loop setting, or they would never stop and give back their voice.
    alSourcei(v.source, AL_LOOPING, !v.oneShot && s->loop ? AL_TRUE : AL_FALSE);
    alSource3f(v.source, AL_POSITION, sp.alPosition.x, sp.alPosition.y, sp.alPosition.z);
}

void AudioSystem::Render(float seconds) {
    if (!device_->loopback() || !device_->MakeCurrent() || !(seconds > 0)) return;
    // Carries the fraction of a frame over to the next call. At 44100 Hz, 1/64 s is 689.0625
    // frames: 689 are mixed and 0.0625 is kept, so the 16th call mixes 690 and no time is lost.
    pendingFrames_ += double(seconds) * device_->frequency();
    const int frames = int(pendingFrames_);
    pendingFrames_ -= frames;
    device_->RenderFrames(frames);
}

// Deletes uploads whose clip no longer exists. The map holds clips weakly, so an upload does not
// keep its clip alive.
void AudioSystem::PurgeBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSystem::AfterLateUpdate(World& world) {
    if (!device_->MakeCurrent()) return;
    UpdateListener();
    for (auto& v : voices_) {
        if (!v.inUse) continue;
        if (!v.owner)
            Release(v);  // its source was destroyed
        else
            Apply(v);
    }
    // Uses unscaled time, so slowing the game does not slow the loopback mix.
    Render(world.time().unscaledDeltaTime);
    // Comes after rendering, so a sound that ended in this frame's mix is released at once. Paused
    // voices are not in the stopped state and keep their place.
    for (auto& v : voices_)
        if (v.inUse && SourceState(v.source) == AL_STOPPED) Release(v);
    // Runs last because the releases above may have dropped the final reference to a clip, and its
    // buffer is detached by then.
    PurgeBuffers();
}

}  // namespace sortie
