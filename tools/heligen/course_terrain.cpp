/*
 * Computes ground height purely from x and z: layered noise is shaped by the distance from the
 * centre, then scaled down near the course. TerrainHeight combines the helpers and walks
 * CoursePoints in order, so moving a checkpoint in x or z also moves the valley. The noise comes
 * from an integer hash of grid coordinates and keeps no state between calls.
 */
#include "tools/heligen/course_terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sortie::heligen {
namespace {

float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A repeatable pseudo-random value in 0..1 per integer lattice point.
float Lattice(int x, int z) {
    // Unsigned arithmetic wraps, so negative coordinates and overflow are well defined here.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float ValueNoise(float x, float z) {
    // Rounding down, not toward zero, keeps the cells regular below zero: -0.25 lies in cell -1 at
    // fraction 0.75.
    const int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    const float fx = Smoothstep(0, 1, x - x0), fz = Smoothstep(0, 1, z - z0);
    const float a = Lattice(x0, z0), b = Lattice(x0 + 1, z0);
    const float c = Lattice(x0, z0 + 1), d = Lattice(x0 + 1, z0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz;
}

float Hills(float x, float z) {
    float sum = 0, amplitude = 1, frequency = 1.0f / 120, norm = 0;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * ValueNoise(x * frequency, z * frequency);
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.1f;
    }
    // Dividing by the summed amplitudes, 1.875 for four octaves, keeps the result in 0..1.
    return sum / norm;
}

float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    // The lower bound on the divisor avoids 0/0 when a and b coincide; t is then 0 and the
    // distance is measured to a.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

}  // namespace

const std::vector<glm::vec3>& CoursePoints() {
    static const std::vector<glm::vec3> points = {
        {0, 18, 60},     {40, 24, 120},    {110, 28, 150},  {170, 30, 110},  {190, 26, 30},
        {160, 22, -50},  {90, 30, -110},   {10, 35, -150},  {-80, 28, -130}, {-150, 24, -70},
        {-170, 30, 20},  {-120, 26, 100},  {-40, 10, 36}};
    return points;
}

float TerrainHeight(float x, float z) {
    const glm::vec2 p(x, z);
    const float fromCentre = glm::length(p);
    // The airfield stays flat; hills grow beyond it and mountains close the edge.
    float height = (4 + 30 * Hills(x + 1000, z - 700)) * Smoothstep(70, 150, fromCentre);
    height += 70 * Smoothstep(250, 315, fromCentre) * (0.6f + 0.4f * Hills(x * 2, z * 2));
    // The course's valley: hills fall away within about 45 m of the flying line.
    float toCourse = 1e9f;
    glm::vec2 previous(0, 0);  // the start helipad
    for (const glm::vec3& c : CoursePoints()) {
        toCourse = std::min(toCourse, DistanceToSegment(p, previous, glm::vec2(c.x, c.z)));
        previous = glm::vec2(c.x, c.z);
    }
    // The scaling is strongest within 20 m of the line and gone past 55 m. At 37.5 m valley is
    // 0.5, so 30 m of hill becomes 17.25 m.
    const float valley = Smoothstep(20, 55, toCourse);
    return height * (0.15f + 0.85f * valley);
}

}  // namespace sortie::heligen
