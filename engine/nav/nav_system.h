#pragma once
// NavSystem: the world's navigation service. Owns the current NavMesh and the Detour crowd
// that moves every enabled NavMeshAgent; updates the crowd in the animation pass, before the
// animation system (so root motion sees this frame's velocities).
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_mesh.h"

class dtCrowd;

namespace sortie {

class NavMeshAgent;

struct NavSystemConfig {
    int maxAgents = 256;          // 1..4096 agents in the crowd at once
    float maxAgentRadius = 1.0f;  // m, > 0: the largest agent radius; sets the crowd's grid
    // SetDestination looks this far (m, each axis) for the mesh point nearest its target.
    float destinationSearchRadius = 20.0f;
    // An owner move of the transform longer than this (m) re-places the agent instead of
    // sliding it over the mesh.
    float teleportDistance = 2.0f;
    NavCacheOptions cache;
};

class NavSystem final : public WorldSystem {
public:
    explicit NavSystem(World& world);  // made by World::System<NavSystem>()
    ~NavSystem() override;

    // Takes effect for the next mesh; a bad value is replaced by its default with a warning.
    void Configure(const NavSystemConfig& config);
    const NavSystemConfig& config() const { return config_; }

    // Loads the mesh for this input from the cache or bakes it, and makes it current. False
    // (with a warning; agents stay where they are) when nothing walkable comes out.
    bool Build(const NavInputGeometry& geometry, const NavBakeSettings& settings);
    // Makes `mesh` current (null clears it) and places every enabled agent on it.
    void SetMesh(std::unique_ptr<NavMesh> mesh);
    NavMesh* mesh() const { return mesh_.get(); }
    // How the last Build went (cache hit, damaged cache, stored).
    bool lastBuildFromCache() const { return lastFromCache_; }
    bool lastBuildCacheDamaged() const { return lastCacheDamaged_; }

    // Queries on the current mesh; without a mesh they find nothing (and warn once).
    NavMeshHit SamplePosition(const Vec3& point, float maxDistance,
                              int areaMask = kNavAllAreas) const;
    NavPath CalculatePath(const Vec3& from, const Vec3& to, int areaMask = kNavAllAreas) const;
    NavRaycastHit Raycast(const Vec3& from, const Vec3& to, int areaMask = kNavAllAreas) const;

    // One crowd update of `dt` seconds (the animation pass calls it; tests and benchmarks may).
    void Step(float dt);
    void AnimationPass(World& world, float dt) override { Step(dt); }
    SystemOrder order() const override { return SystemOrder::Navigation; }

    const std::vector<NavMeshAgent*>& agents() const { return agents_; }
    // The Detour crowd, null without a mesh. Owned by this system.
    dtCrowd* crowd() const { return crowd_.get(); }

private:
    friend class NavMeshAgent;
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    void Place(NavMeshAgent& agent, const Vec3& position);
    void RemoveFromCrowd(NavMeshAgent& agent);
    bool RequestTarget(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, const Vec3& target);
    bool Warp(NavMeshAgent& agent, const Vec3& position);
    void ResetPath(NavMeshAgent& agent);
    void ApplyParams(NavMeshAgent& agent, bool force);
    void FollowTransform(NavMeshAgent& agent, const Vec3& position);
    int FilterFor(int areaMask);
    float RemainingDistance(const NavMeshAgent& agent) const;
    void CreateCrowd();

    struct CrowdFree {
        void operator()(dtCrowd* p) const;
    };

    NavSystemConfig config_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<dtCrowd, CrowdFree> crowd_;
    std::vector<NavMeshAgent*> agents_;  // enabled agents; each removes itself on disable
    std::vector<int> filterMasks_;       // area mask of each crowd filter in use
    bool lastFromCache_ = false;
    bool lastCacheDamaged_ = false;
};

}  // namespace sortie
