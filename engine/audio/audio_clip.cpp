/*
 * Turns WAV or OGG bytes into clips of interleaved 16-bit samples with one or two channels.
 * LoadAudioClip reads the file and hands the bytes to DecodeAudioClip, which picks a decoder by
 * signature; both decoders finish in AudioClip::Create, which checks the format. A failure on the
 * way yields an empty clip and a warning instead of null, so callers can use the result without a
 * check.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/core/log.h"

namespace sortie {
namespace {

std::shared_ptr<AudioClip> Silent(const std::string& name, const std::string& why) {
    Log::Warning("Audio clip \"" + name + "\" " + why + "; it plays as silence");
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    return clip;
}

std::shared_ptr<AudioClip> DecodeWav(const uint8_t* data, size_t size, const std::string& name) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return Silent(name, std::string("cannot be read: ") + SDL_GetError());
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close the stream itself, on failure too, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length))
        return Silent(name, std::string("is not a readable WAV file: ") + SDL_GetError());
    const Uint8 channels = wav.channels <= 1 ? 1 : 2;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, channels,
                          wav.freq) < 0) {
        SDL_FreeWAV(buffer);
        return Silent(name, std::string("has an unsupported sample format: ") + SDL_GetError());
    }
    // SDL converts in place and may need more room on the way than the input takes, so the buffer
    // is len_mult times as large.
    std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult));
    if (length > 0) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        return Silent(name, std::string("cannot be converted: ") + SDL_GetError());
    // SDL_ConvertAudio sets len_cvt; when no conversion was needed, the input length still holds.
    const size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
    // The division drops an odd trailing byte, and the copy below uses the rounded size.
    std::vector<int16_t> samples(bytes / sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    return AudioClip::Create(name, channels, wav.freq, std::move(samples));
}

std::shared_ptr<AudioClip> DecodeOgg(const uint8_t* data, size_t size, const std::string& name) {
    int channels = 0, rate = 0;
    short* output = nullptr;
    const int frames =
        stb_vorbis_decode_memory(data, static_cast<int>(size), &channels, &rate, &output);
    if (frames < 0 || !output || channels <= 0 || rate <= 0) {
        // The decoder allocates its output with malloc, so free must release it; a null pointer is
        // fine here.
        std::free(output);
        return Silent(name, "is not a readable OGG Vorbis file");
    }
    std::vector<int16_t> samples;
    if (channels <= 2) {
        samples.assign(output, output + size_t(frames) * size_t(channels));
    } else {  // keep the front pair of a multichannel stream
        samples.resize(size_t(frames) * 2);
        for (int f = 0; f < frames; ++f) {
            // With 6 channels, frame 2 copies values 12 and 13 into slots 4 and 5; the other four
            // are dropped.
            samples[2 * f] = output[size_t(f) * channels];
            samples[2 * f + 1] = output[size_t(f) * channels + 1];
        }
    }
    std::free(output);
    return AudioClip::Create(name, channels <= 1 ? 1 : 2, rate, std::move(samples));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // A rejected clip keeps the default channel count and rate, so frames() and length() never
    // divide by zero on it.
    if ((channels != 1 && channels != 2) || frequency <= 0) {
        Log::Warning("Audio clip \"" + clip->name +
                     "\" needs 1 or 2 channels and a positive "
                     "frequency; it plays as silence");
        return clip;
    }
    clip->channels = channels;
    clip->frequency = frequency;
    // Five stereo values become four, because half a frame would break the interleaving.
    samples.resize(samples.size() - samples.size() % size_t(channels));  // whole frames only
    clip->samples = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> DecodeAudioClip(const uint8_t* data, size_t size,
                                           const std::string& name) {
    // The length check also guarantees the four bytes that each signature comparison below reads.
    if (!data || size < 12) return Silent(name, "is empty or too short");
    if (std::memcmp(data, "RIFF", 4) == 0 || std::memcmp(data, "RIFX", 4) == 0)
        return DecodeWav(data, size, name);
    if (std::memcmp(data, "OggS", 4) == 0) return DecodeOgg(data, size, name);
    return Silent(name, "is neither a WAV nor an OGG file");
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Silent(path, "cannot be opened");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    auto clip = DecodeAudioClip(bytes.data(), bytes.size(), path);
    // The full path served as the name while decoding, so that warnings identify the file; now
    // "sounds/hit.wav" becomes "hit".
    clip->name = std::filesystem::path(path).stem().string();
    clip->assetPath = path;
    return clip;
}

}  // namespace sortie
