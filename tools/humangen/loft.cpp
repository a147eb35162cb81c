/*
 * Generates the skinned surface of each loft and gathers its normals. A loft places its rings of
 * vertices, joins neighbouring rings with two triangles per side and closes both ends with fans.
 * Each triangle adds its face normal to its corners as it is created, and finish() turns those
 * sums into unit normals. Positions, joints, weights and normal sums grow together in addVertex,
 * so one index fits them all.
 */
#include "tools/humangen/loft.h"

#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>

namespace sortie::humangen {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// A superellipse coordinate: keeps the sign, raises the magnitude to `exponent`.
float shaped(float c, float exponent) {
    // The power is taken of the magnitude because a negative base with a fractional exponent gives
    // NaN. With exponent 0.75, 0.707 becomes 0.771, which pushes the corners outward.
    return std::copysign(std::pow(std::abs(c), exponent), c);
}

}  // namespace

uint32_t MeshBuilder::addVertex(glm::vec3 position, const RingSkin& skin) {
    mesh_.positions.push_back(position);
    accumulated_.push_back(glm::vec3(0));
    // A vertex on one bone uses a single slot, so the same joint is not listed twice. In both
    // branches the weights add up to 1.
    if (skin.first == skin.second || skin.weight >= 1) {
        mesh_.joints.push_back({uint16_t(skin.first), 0, 0, 0});
        mesh_.weights.push_back({1, 0, 0, 0});
    } else {
        mesh_.joints.push_back({uint16_t(skin.first), uint16_t(skin.second), 0, 0});
        mesh_.weights.push_back({skin.weight, 1 - skin.weight, 0, 0});
    }
    return uint32_t(mesh_.positions.size() - 1);
}

void MeshBuilder::triangle(Paint paint, uint32_t a, uint32_t b, uint32_t c) {
    auto& list = mesh_.indices[static_cast<int>(paint)];
    list.insert(list.end(), {a, b, c});
    // The cross product is left unnormalised: its length is twice the triangle's area, so large
    // faces count for more in the smoothed normal.
    const glm::vec3 n = glm::cross(mesh_.positions[b] - mesh_.positions[a],
                                   mesh_.positions[c] - mesh_.positions[a]);
    for (uint32_t v : {a, b, c}) accumulated_[v] += n;
}

void MeshBuilder::loft(const std::vector<Ring>& rings, const LoftShape& shape, Paint paint) {
    if (rings.size() < 2 || shape.sides < 3) throw std::invalid_argument("degenerate loft");
    // Right-handed ring frame in the file's numbers (u x v = w), so that the winding below
    // puts cross(b - a, c - a) on the outside.
    const glm::vec3 w = glm::normalize(shape.axis);
    // Removes the part of the hint that lies along the axis. A hint parallel to the axis leaves
    // nothing to normalise.
    const glm::vec3 u = glm::normalize(shape.uHint - w * glm::dot(shape.uHint, w));
    const glm::vec3 v = glm::cross(w, u);
    const int n = shape.sides;

    std::vector<uint32_t> first;  // index of each ring's vertex 0
    for (const Ring& ring : rings) {
        first.push_back(uint32_t(mesh_.positions.size()));
        for (int j = 0; j < n; ++j) {
            const float a = kTwoPi * float(j) / float(n);
            const glm::vec3 p = ring.centre +
                                u * (ring.halfU * shaped(std::cos(a), shape.squareness)) +
                                v * (ring.halfV * shaped(std::sin(a), shape.squareness));
            addVertex(p, ring.skin);
        }
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int j = 0; j < n; ++j) {
            // Wraps the last side back to vertex 0, so a ring has no duplicate seam vertex and its
            // shading runs smoothly all round.
            const int k = (j + 1) % n;
            const uint32_t a0 = first[i] + j, a1 = first[i] + k;
            const uint32_t b0 = first[i + 1] + j, b1 = first[i + 1] + k;
            triangle(paint, a0, a1, b0);
            triangle(paint, a1, b1, b0);
        }
    }
    // Caps get their own copies of the end rings, so the edge stays sharp and the sides'
    // normals are not bent toward the axis.
    auto cap = [&](const Ring& ring, uint32_t ringStart, bool atStart) {
        const uint32_t centre = addVertex(ring.centre, ring.skin);
        const uint32_t copy = uint32_t(mesh_.positions.size());
        for (int j = 0; j < n; ++j) addVertex(mesh_.positions[ringStart + j], ring.skin);
        for (int j = 0; j < n; ++j) {
            const uint32_t a = copy + j, b = copy + (j + 1) % n;
            if (atStart) {
                // The starting cap faces back along the axis, so its triangles run in the opposite
                // order to those of the far cap.
                triangle(paint, centre, b, a);
            } else {
                triangle(paint, centre, a, b);
            }
        }
    };
    cap(rings.front(), first.front(), true);
    cap(rings.back(), first.back(), false);
}

BodyMesh MeshBuilder::finish() {
    // Clearing first lets finish() be called again after more lofts; the sums themselves are kept.
    mesh_.normals.clear();
    for (const glm::vec3& n : accumulated_) {
        const float length = glm::length(n);
        // A vertex whose face normals cancel out or have no area gets +Y instead of a division by
        // zero.
        mesh_.normals.push_back(length > 1e-12f ? n / length : glm::vec3(0, 1, 0));
    }
    return mesh_;
}

}  // namespace sortie::humangen
