#pragma once
// Baking: Recast voxelises a triangle soup tile by tile and Detour packs each tile's polygons.
#include <cstdint>
#include <string>

#include "engine/nav/nav_bake_settings.h"
#include "engine/nav/nav_input_geometry.h"
#include "engine/nav/nav_mesh_data.h"

namespace sortie {

struct NavBakeResult {
    NavMeshData data;   // empty when nothing is walkable or the bake failed
    std::string error;  // empty on success; "no walkable geometry" when nothing is walkable
    int tilesWithPolys = 0;
    bool ok() const { return error.empty(); }
};

// How a bake runs; never changes its result.
struct NavBakeOptions {
    int threads = 0;  // tiles baked at once; 0: one a hardware thread
};

// The key a bake of `geometry` with `settings` is cached under.
uint64_t NavSourceHash(const NavInputGeometry& geometry, const NavBakeSettings& settings);

// Bakes a tiled mesh. Triangles of area kNavAreaNotWalkable and triangles steeper than the
// agent's slope block but are never walked on. Never throws; faults come back in `error`.
NavBakeResult BakeNavMesh(const NavInputGeometry& geometry, const NavBakeSettings& settings,
                          const NavBakeOptions& options = {});

}  // namespace sortie
