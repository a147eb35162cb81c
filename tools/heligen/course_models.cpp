/*
 * Builds the landscape, the checkpoint gate, the pointer and the landing pad as flat-coloured
 * meshes and packs them into one glTF model. Each shape has its own function returning a
 * MeshBuilder; BuildCourseModels turns the results into nodes with AddMeshNode and lists those
 * nodes in the scene. The landscape samples TerrainHeight at its grid corners, so the mesh matches
 * that function exactly there and is flat-faced in between.
 */
#include "tools/heligen/course_models.h"

#include <algorithm>
#include <cmath>

#include "tools/heligen/course_terrain.h"
#include "tools/heligen/mesh_builder.h"
#include "tools/heligen/palette.h"

namespace sortie::heligen {
namespace {

using namespace palette;

// Slope is 1 - n.y: 0 on level ground, and above 0.55 once a face tilts more than about 63
// degrees. Otherwise the grass dries out between 6 and 31 m, so 18.5 m gives an even mix.
vec4 GroundColour(float height, float slope) {
    if (slope > 0.55f || height > 45) return kRock;
    const float dry = std::clamp((height - 6) / 25, 0.0f, 1.0f);
    return kGrass + (kGrassDry - kGrass) * dry;
}

MeshBuilder Terrain() {
    MeshBuilder m;
    const int cells = static_cast<int>(2 * kTerrainHalfSize / kTerrainCell);
    // Neighbouring cells compute a shared corner from the same i and j, so the heights match and
    // no cracks open.
    auto corner = [](int i, int j) {
        const float x = -kTerrainHalfSize + i * kTerrainCell;
        const float z = -kTerrainHalfSize + j * kTerrainCell;
        return vec3(x, TerrainHeight(x, z), z);
    };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const vec3 a = corner(i, j), b = corner(i + 1, j);
            const vec3 c = corner(i + 1, j + 1), d = corner(i, j + 1);
            // Alternate the diagonal so that slopes do not all lean one way.
            const bool flip = (i + j) % 2 == 0;
            // Both splits order their corners so that the normal points up, which keeps n.y
            // positive for the slope.
            const vec3 tri[2][3] = {{a, d, flip ? c : b}, {flip ? a : d, c, b}};
            for (const auto& t : tri) {
                const vec3 n = glm::normalize(glm::cross(t[1] - t[0], t[2] - t[0]));
                const float h = (t[0].y + t[1].y + t[2].y) / 3;
                m.Face({t[0], t[1], t[2]}, GroundColour(h, 1 - n.y));
            }
        }
    return m;
}

MeshBuilder Ring() {
    MeshBuilder m;
    constexpr int kAround = 32, kTube = 6;
    constexpr float kTubeRadius = 0.45f;
    auto point = [](int a, int t) {
        const float u = 2 * kPi * a / kAround, v = 2 * kPi * t / kTube;
        const float r = kRingRadius + kTubeRadius * std::cos(v);
        return vec3(r * std::cos(u), r * std::sin(u), kTubeRadius * std::sin(v));
    };
    for (int a = 0; a < kAround; ++a)
        for (int t = 0; t < kTube; ++t) {
            // Four segments share a colour, which makes eight bands of 45 degrees.
            const vec4 colour = (a / 4) % 2 == 0 ? kRingCore : kPaint;
            m.Quad(point(a, t), point(a, t + 1), point(a + 1, t + 1), point(a + 1, t), colour);
        }
    return m;
}

MeshBuilder Arrow() {
    MeshBuilder m;
    m.Box(vec3(0, 0, -0.35f), vec3(0.3f, 0.14f, 1.3f), kArrow);
    m.Prism(vec3(0, 0, 0.3f), vec3(0, 0, 1.2f), 0.55f, 0.0f, 4, kArrow);
    return m;
}

MeshBuilder Helipad() {
    MeshBuilder m;
    m.Prism(vec3(0, 0, 0), vec3(0, 0.2f, 0), 7.5f, 7.5f, 8, kConcrete);
    // A painted "H" and the landing circle's marks, just above the top.
    m.Box(vec3(-1.6f, 0.21f, 0), vec3(0.7f, 0.02f, 5), kPaint);
    m.Box(vec3(1.6f, 0.21f, 0), vec3(0.7f, 0.02f, 5), kPaint);
    m.Box(vec3(0, 0.21f, 0), vec3(2.6f, 0.02f, 0.7f), kPaint);
    for (int k = 0; k < 16; ++k) {
        const float yaw = 22.5f * k;
        // RotateY carries the centre round the pad, and the same yaw turns the box about that
        // centre, so its long side stays along the circle.
        m.Box(RotateY(vec3(0, 0.21f, 5.8f), yaw), vec3(1.6f, 0.02f, 0.35f), kWarning, yaw);
    }
    return m;
}

}  // namespace

tinygltf::Model BuildCourseModels() {
    tinygltf::Model model = NewModel(0.9f);
    const int terrain = AddMeshNode(model, Terrain(), "Terrain");
    const int ring = AddMeshNode(model, Ring(), "Ring");
    const int arrow = AddMeshNode(model, Arrow(), "Arrow");
    const int pad = AddMeshNode(model, Helipad(), "Helipad");
    model.scenes[0].nodes = {terrain, ring, arrow, pad};
    return model;
}

}  // namespace sortie::heligen
