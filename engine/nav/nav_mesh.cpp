/*
 * Loads baked tiles into Detour and answers nearest-point, path and ray queries on them. Create
 * fills the Detour mesh, attaches the query object and records the bounds of all tiles. The
 * queries then share one pattern: reject non-finite input, snap points to a polygon with
 * FindNearest, and hand the polygon reference to Detour. FindNearest clips its search to the
 * recorded bounds, so it depends on Create having set them. The const queries all work through the
 * one query_ object, whose search nodes Detour reuses from call to call.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace sortie {

namespace {
constexpr int kQueryNodes = 4096;        // Detour search nodes; bounds the longest path search
constexpr int kMaxPathPolys = 1024;      // polygons of one path
constexpr int kMaxRayPolys = 256;        // polygons a ray crosses
constexpr float kFirstSampleBox = 2.0f;  // m: half size of the first box SamplePosition tries

// Detour takes points as three consecutive floats, so this relies on Vec3 storing x, y and z side
// by side.
const float* F(const Vec3& v) {
    return &v.x;
}
// References pass between the two types unconverted, so a different width must stop the build.
static_assert(sizeof(NavPolyRef) == sizeof(dtPolyRef), "Detour built with 64-bit refs");
}  // namespace

// Memory from Detour's allocator has to go back through Detour's own free functions, not delete.
void NavMesh::DetourFree::operator()(dtNavMesh* p) const {
    dtFreeNavMesh(p);
}
void NavMesh::DetourFree::operator()(dtNavMeshQuery* p) const {
    dtFreeNavMeshQuery(p);
}

NavMesh::~NavMesh() = default;

dtQueryFilter NavAreaFilter(int areaMask) {
    dtQueryFilter f;
    // A polygon passes when its flags share at least one bit with the mask. Only the low 16 bits
    // count: -1 becomes 0xffff and accepts any polygon that has a flag, while 0 accepts none. Area
    // costs keep Detour's default of 1, so paths favour short distance.
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

float NavPath::Length() const {
    float sum = 0;
    // Starts at the second corner, so a path of no corners or one has length 0.
    for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

// Returns null on any failure; the partly built mesh is released by its owning pointers.
std::unique_ptr<NavMesh> NavMesh::Create(const NavMeshData& data, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (data.tiles.empty()) return fail("the mesh has no tiles");
    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav->mesh_.reset(dtAllocNavMesh());
    nav->query_.reset(dtAllocNavMeshQuery());
    if (!nav->mesh_ || !nav->query_) return fail("out of memory");
    dtNavMeshParams params{};
    std::memcpy(params.orig, F(data.origin), sizeof(params.orig));
    params.tileWidth = data.tileWidth;
    params.tileHeight = data.tileHeight;
    params.maxTiles = data.maxTiles;
    params.maxPolys = data.maxPolys;
    // init sets up the tile slots, so it must come before the first addTile.
    if (dtStatusFailed(nav->mesh_->init(&params))) return fail("bad tile layout");
    for (const auto& tile : data.tiles) {
        // Each tile is copied because Detour keeps the buffer, writes links into it and frees it
        // later, while `data` stays the caller's. The copy must come from dtAlloc to match that
        // free.
        auto* copy =
            static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
        if (!copy) return fail("out of memory");
        std::memcpy(copy, tile.data(), tile.size());
        // The mesh frees the copy once it has taken it; on failure it is ours to free.
        if (dtStatusFailed(nav->mesh_->addTile(copy, static_cast<int>(tile.size()),
                                               DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            return fail("a tile does not load (damaged or from another Detour)");
        }
    }
    if (dtStatusFailed(nav->query_->init(nav->mesh_.get(), kQueryNodes)))
        return fail("the query does not initialise");
    // The first tile sets the bounds outright, so their starting value does not widen them.
    bool first = true;
    for (int i = 0; i < nav->mesh_->getMaxTiles(); ++i) {
        // The cast picks the public const overload of getTile; the other one is private to Detour.
        const dtMeshTile* t = static_cast<const dtNavMesh&>(*nav->mesh_).getTile(i);
        if (!t || !t->header) continue;
        const Vec3 lo(t->header->bmin[0], t->header->bmin[1], t->header->bmin[2]);
        const Vec3 hi(t->header->bmax[0], t->header->bmax[1], t->header->bmax[2]);
        nav->boundsMin_ = first ? lo : glm::min(nav->boundsMin_, lo);
        nav->boundsMax_ = first ? hi : glm::max(nav->boundsMax_, hi);
        first = false;
    }
    nav->agentRadius_ = data.agentRadius;
    nav->agentHeight_ = data.agentHeight;
    nav->agentMaxClimb_ = data.agentMaxClimb;
    return nav;
}

int NavMesh::tileCount() const {
    const dtNavMesh& m = *mesh_;
    int n = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) ++n;
    return n;
}

int NavMesh::polygonCount() const {
    const dtNavMesh& m = *mesh_;
    int n = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

namespace {
// The polygon nearest to a point, as Detour's own nearest search picks it: over a polygon,
// height differences up to the climb height do not count.
class NearestPoly final : public dtPolyQuery {
public:
    NearestPoly(const dtNavMeshQuery& query, const Vec3& point) : query_(query), point_(point) {}
    // Detour may deliver the polygons in several batches, so the best one so far is kept in the
    // members. On a tie the first one seen stays.
    void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            Vec3 closest(0);
            bool over = false;
            query_.closestPointOnPoly(refs[i], F(point_), &closest.x, &over);
            const Vec3 diff = point_ - closest;
            float d = glm::dot(diff, diff);
            // Over a polygon only height beyond the climb counts, squared to compare with the
            // squared distances of the others. With a climb of 0.4, a floor 0.3 m below scores 0
            // and one 1 m below scores 0.36, so a polygon 0.5 m to the side (0.25) beats the
            // second but not the first.
            if (over) {
                d = std::max(std::abs(diff.y) - tile->header->walkableClimb, 0.0f);
                d *= d;
            }
            if (d < best) {
                best = d;
                ref = refs[i];
                nearest = closest;
            }
        }
    }
    float best = FLT_MAX;
    dtPolyRef ref = 0;
    Vec3 nearest{0};

private:
    const dtNavMeshQuery& query_;
    Vec3 point_;
};
}  // namespace

// On failure `ref` is 0 and `nearest` keeps the caller's value.
bool NavMesh::FindNearest(const Vec3& point, const Vec3& halfExtents, int areaMask, NavPolyRef& ref,
                          Vec3& nearest) const {
    ref = 0;
    if (!mathx::IsFinite(point) || !mathx::IsFinite(halfExtents)) return false;
    // Search only the part of the box the mesh covers: Detour visits every tile cell of the
    // box, and the large radii callers use would visit thousands of empty ones.
    const Vec3 lo = glm::max(point - halfExtents, boundsMin_);
    const Vec3 hi = glm::min(point + halfExtents, boundsMax_);
    // The box misses the mesh completely on some axis.
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return false;
    const Vec3 center = (lo + hi) * 0.5f;
    // On a flat mesh the clipped box has no height; the margin gives it some and absorbs rounding
    // at the edges.
    const Vec3 half = (hi - lo) * 0.5f + Vec3(1e-3f);
    const dtQueryFilter filter = NavAreaFilter(areaMask);
    // Distances are measured from the requested point, not from the centre of the clipped box,
    // which may lie elsewhere.
    NearestPoly search(*query_, point);
    if (dtStatusFailed(query_->queryPolygons(F(center), F(half), &filter, &search)) || !search.ref)
        return false;
    ref = search.ref;
    nearest = search.nearest;
    return true;
}

NavMeshHit NavMesh::SamplePosition(const Vec3& point, float maxDistance, int areaMask) const {
    NavMeshHit out;
    // Written as a negation so that NaN is rejected along with negative distances.
    if (!mathx::IsFinite(point) || !(maxDistance >= 0)) return out;
    // Also makes an infinite maxDistance finite, which FindNearest requires.
    const float reach = std::min(maxDistance, kMaxSampleDistance);
    NavPolyRef ref = 0;
    Vec3 nearest(0);
    // Grow the box from small: the nearest point in a box of half size r is the nearest of
    // all once it lies within r, and small boxes visit few polygons (callers often pass 1000).
    bool found = false;
    // With a reach of 50 the half sizes are 2, 8, 32 and 50. A hit farther away than r is not
    // trusted yet, because something nearer may lie just outside the box; the search then grows
    // until r equals reach.
    for (float r = std::min(kFirstSampleBox, reach);; r = std::min(r * 4, reach)) {
        found = FindNearest(point, Vec3(r), areaMask, ref, nearest);
        if ((found && glm::distance(point, nearest) <= r) || r >= reach) break;
    }
    if (!found) return out;
    const float d = glm::distance(point, nearest);
    // A box reaches farther at its corners than along its axes: with r = 2 a point at offset (2,
    // 2, 2) is found, but it is 3.46 m away.
    if (d > maxDistance) return out;
    out.hit = true;
    out.position = nearest;
    out.distance = d;
    unsigned char area = 0;
    if (dtStatusSucceed(mesh_->getPolyArea(ref, &area))) out.area = area;
    return out;
}

NavPath NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int areaMask) const {
    NavPath out;
    if (!mathx::IsFinite(from) || !mathx::IsFinite(to)) return out;
    const Vec3 half(kQueryHalfWidth, kQueryHalfHeight, kQueryHalfWidth);
    const dtQueryFilter filter = NavAreaFilter(areaMask);
    NavPolyRef startRef = 0, endRef = 0;
    Vec3 start(0), end(0);
    // Both ends must lie near the mesh; otherwise the path comes back without corners.
    if (!FindNearest(from, half, areaMask, startRef, start) ||
        !FindNearest(to, half, areaMask, endRef, end))
        return out;

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus status = query_->findPath(startRef, endRef, F(start), F(end), &filter, polys,
                                             &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return out;
    Vec3 goal = end;
    // The last polygon is not endRef when the goal cannot be reached or the route has more than
    // kMaxPathPolys polygons. Detour then still returns the stretch from the start.
    const bool partial =
        polys[polyCount - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    // A partial path ends at the point of its last polygon nearest to the requested end.
    if (polys[polyCount - 1] != endRef)
        query_->closestPointOnPoly(polys[polyCount - 1], F(end), &goal.x, nullptr);

    // Detour writes the corners as a flat float array, so the vector is sized for the maximum
    // first and cut to the real count afterwards.
    std::vector<Vec3> corners(kMaxPathPolys);
    int count = 0;
    if (dtStatusFailed(query_->findStraightPath(F(start), F(goal), polys, polyCount, &corners[0].x,
                                                nullptr, nullptr, &count, kMaxPathPolys)))
        return out;
    corners.resize(static_cast<size_t>(count));
    out.corners = std::move(corners);
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return out;
}

NavRaycastHit NavMesh::Raycast(const Vec3& from, const Vec3& to, int areaMask) const {
    NavRaycastHit out;
    // Input that is not finite, or a start with no polygon nearby, reports a hit right at `from`,
    // so callers see a blocked ray rather than a free one.
    out.position = from;
    if (!mathx::IsFinite(from) || !mathx::IsFinite(to)) {
        out.hit = true;
        return out;
    }
    const Vec3 half(kQueryHalfWidth, kQueryHalfHeight, kQueryHalfWidth);
    const dtQueryFilter filter = NavAreaFilter(areaMask);
    NavPolyRef startRef = 0;
    Vec3 start(0);
    if (!FindNearest(from, half, areaMask, startRef, start)) {
        out.hit = true;
        return out;
    }
    float t = 0;
    Vec3 normal(0);
    dtPolyRef polys[kMaxRayPolys];
    int polyCount = 0;
    if (dtStatusFailed(query_->raycast(startRef, F(start), F(to), &filter, &t, &normal.x, polys,
                                       &polyCount, kMaxRayPolys)) ||
        polyCount == 0) {
        out.hit = true;
        out.position = start;
        return out;
    }
    const Vec3 delta = to - start;
    // Detour leaves t at FLT_MAX when the ray reaches its end unobstructed. Otherwise t is the
    // fraction travelled from the snapped start: from x = 0 to x = 10, a t of 0.25 stops at x =
    // 2.5.
    out.hit = t != FLT_MAX;
    Vec3 end = out.hit ? start + delta * t : to;
    // The ray runs in the horizontal plane; put its end on the last polygon's surface.
    float h = end.y;
    if (dtStatusSucceed(query_->getPolyHeight(polys[polyCount - 1], F(end), &h))) end.y = h;
    out.position = end;
    out.normal = normal;
    // Height is left out: an end 3 m away in x and 4 m in z gives 5, however much the ground
    // rises.
    out.distance = glm::length(Vec2(end.x - start.x, end.z - start.z));
    return out;
}

}  // namespace sortie
