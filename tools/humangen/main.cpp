// humangen: writes the generated humanoid and its clips.
//   humangen <output directory>
// Writes <dir>/humanoid.gltf (+ humanoid.bin) in the friendly colours and
// <dir>/humanoid_enemy.gltf (+ humanoid_enemy.bin) in the hostile ones.
// The files use standard glTF axes (right-handed, +X is the model's left); the engine's
// importer mirrors X into the engine's frame (+X right).
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/humangen/clip_library.h"
#include "tools/humangen/gltf_model.h"
#include "tools/humangen/humanoid_mesh.h"

int main(int argc, char** argv) {
    using namespace sortie::humangen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: humangen <output directory>\n");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        const BodyMesh mesh = buildHumanoidMesh();
        const std::vector<Clip> clips = buildAllClips();
        for (const Clip& clip : clips) {
            if (clip.worstFootShortfall > 0.005f) {
                std::fprintf(stderr,
                             "humangen: warning: clip \"%s\": a foot target lies %.3f m "
                             "beyond the leg's reach\n",
                             clip.name.c_str(), clip.worstFootShortfall);
            }
        }
        writeGltf(buildGltfModel(mesh, friendlyScheme(), clips), (dir / "humanoid.gltf").string());
        writeGltf(buildGltfModel(mesh, hostileScheme(), clips),
                  (dir / "humanoid_enemy.gltf").string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "humangen: %s\n", e.what());
        return 1;
    }
    return 0;
}
