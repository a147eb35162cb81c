/*
 * Opens one OpenAL output and owns its device and context. The constructor tries the system device
 * if wanted, then falls back to a loopback device, and stays closed if both fail. With loopback,
 * sound advances only when RenderFrames is called, which leaves the result in a buffer that the
 * next call overwrites. Callers need MakeCurrent to succeed before they issue OpenAL calls,
 * because those act on the current context.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <SDL.h>

#include "engine/core/log.h"

namespace sortie {

AudioDevice::AudioDevice(AudioOutput output, int loopbackFrequency) {
    const bool wantDevice = output == AudioOutput::Device ||
                            (output == AudioOutput::Auto && SDL_WasInit(SDL_INIT_VIDEO) != 0);
    if (wantDevice) {
        device_ = alcOpenDevice(nullptr);
        if (device_) context_ = alcCreateContext(device_, nullptr);
        if (context_) {
            const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
            description_ = name ? name : "sound device";
            ALCint rate = 0;
            alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
            frequency_ = rate;
        } else {
            if (device_) alcCloseDevice(device_);
            device_ = nullptr;
            Log::Warning("No sound device could be opened; sound is mixed but not heard");
        }
    }
    // Reached both when loopback was chosen and when the system device failed; a rate of zero or
    // less becomes 48000.
    if (!context_ && !OpenLoopback(loopbackFrequency > 0 ? loopbackFrequency : 48000))
        Log::Error("No audio output at all (OpenAL has no loopback device); the game is silent");
    if (context_) {
        MakeCurrent();
        alDistanceModel(AL_NONE);  // the audio system computes distance attenuation itself
    }
}

bool AudioDevice::OpenLoopback(int frequency) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    // Extension functions are looked up at run time, and both are needed: one opens the device,
    // the other mixes.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return false;
    device_ = open(nullptr);
    if (!device_) return false;
    // Key and value pairs, ended by 0. Stereo shorts must match the layout of mix_, which the
    // renderer fills directly.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_SHORT_SOFT,
                            ALC_FREQUENCY,
                            frequency,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    context_ = alcCreateContext(device_, attrs);
    if (!context_) {
        alcCloseDevice(device_);
        device_ = nullptr;
        return false;
    }
    loopback_ = true;
    frequency_ = frequency;
    renderSamples_ = reinterpret_cast<void*>(render);
    description_ = "loopback";
    return true;
}

AudioDevice::~AudioDevice() {
    if (context_) {
        // A context must not be current when it is destroyed, and it must go before its device.
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

bool AudioDevice::MakeCurrent() const {
    if (!context_) return false;
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    return true;
}

void AudioDevice::RenderFrames(int frames) {
    if (!loopback_ || !context_ || frames <= 0) {
        mix_.clear();
        return;
    }
    // Two values per stereo frame, so 800 frames need 1600; the renderer writes into this memory
    // without checking its size.
    mix_.assign(size_t(frames) * 2, 0);
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(device_, mix_.data(), frames);
}

}  // namespace sortie
