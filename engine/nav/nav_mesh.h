#pragma once
// NavMesh: a live, queryable navigation mesh (Detour's dtNavMesh and one dtNavMeshQuery).
// Queries share the one query object: use a NavMesh from one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/mathx.h"
#include "engine/nav/nav_areas.h"
#include "engine/nav/nav_mesh_data.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace sortie {

// A Detour polygon reference (dtPolyRef, 32 bits in Debian's build).
using NavPolyRef = uint32_t;

struct NavMeshHit {
    bool hit = false;
    Vec3 position{0};    // the nearest point on the mesh
    float distance = 0;  // metres from the query point
    int area = -1;       // area index of the polygon hit
};

enum class NavPathStatus {
    Complete,  // reaches the end point
    Partial,   // ends at the reachable point nearest to the end point
    Invalid,   // no path (an end off the mesh, or a bad point)
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;  // from the start to the end, on the mesh; empty when invalid
    float Length() const;
};

struct NavRaycastHit {
    bool hit = false;    // true when an edge of the mesh stopped the ray before `to`
    Vec3 position{0};    // where the ray stopped (or `to` on the mesh)
    Vec3 normal{0};      // of the edge hit, horizontal
    float distance = 0;  // metres along the ray, horizontally
};

class NavMesh {
public:
    // Half extents (metres) of the box around a point within which a path or ray end counts
    // as on the mesh.
    static constexpr float kQueryHalfWidth = 1.0f;
    static constexpr float kQueryHalfHeight = 2.0f;
    // Sampling boxes never grow beyond this half width (metres); Detour's tile maths needs
    // finite, moderate numbers.
    static constexpr float kMaxSampleDistance = 10000.0f;

    // Builds the Detour mesh from baked tiles; null (and `error` set) when they do not load.
    static std::unique_ptr<NavMesh> Create(const NavMeshData& data, std::string* error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The nearest point on polygons of `areaMask` within `maxDistance` metres of `point`.
    // A non-finite point or negative distance finds nothing.
    NavMeshHit SamplePosition(const Vec3& point, float maxDistance,
                              int areaMask = kNavAllAreas) const;
    // The corners of the shortest path over polygons of `areaMask`.
    NavPath CalculatePath(const Vec3& from, const Vec3& to, int areaMask = kNavAllAreas) const;
    // Walks a straight line over the mesh from `from` towards `to` and reports where an edge
    // stops it. A start off the mesh is a hit at the start.
    NavRaycastHit Raycast(const Vec3& from, const Vec3& to, int areaMask = kNavAllAreas) const;

    // The polygon nearest to `point` within the box of `halfExtents`; false when none.
    bool FindNearest(const Vec3& point, const Vec3& halfExtents, int areaMask, NavPolyRef& ref,
                     Vec3& nearest) const;

    float agentRadius() const { return agentRadius_; }
    float agentHeight() const { return agentHeight_; }
    float agentMaxClimb() const { return agentMaxClimb_; }
    int tileCount() const;
    int polygonCount() const;

    // The Detour objects, for the crowd and for debug drawing. Owned by this mesh.
    dtNavMesh& detourMesh() const { return *mesh_; }
    dtNavMeshQuery& detourQuery() const { return *query_; }

private:
    NavMesh() = default;
    struct DetourFree {
        void operator()(dtNavMesh* p) const;
        void operator()(dtNavMeshQuery* p) const;
    };
    std::unique_ptr<dtNavMesh, DetourFree> mesh_;
    std::unique_ptr<dtNavMeshQuery, DetourFree> query_;
    Vec3 boundsMin_{0}, boundsMax_{0};  // of all tiles
    float agentRadius_ = 0, agentHeight_ = 0, agentMaxClimb_ = 0;
};

// A Detour filter that lets polygons of `areaMask` through.
dtQueryFilter NavAreaFilter(int areaMask);

}  // namespace sortie
