/*
 * Turns a navigation mesh and the agents' paths into coloured line segments. Both functions only
 * read their source and return a new list, lifting each end by the same kLift.
 */
#include "engine/nav/nav_debug_lines.h"

#include <DetourNavMesh.h>

#include "engine/nav/detour_vec.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_system.h"

namespace sortie {

namespace {
const Vec4 kBoundary{0.9f, 0.35f, 0.1f, 1.0f};
const Vec4 kInner{0.2f, 0.55f, 0.9f, 0.35f};
const Vec4 kPath{1.0f, 0.9f, 0.2f, 1.0f};
const Vec3 kLift{0, kNavDebugLift, 0};

using detour::ToVec3;
}  // namespace

std::vector<NavDebugLine> NavMeshDebugLines(const NavMesh& mesh) {
    std::vector<NavDebugLine> out;
    const dtNavMesh& m = mesh.detourMesh();
    for (int ti = 0; ti < m.getMaxTiles(); ++ti) {
        const dtMeshTile* tile = m.getTile(ti);
        // Tile slots can be empty; those have no header.
        if (!tile || !tile->header) continue;
        for (int pi = 0; pi < tile->header->polyCount; ++pi) {
            const dtPoly& p = tile->polys[pi];
            // Off-mesh connections are links between two points, with no outline to draw.
            if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int j = 0; j < p.vertCount; ++j) {
                // 0 means no neighbour, DT_EXT_LINK marks a tile border, and other values are the
                // neighbour's index plus one. If polygons 2 and 5 share an edge, polygon 2 holds 6
                // and draws it; polygon 5 holds 3, and 3 - 1 < 5 skips it.
                const unsigned short nei = p.neis[j];
                // Inner edges of a tile appear in both polygons: keep the one from the lower.
                if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 < pi) continue;
                const Vec3 a = ToVec3(&tile->verts[p.verts[j] * 3]);
                const Vec3 b = ToVec3(&tile->verts[p.verts[(j + 1) % p.vertCount] * 3]);
                out.push_back({a + kLift, b + kLift, nei == 0 ? kBoundary : kInner});
            }
        }
    }
    return out;
}

std::vector<NavDebugLine> NavAgentPathLines(const NavSystem& system) {
    std::vector<NavDebugLine> out;
    for (const NavMeshAgent* a : system.agents()) {
        if (!a->hasPath()) continue;
        // Corners are chained: two corners give position to first, then first to second.
        Vec3 prev = a->nextPosition();
        for (const Vec3& c : a->pathCorners()) {
            out.push_back({prev + kLift, c + kLift, kPath});
            prev = c;
        }
    }
    return out;
}

}  // namespace sortie
