// soundgen OUTDIR: writes OUTDIR/footsteps/<surface>_<take>.wav for every surface and
// OUTDIR/vehicles/rotor_loop.wav, OUTDIR/weapons/<name>.wav for every weapon sound,
// OUTDIR/pickups/<name>.wav for every pick-up sound and OUTDIR/voices/<name>.wav for every
// enemy phrase.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/soundgen/pickup_sounds.h"
#include "tools/soundgen/rotor.h"
#include "tools/soundgen/synth.h"
#include "tools/soundgen/voice_phrases.h"
#include "tools/soundgen/weapon_sounds.h"
#include "tools/soundgen/wav_writer.h"

namespace {

// Wraps WriteWav so that a failed file is named on stderr, and passes the result on for main to
// stop at the first failure.
bool Write(const std::filesystem::path& file, const std::vector<float>& samples) {
    if (sortie::soundgen::WriteWav(file.string(), samples, sortie::soundgen::kSampleRate)) return true;
    std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace sortie::soundgen;
    // The exit status tells a calling build step what went wrong: 2 for wrong arguments, 1 for a
    // file that could not be written, 0 when the whole set is out. Files written before a failure
    // stay on disk.
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR\n");
        return 2;
    }
    constexpr int kTakes = 4;  // variations per surface
    std::filesystem::path dir = std::filesystem::path(argv[1]) / "footsteps";
    // Passing ec picks the overload of create_directories that reports errors instead of throwing.
    // Its value is not examined: a directory that could not be made shows up as a failure of the
    // first Write into it.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& s : Surfaces()) {
        // The take number goes into both the file name and the random seed, so concrete gives
        // concrete_0.wav to concrete_3.wav, the same samples on each run.
        for (int take = 0; take < kTakes; ++take) {
            const std::string name = std::string(s.name) + "_" + std::to_string(take) + ".wav";
            if (!Write(dir / name, Footstep(s.surface, take))) return 1;
        }
    }
    const std::filesystem::path vehicles = std::filesystem::path(argv[1]) / "vehicles";
    std::filesystem::create_directories(vehicles, ec);
    if (!Write(vehicles / "rotor_loop.wav", RotorLoop())) return 1;
    const std::filesystem::path weapons = std::filesystem::path(argv[1]) / "weapons";
    std::filesystem::create_directories(weapons, ec);
    // The whole list is synthesised before its first file is written, and the returned vector
    // lives until the loop ends.
    for (const WeaponSound& sound : WeaponSounds())
        if (!Write(weapons / (sound.name + ".wav"), sound.samples)) return 1;
    const std::filesystem::path pickups = std::filesystem::path(argv[1]) / "pickups";
    std::filesystem::create_directories(pickups, ec);
    for (const PickUpSound& sound : PickUpSounds())
        if (!Write(pickups / (sound.name + ".wav"), sound.samples)) return 1;
    const std::filesystem::path voices = std::filesystem::path(argv[1]) / "voices";
    std::filesystem::create_directories(voices, ec);
    for (const VoicePhrase& phrase : VoicePhrases())
        if (!Write(voices / (phrase.name + ".wav"), phrase.samples)) return 1;
    return 0;
}
