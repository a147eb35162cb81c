#pragma once
// NavMeshData: a baked navigation mesh as plain bytes (Detour tiles and the mesh layout), the
// form that is cached on disk and turned into a live NavMesh.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

struct NavMeshData {
    // Layout of the tile grid (Detour's dtNavMeshParams).
    Vec3 origin{0};        // world corner of tile (0, 0)
    float tileWidth = 0;   // metres along x
    float tileHeight = 0;  // metres along z
    int maxTiles = 0;
    int maxPolys = 0;  // per tile
    // The agent the mesh was baked for (the crowd places agents with it).
    float agentRadius = 0;
    float agentHeight = 0;
    float agentMaxClimb = 0;
    uint64_t sourceHash = 0;  // geometry + settings the mesh was baked from
    // One Detour tile blob each (dtCreateNavMeshData output, native byte order).
    std::vector<std::vector<uint8_t>> tiles;

    bool empty() const { return tiles.empty(); }
    // The cache file form: a header, the tiles and a checksum over all of it.
    std::vector<uint8_t> Serialize() const;
    // False (and `error` set) for a short, foreign, old or damaged blob.
    static bool Deserialize(const std::vector<uint8_t>& bytes, NavMeshData& out,
                            std::string* error);
};

}  // namespace sortie
