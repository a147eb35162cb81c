// heligen OUT_DIR            writes OUT_DIR/helicopter.gltf and OUT_DIR/heli_course.gltf
// heligen --height X Z       prints the course's ground height at a point
// The helicopter course's models, generated at build time: the same bytes on every run.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/heligen/course_models.h"
#include "tools/heligen/course_terrain.h"
#include "tools/heligen/helicopter_model.h"
#include "tools/humangen/gltf_model.h"

int main(int argc, char** argv) {
    using namespace sortie;
    if (argc == 4 && std::string(argv[1]) == "--height") {
        std::printf("%.2f\n", heligen::TerrainHeight(std::strtof(argv[2], nullptr),
                                                    std::strtof(argv[3], nullptr)));
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: heligen OUT_DIR | heligen --height X Z\n");
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        std::filesystem::create_directories(out);
        humangen::writeGltf(heligen::BuildHelicopter(), (out / "helicopter.gltf").string());
        humangen::writeGltf(heligen::BuildCourseModels(), (out / "heli_course.gltf").string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "heligen: %s\n", e.what());
        return 1;
    }
    return 0;
}
