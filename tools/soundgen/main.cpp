// soundgen OUTDIR: writes OUTDIR/footsteps/<surface>_<take>.wav for every surface and
// OUTDIR/vehicles/rotor_loop.wav and OUTDIR/weapons/<name>.wav for every weapon sound.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/soundgen/rotor.h"
#include "tools/soundgen/synth.h"
#include "tools/soundgen/weapon_sounds.h"
#include "tools/soundgen/wav_writer.h"

int main(int argc, char** argv) {
    using namespace sortie::soundgen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR\n");
        return 2;
    }
    constexpr int kTakes = 4;  // variations per surface
    std::filesystem::path dir = std::filesystem::path(argv[1]) / "footsteps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& s : Surfaces()) {
        for (int take = 0; take < kTakes; ++take) {
            std::string file =
                (dir / (std::string(s.name) + "_" + std::to_string(take) + ".wav")).string();
            if (!WriteWav(file, Footstep(s.surface, take), kSampleRate)) {
                std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
                return 1;
            }
        }
    }
    const std::filesystem::path vehicles = std::filesystem::path(argv[1]) / "vehicles";
    std::filesystem::create_directories(vehicles, ec);
    const std::string rotor = (vehicles / "rotor_loop.wav").string();
    if (!WriteWav(rotor, RotorLoop(), kSampleRate)) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", rotor.c_str());
        return 1;
    }
    const std::filesystem::path weapons = std::filesystem::path(argv[1]) / "weapons";
    std::filesystem::create_directories(weapons, ec);
    for (const WeaponSound& sound : WeaponSounds()) {
        const std::string file = (weapons / (sound.name + ".wav")).string();
        if (!WriteWav(file, sound.samples, kSampleRate)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
