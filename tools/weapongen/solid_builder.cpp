#include "tools/weapongen/solid_builder.h"

#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>

namespace sortie::weapongen {
namespace {

glm::vec3 unit(Axis axis) {
    switch (axis) {
        case Axis::X:
            return {1, 0, 0};
        case Axis::Y:
            return {0, 1, 0};
        case Axis::Z:
            break;
    }
    return {0, 0, 1};
}

}  // namespace

void SolidBuilder::face(const std::vector<glm::vec3>& corners, WeaponPaint paint) {
    // Newell's method: robust for the degenerate corners of a cone's tip.
    glm::vec3 normal(0);
    for (size_t i = 0; i < corners.size(); ++i) {
        const glm::vec3& a = corners[i];
        const glm::vec3& b = corners[(i + 1) % corners.size()];
        normal += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                            (a.x - b.x) * (a.y + b.y));
    }
    if (glm::length(normal) < 1e-12f) return;  // a face collapsed to a line or a point
    normal = glm::normalize(normal);  // the direction of cross(b - a, c - a)
    const uint32_t first = uint32_t(mesh_.positions.size());
    for (const glm::vec3& c : corners) {
        mesh_.positions.push_back(c);
        mesh_.normals.push_back(normal);
        if (!mesh_.uvs.empty()) mesh_.uvs.emplace_back(0);
    }
    auto& out = mesh_.indices[size_t(paint)];
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) out.insert(out.end(), {first, first + i, first + i + 1});
}

SolidBuilder& SolidBuilder::lens(glm::vec3 centre, float radius, int sides, WeaponPaint paint) {
    const size_t first = mesh_.positions.size();
    std::vector<glm::vec3> corners;
    // Clockwise seen from +Z, so the face looks toward -Z.
    for (int i = 0; i < sides; ++i) {
        const float a = -2.f * float(M_PI) * float(i) / float(sides);
        corners.push_back(centre + glm::vec3(radius * std::cos(a), radius * std::sin(a), 0));
    }
    face(corners, paint);
    mesh_.uvs.resize(mesh_.positions.size(), glm::vec2(0));
    // Seen from behind, +X is the picture's right and +Y its top.
    for (size_t i = first; i < mesh_.positions.size(); ++i) {
        const glm::vec3 d = (mesh_.positions[i] - centre) / (2 * radius);
        mesh_.uvs[i] = {0.5f + d.x, 0.5f - d.y};
    }
    return *this;
}

SolidBuilder& SolidBuilder::box(glm::vec3 centre, glm::vec3 size, WeaponPaint paint) {
    const glm::vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return centre + glm::vec3(x * h.x, y * h.y, z * h.z); };
    // Corners listed so that cross(b - a, c - a) points outward.
    face({p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1)}, paint);       // +X
    face({p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1)}, paint);   // -X
    face({p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1)}, paint);       // +Y
    face({p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1)}, paint);   // -Y
    face({p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1)}, paint);       // +Z
    face({p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1)}, paint);   // -Z
    return *this;
}

SolidBuilder& SolidBuilder::prism(glm::vec3 start, Axis axis, float length, float startRadius,
                                  float endRadius, int sides, WeaponPaint paint) {
    if (sides < 3) throw std::invalid_argument("a prism needs at least 3 sides");
    const glm::vec3 along = unit(axis) * length;
    // Two axes across the prism with cross(u, w) pointing along the travel, so that the rings'
    // corners in order wind outward at the far cap.
    const glm::vec3 u = axis == Axis::X ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 w = glm::normalize(glm::cross(unit(axis), u)) * (length < 0 ? -1.f : 1.f);
    std::vector<glm::vec3> back, front;
    for (int i = 0; i < sides; ++i) {
        // Half a step of offset puts a flat face (not an edge) on the top of a cylinder.
        const float a = (float(i) + 0.5f) * 2.f * float(M_PI) / float(sides);
        const glm::vec3 dir = u * std::cos(a) + w * std::sin(a);
        back.push_back(start + dir * startRadius);
        front.push_back(start + along + dir * endRadius);
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        face({back[size_t(i)], back[size_t(j)], front[size_t(j)], front[size_t(i)]}, paint);
    }
    std::vector<glm::vec3> frontCap(front.begin(), front.end());
    std::vector<glm::vec3> backCap(back.rbegin(), back.rend());
    face(frontCap, paint);
    face(backCap, paint);
    return *this;
}

}  // namespace sortie::weapongen
