/*
 * Turns triangle geometry into packed Detour tiles. BakeNavMesh validates the input, converts the
 * settings to voxel units, sorts triangles into one job per grid tile and runs BakeTile on several
 * threads. BakeTile takes a job through Recast's heightfield, region, contour and polygon stages,
 * then packs it with Detour. Workers share the jobs read-only and write results only to the slots
 * of the tile they claimed, coordinating through two atomics. After the join the tiles are
 * gathered in grid order, and a single failed tile fails the bake and discards its data.
 */
#include "engine/nav/nav_bake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/nav/nav_areas.h"
#include "engine/nav/nav_hash.h"

namespace sortie {

namespace {

constexpr uint64_t kBakeFormat = 1;  // bump when the bake pipeline changes its output
// The other 10 bits stay free for the salt by which Detour recognises stale references, the fewest
// it accepts.
constexpr int kMaxRefBits = 22;      // tile + polygon bits of a 32-bit dtPolyRef
// At this limit 8 of the 22 bits remain, which is 256 polygons a tile.
constexpr int kMaxTileBits = 14;

// Keeps Recast's error lines so a failed step can say why.
class BakeContext : public rcContext {
public:
    // The base constructor turns on both logging and timers; only the log is wanted.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

// Recast objects must go back through their matching free function; overloading lets one deleter
// serve every RecastPtr.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Gives 8 for 5, and 1 for anything up to 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
// The smallest r with 2^r >= v, so Log2(8) is 3.
int Log2(int v) {
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}

// tris and areas run in parallel: three entries in one for each entry in the other.
struct TileJob {
    int x = 0, y = 0;
    float bmin[3], bmax[3];  // the tile with its border
    std::vector<int> tris;   // three vertex indices a triangle
    std::vector<unsigned char> areas;
};

// Builds one tile; false with ctx.errors set on failure, true with `out` empty for a tile
// without walkable polygons.
bool BakeTile(BakeContext& ctx, const rcConfig& base, const TileJob& job, const float* verts,
              int vertCount, const NavBakeSettings& s, int maxPolys, std::vector<uint8_t>& out) {
    // Cleared first because an empty result together with true is how a tile without polygons is
    // reported.
    out.clear();
    if (job.tris.empty()) return true;
    rcConfig cfg = base;
    rcVcopy(cfg.bmin, job.bmin);
    rcVcopy(cfg.bmax, job.bmax);

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return false;
    const int triCount = static_cast<int>(job.tris.size() / 3);
    if (!rcRasterizeTriangles(&ctx, verts, vertCount, job.tris.data(), job.areas.data(), triCount,
                              *solid, cfg.walkableClimb))
        return false;
    // This pass can make spans walkable, so it runs before the two that take walkability away and
    // leaves them the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return false;
    // The compact heightfield holds what the later stages need, so the larger one is freed early
    // to keep peak memory down with several tiles in progress.
    solid.reset();
    // Pulls the walkable area in by the agent's radius, so that a path for the agent's centre
    // keeps its body clear of walls. It must come before the distance field and regions, which are
    // computed from the eroded area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return false;

    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return false;
    if (cset->nconts == 0) return true;
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0) return true;
    // Detour indexes a tile's vertices with 16 bits and would refuse this tile too, but without
    // saying why.
    if (pmesh->nverts >= 0xffff) {
        ctx.errors = "a tile has too many vertices; use a smaller tileSize";
        return false;
    }
    // More polygons than this could not be numbered in the bits a reference has left after the
    // tile index.
    if (pmesh->npolys > maxPolys) {
        ctx.errors = "a tile has too many polygons; use a smaller tileSize";
        return false;
    }
    // Recast areas are ours + 1 (0 is Recast's "not walkable"); Detour gets ours back, and the
    // polygon flags carry one bit an area so that area masks filter queries.
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Area 2, for example, arrives as 3, is stored as 2 and gets flag 4.
        const int area = pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the voxel counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.tileX = job.x;
    p.tileY = job.y;
    p.tileLayer = 0;
    // Takes the bounds from the polygon mesh, not the job: Recast has removed the border from them
    // by now, and neighbouring tiles must meet exactly at their edges.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        ctx.errors = "Detour could not pack a tile";
        return false;
    }
    // Detour allocated the buffer, so it is copied into the vector and released with dtFree.
    out.assign(data, data + size);
    dtFree(data);
    return true;
}

}  // namespace

// Chains format, geometry and settings through one running hash, so a change in kBakeFormat alone
// also gives a new value. BakeNavMesh stores the result with the mesh, which allows a later
// comparison with the current sources.
uint64_t NavSourceHash(const NavInputGeometry& geometry, const NavBakeSettings& settings) {
    uint64_t h = NavHashValue(kBakeFormat, kNavHashSeed);
    h = geometry.Hash(h);
    return settings.Hash(h);
}

NavBakeResult BakeNavMesh(const NavInputGeometry& geometry, const NavBakeSettings& s,
                          const NavBakeOptions& options) {
    NavBakeResult result;
    // Settings are checked before the cell sizes are used as divisors, and geometry before its
    // first vertex is addressed.
    if (std::string e = s.Validate(); !e.empty()) {
        result.error = "bad bake settings: " + e;
        return result;
    }
    if (std::string e = geometry.Validate(); !e.empty()) {
        result.error = "bad input geometry: " + e;
        return result;
    }
    if (geometry.empty()) {
        result.error = "no walkable geometry";
        return result;
    }
    // Recast takes int indices, so the index array is reinterpreted below instead of copied.
    static_assert(sizeof(int) == sizeof(uint32_t));
    const float* verts = &geometry.vertices[0].x;
    const int vertCount = static_cast<int>(geometry.vertices.size());
    const int* tris = reinterpret_cast<const int*>(geometry.triangles.data());
    const int triCount = static_cast<int>(geometry.triangleCount());

    Vec3 gmin, gmax;
    geometry.Bounds(gmin, gmax);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down. With 0.2 cells in height,
    // an agent 1.9 tall needs 10 voxels, and a climb of 0.5 allows 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Region areas become cell counts: an area of 2 with 0.25 cells is 32 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = s.maxVertsPerPoly;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;  // the voxels a tile shares with its neighbours
    // The border lies on both sides: radius 2 gives a border of 5, so a 64-cell tile is rasterised
    // as 74 cells. Erosion near the tile's edge thus sees the geometry beyond it.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Zero switches off height sampling inside polygons.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

    // Walkable where the slope allows and the area is not the blocking one; blocking
    // triangles still rasterise (they are obstacles) with Recast's null area.
    std::vector<unsigned char> slopeOk(triCount, 0);
    BakeContext ctx;
    rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, verts, vertCount, tris, triCount,
                            slopeOk.data());
    std::vector<unsigned char> areas(triCount, RC_NULL_AREA);
    bool anyWalkable = false;
    for (int i = 0; i < triCount; ++i) {
        const uint8_t a = geometry.areas[i];
        if (slopeOk[i] && a != kNavAreaNotWalkable) {
            areas[i] = static_cast<unsigned char>(a + 1);
            anyWalkable = true;
        }
    }
    if (!anyWalkable) {
        result.error = "no walkable geometry";
        return result;
    }

    int gridW = 0, gridH = 0;
    rcCalcGridSize(&gmin.x, &gmax.x, cfg.cs, &gridW, &gridH);
    // Rounds up, so 130 cells with a tile size of 64 need 3 tiles.
    const int tilesX = std::max(1, (gridW + cfg.tileSize - 1) / cfg.tileSize);
    const int tilesY = std::max(1, (gridH + cfg.tileSize - 1) / cfg.tileSize);
    // Six tiles round up to 8 and take 3 bits, which leaves 19 bits for polygons. More tiles
    // therefore mean fewer polygons allowed in each.
    const int tileBits = Log2(NextPow2(tilesX * tilesY));
    if (tileBits > kMaxTileBits) {
        result.error = "the level needs more than 16384 tiles; use a larger tileSize";
        return result;
    }
    const int maxPolys = 1 << (kMaxRefBits - tileBits);
    const float tileWorld = cfg.tileSize * cfg.cs;
    const float border = cfg.borderSize * cfg.cs;

    // Sort triangles into the tiles their bounds (plus the border) touch.
    std::vector<TileJob> jobs(static_cast<size_t>(tilesX) * tilesY);
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            TileJob& j = jobs[static_cast<size_t>(ty) * tilesX + tx];
            j.x = tx;
            j.y = ty;
            // Only x and z are widened by the border; each tile spans the full height of the
            // level.
            j.bmin[0] = gmin.x + tx * tileWorld - border;
            j.bmin[1] = gmin.y;
            j.bmin[2] = gmin.z + ty * tileWorld - border;
            j.bmax[0] = gmin.x + (tx + 1) * tileWorld + border;
            j.bmax[1] = gmax.y;
            j.bmax[2] = gmin.z + (ty + 1) * tileWorld + border;
        }
    for (int i = 0; i < triCount; ++i) {
        const Vec3& a = geometry.vertices[tris[i * 3]];
        const Vec3& b = geometry.vertices[tris[i * 3 + 1]];
        const Vec3& c = geometry.vertices[tris[i * 3 + 2]];
        // Widening the triangle by the border puts it in each tile whose bordered bounds it may
        // touch. With 16-unit tiles and a border of 1.25, a triangle from x = 15 to 15.5 covers
        // 13.75 to 16.75 and goes to tiles 0 and 1. The clamps below keep the outermost triangles
        // inside the grid.
        const Vec3 lo = glm::min(a, glm::min(b, c)) - gmin - Vec3(border);
        const Vec3 hi = glm::max(a, glm::max(b, c)) - gmin + Vec3(border);
        const int x0 = std::clamp(static_cast<int>(std::floor(lo.x / tileWorld)), 0, tilesX - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor(hi.x / tileWorld)), 0, tilesX - 1);
        const int y0 = std::clamp(static_cast<int>(std::floor(lo.z / tileWorld)), 0, tilesY - 1);
        const int y1 = std::clamp(static_cast<int>(std::floor(hi.z / tileWorld)), 0, tilesY - 1);
        for (int ty = y0; ty <= y1; ++ty)
            for (int tx = x0; tx <= x1; ++tx) {
                TileJob& j = jobs[static_cast<size_t>(ty) * tilesX + tx];
                j.tris.insert(j.tris.end(), tris + i * 3, tris + i * 3 + 3);
                j.areas.push_back(areas[i]);
            }
    }

    NavMeshData& d = result.data;
    d.origin = gmin;
    d.tileWidth = tileWorld;
    d.tileHeight = tileWorld;
    d.maxTiles = 1 << tileBits;
    d.maxPolys = maxPolys;
    d.agentRadius = s.agentRadius;
    d.agentHeight = s.agentHeight;
    d.agentMaxClimb = s.agentMaxClimb;
    d.sourceHash = NavSourceHash(geometry, s);
    // Tiles are independent: bake them on several threads, each with its own Recast context,
    // and keep them in grid order so that the output does not depend on the thread count.
    std::vector<std::vector<uint8_t>> tiles(jobs.size());
    // Both vectors get their full size before any thread starts, so workers can write to separate
    // elements without a lock.
    std::vector<std::string> errors(jobs.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        BakeContext local;
        // The atomic increment hands each index to one worker only. After a failure workers take
        // no further tiles, but those in progress run to their end.
        for (size_t i = next++; i < jobs.size() && !failed; i = next++) {
            local.errors.clear();
            if (!BakeTile(local, cfg, jobs[i], verts, vertCount, s, maxPolys, tiles[i])) {
                // Some failures log nothing, such as a null allocation. The fallback text keeps
                // the string non-empty, which is how the loop after the join recognises a failed
                // tile.
                errors[i] = local.errors.empty() ? "Recast error" : local.errors;
                failed = true;
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const size_t threadCount = std::min<size_t>(
        jobs.size(), options.threads > 0 ? static_cast<size_t>(options.threads) : hw);
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works as well; a single tile starts no extra thread.
    for (size_t t = 1; t < threadCount; ++t) threads.emplace_back(work);
    work();
    // Must finish before the results are read, and before the locals that the lambda captured by
    // reference go out of scope.
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!errors[i].empty()) {
            result.error = "tile (" + std::to_string(jobs[i].x) + ", " + std::to_string(jobs[i].y) +
                           ") failed: " + errors[i];
            result.data = NavMeshData{};
            return result;
        }
        // Leaving out empty tiles does not shift the others, since each packed tile carries its
        // own grid coordinates.
        if (tiles[i].empty()) continue;
        d.tiles.push_back(std::move(tiles[i]));
        ++result.tilesWithPolys;
    }
    // Still possible after the earlier walkable check, as erosion or the minimum region size can
    // remove everything that was left.
    if (d.tiles.empty()) {
        result.error = "no walkable geometry";
        result.data = NavMeshData{};
    }
    return result;
}

}  // namespace sortie
