// weapongen: writes the weapon models, their projectiles, the casing and the pick-up items.
//   weapongen <output directory>
// Writes <dir>/<stem>.gltf (+ <stem>.bin) for every model of the catalogue.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/humangen/gltf_model.h"
#include "tools/weapongen/pickup_catalogue.h"
#include "tools/weapongen/weapon_catalogue.h"
#include "tools/weapongen/weapon_gltf.h"

int main(int argc, char** argv) {
    using namespace sortie::weapongen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: weapongen <output directory>\n");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (const auto& models : {buildWeaponModels(), buildPickUpModels()})
            for (const WeaponModel& model : models)
                sortie::humangen::writeGltf(buildWeaponGltf(model), (dir / (model.file + ".gltf")).string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "weapongen: %s\n", e.what());
        return 1;
    }
    return 0;
}
