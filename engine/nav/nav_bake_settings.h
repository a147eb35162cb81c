#pragma once
// NavBakeSettings: the agent size and voxel resolution a navigation mesh is baked for.
#include <cstdint>
#include <string>

namespace sortie {

struct NavBakeSettings {
    // The agent the mesh is baked for. Agents of other sizes still walk it, but walls are kept
    // `agentRadius` away and only spaces at least `agentHeight` high stay walkable.
    float agentRadius = 0.5f;     // metres, >= 0
    float agentHeight = 2.0f;     // metres, > 0
    float agentMaxClimb = 0.4f;   // metres, >= 0: the highest step an agent walks up
    float agentMaxSlope = 45.0f;  // degrees, 0..89.9: steeper triangles are not walkable

    // Voxel resolution. Smaller cells follow walls more closely and bake more slowly.
    float cellSize = 0.15f;   // metres, 0.01..10, horizontal voxel size
    float cellHeight = 0.1f;  // metres, 0.01..10, vertical voxel size
    int tileSize = 48;        // cells along one side of a square tile, 8..1024

    float minRegionArea = 2.0f;     // square metres: smaller isolated islands are dropped
    float mergeRegionArea = 20.0f;  // square metres: regions smaller than this merge if they can
    float maxEdgeLength = 12.0f;    // metres: longer outline edges are split (0: never)
    float maxEdgeError = 1.3f;      // cells: how far a simplified outline may leave the voxels
    int maxVertsPerPoly = 6;        // 3..6
    float detailSampleDistance = 6.0f;  // cells: height detail sample spacing (< 0.9: none)
    float detailSampleMaxError = 1.0f;  // cells: height detail tolerance

    // Empty when every value is in range; otherwise names the first bad value.
    std::string Validate() const;
    // A hash of every value, for cache keys.
    uint64_t Hash(uint64_t seed) const;

    template <class V>
    void Visit(V& v) {
        v("agentRadius", agentRadius);
        v("agentHeight", agentHeight);
        v("agentMaxClimb", agentMaxClimb);
        v("agentMaxSlope", agentMaxSlope);
        v("cellSize", cellSize);
        v("cellHeight", cellHeight);
        v("tileSize", tileSize);
        v("minRegionArea", minRegionArea);
        v("mergeRegionArea", mergeRegionArea);
        v("maxEdgeLength", maxEdgeLength);
        v("maxEdgeError", maxEdgeError);
        v("maxVertsPerPoly", maxVertsPerPoly);
        v("detailSampleDistance", detailSampleDistance);
        v("detailSampleMaxError", detailSampleMaxError);
    }
};

}  // namespace sortie
