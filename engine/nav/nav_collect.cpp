#include "engine/nav/nav_collect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/mesh_data.h"
#include "engine/core/world.h"
#include "engine/nav/nav_areas.h"
#include "engine/physics/collider.h"

namespace sortie {

namespace {

constexpr int kSegments = 12;  // around the axis of a sphere or capsule
constexpr int kHalfRings = 3;  // latitude steps of each hemisphere

// A capsule along local Y (a sphere when halfLength is 0): rings from the bottom pole to the
// top, the two equator rings apart by the cylinder's length. Wound to face outwards.
void AddRoundShell(float radius, float halfLength, std::vector<Vec3>& verts,
                   std::vector<uint32_t>& tris) {
    const int rings = 2 * (kHalfRings + 1);
    for (int i = 0; i < rings; ++i) {
        const bool upper = i > kHalfRings;
        const int step = upper ? i - 1 : i;  // both equator rings sit at latitude 0
        const float lat = -mathx::kPi / 2 + mathx::kPi * step / (2 * kHalfRings);
        const float y = std::sin(lat) * radius + (upper ? halfLength : -halfLength);
        const float r = std::cos(lat) * radius;
        for (int j = 0; j < kSegments; ++j) {
            const float a = 2 * mathx::kPi * j / kSegments;
            verts.emplace_back(std::cos(a) * r, y, std::sin(a) * r);
        }
    }
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < kSegments; ++j) {
            const uint32_t a = i * kSegments + j, d = i * kSegments + (j + 1) % kSegments;
            const uint32_t b = a + kSegments, c = d + kSegments;
            tris.insert(tris.end(), {a, b, c, a, c, d});
        }
}

// Rotation taking local +Y to the capsule's axis (0 X, 1 Y, 2 Z).
Mat4 AxisFromY(int direction) {
    if (direction == 0)
        return Mat4(Vec4(0, -1, 0, 0), Vec4(1, 0, 0, 0), Vec4(0, 0, 1, 0), Vec4(0, 0, 0, 1));
    if (direction == 2)
        return Mat4(Vec4(1, 0, 0, 0), Vec4(0, 0, 1, 0), Vec4(0, -1, 0, 0), Vec4(0, 0, 0, 1));
    return Mat4(1);
}

void AddCollider(const Collider& c, NavInputGeometry& out) {
    const ShapeDesc d = c.Describe();
    const Mat4& world = c.transform().localToWorldMatrix();
    const Mat4 atCenter = world * mathx::TRS(d.center, QuatIdentity(), Vec3(1));
    std::vector<Vec3> verts;
    std::vector<uint32_t> tris;
    switch (d.type) {
        case ShapeDesc::Type::Box:
            out.AddBox(atCenter, glm::abs(d.size), kNavAreaWalkable);
            return;
        case ShapeDesc::Type::Sphere:
            AddRoundShell(std::abs(d.radius), 0, verts, tris);
            out.AddMesh(verts, tris, atCenter, kNavAreaWalkable);
            return;
        case ShapeDesc::Type::Capsule: {
            const float r = std::abs(d.radius);
            AddRoundShell(r, std::max(0.0f, d.height * 0.5f - r), verts, tris);
            out.AddMesh(verts, tris, atCenter * AxisFromY(d.direction), kNavAreaWalkable);
            return;
        }
        case ShapeDesc::Type::Mesh:
        case ShapeDesc::Type::ConvexMesh:
            if (d.mesh && !d.mesh->indices.empty())
                out.AddMesh(d.mesh->positions, d.mesh->indices, world, kNavAreaWalkable);
            return;
        case ShapeDesc::Type::Controller:
            return;  // characters move; they are never part of the level
    }
}

}  // namespace

NavInputGeometry CollectStaticGeometry(World& world, int layerMask) {
    NavInputGeometry out;
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger || c->attachedRigidbody()) continue;
        const int layer = c->gameObject().layer();
        if (layer < 0 || layer > 31 || !((static_cast<unsigned>(layerMask) >> layer) & 1u))
            continue;
        const size_t verts = out.vertices.size(), tris = out.triangles.size();
        AddCollider(*c, out);
        // A broken mesh or transform must not poison the whole bake: leave that collider out.
        bool bad = false;
        for (size_t i = verts; i < out.vertices.size(); ++i)
            bad |= !mathx::IsFinite(out.vertices[i]);
        for (size_t i = tris; i < out.triangles.size(); ++i)
            bad |= out.triangles[i] >= out.vertices.size();
        if (bad) {
            Log::Warning("Navigation bake skips the collider on " + c->transform().Path() +
                             ": bad vertices or indices",
                         c);
            out.vertices.resize(verts);
            out.triangles.resize(tris);
            out.areas.resize(tris / 3);
        }
    }
    return out;
}

}  // namespace sortie
