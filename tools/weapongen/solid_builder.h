#pragma once
// Flat-shaded solids (boxes and prisms) in one node's local space, gathered per paint. Every
// face gets its own vertices so that edges stay crisp, as the low-poly look wants.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "tools/weapongen/weapon_paint.h"

namespace sortie::weapongen {

enum class Axis { X, Y, Z };

// The triangles of one node, engine frame (+X right, +Y up, +Z forward), metres.
struct SolidMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // unit, one per position
    // Texture coordinates, (0, 0) at the picture's top-left: empty, or one per position once
    // a lens is added (the other faces get (0, 0)).
    std::vector<glm::vec2> uvs;
    // Triangles per paint; cross(b - a, c - a) points out of the solid.
    std::array<std::vector<uint32_t>, kWeaponPaintCount> indices;
    bool empty() const { return positions.empty(); }
};

class SolidBuilder {
public:
    // An axis-aligned box: centre and full size, metres.
    SolidBuilder& box(glm::vec3 centre, glm::vec3 size, WeaponPaint paint);
    // A closed prism (a cylinder with `sides` faces, or a cone when one radius is 0) from
    // `start` along `axis` for `length` metres (negative runs backward); radii at each end.
    SolidBuilder& prism(glm::vec3 start, Axis axis, float length, float startRadius,
                        float endRadius, int sides, WeaponPaint paint);
    SolidBuilder& cylinder(glm::vec3 start, Axis axis, float length, float radius, int sides,
                           WeaponPaint paint) {
        return prism(start, axis, length, radius, radius, sides, paint);
    }
    // A flat round window facing -Z (toward the eye behind a scope) centred on `centre`,
    // with `sides` edges and texture coordinates that map the picture upright onto it.
    SolidBuilder& lens(glm::vec3 centre, float radius, int sides, WeaponPaint paint);
    const SolidMesh& mesh() const { return mesh_; }

private:
    // A planar polygon whose corners in order give cross(b - a, c - a) pointing outward.
    void face(const std::vector<glm::vec3>& corners, WeaponPaint paint);

    SolidMesh mesh_;
};

}  // namespace sortie::weapongen
