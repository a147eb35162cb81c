#pragma once
// NavMeshAgent: moves its object over the world's navigation mesh towards a destination and
// steers around other agents. The world's NavSystem runs all agents as one Detour crowd.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/mathx.h"
#include "engine/nav/nav_areas.h"
#include "engine/nav/nav_mesh.h"

namespace sortie {

class NavSystem;

class NavMeshAgent final : public Behaviour {
public:
    static constexpr const char* kTypeName = "NavMeshAgent";

    // Configured values; a change takes effect at the next crowd update.
    float speed = 3.5f;             // m/s, >= 0: top speed along the path
    float angularSpeed = 120.0f;    // degrees/s, >= 0: turning rate while updateRotation
    float acceleration = 8.0f;      // m/s^2, > 0: how fast the velocity changes
    float stoppingDistance = 0.0f;  // m, >= 0: the agent holds once this close to its goal
    float radius = 0.5f;            // m, > 0 (at most the system's maxAgentRadius)
    float height = 2.0f;            // m, > 0
    int areaMask = kNavAllAreas;    // areas the agent may walk (bit i: area i)
    int avoidanceQuality = 4;       // 0 none, 1 low .. 4 high: effort spent avoiding others

    // Switches read every update.
    bool isStopped = false;      // holds where it is and keeps its destination
    bool updatePosition = true;  // false: the owner moves the object (root motion); the
                                 // agent follows the transform and still plans and steers
    bool updateRotation = true;  // turns the object towards its velocity

    // Plans a path to the point of the mesh nearest to `target` (within the system's
    // destinationSearchRadius); off-mesh targets thus go to the nearest reachable point.
    // False (with a warning) for a non-finite target, an agent off the mesh or no point near.
    bool SetDestination(const Vec3& target);
    // The point on the mesh the agent is heading for (its position when it has none).
    Vec3 destination() const;
    // Moves the agent to `position` at once (snapped to the mesh) and replans its destination.
    // False (agent unchanged) when the point is not finite or not near the mesh.
    bool Warp(const Vec3& position);
    // Forgets the destination; the agent slows to a halt.
    void ResetPath();

    Vec3 velocity() const;         // m/s, actual
    Vec3 desiredVelocity() const;  // m/s, what the agent steers for, avoidance included
    Vec3 nextPosition() const;     // the agent's position on the mesh
    // Metres along the path to the goal (straight-line while the path is being planned, 0
    // without a destination). The corners ahead are exact; beyond the next four corners the
    // rest is measured straight.
    float remainingDistance() const;
    // The path ahead: the next corners (at most four, from Detour's corridor) and the goal.
    // Empty without a planned path.
    std::vector<Vec3> pathCorners() const;
    bool pathPending() const;  // a destination was set and its path is not planned yet
    bool hasPath() const;
    bool isOnNavMesh() const;  // enabled and placed on a mesh

    template <class V>
    void Visit(V& v) {
        v("speed", speed);
        v("angularSpeed", angularSpeed);
        v("acceleration", acceleration);
        v("stoppingDistance", stoppingDistance);
        v("radius", radius);
        v("height", height);
        v("areaMask", areaMask);
        v("avoidanceQuality", avoidanceQuality);
        v("updatePosition", updatePosition);
        v("updateRotation", updateRotation);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;
    // Crowd parameters as last handed to Detour; a difference triggers an update.
    struct Applied {
        float speed = -1, acceleration = -1, radius = -1, height = -1;
        int quality = -1, filter = -1;
        bool operator==(const Applied&) const = default;
    };

    NavSystem* system_ = nullptr;  // set while enabled; the system outlives its agents
    int crowdIndex_ = -1;          // -1: not placed
    bool placementFailed_ = false;
    Vec3 lastPlacementTry_{0};
    bool hasDestination_ = false;
    bool arrived_ = false;  // holding within stoppingDistance of the goal
    Vec3 destination_{0};
    NavPolyRef destinationRef_ = 0;
    Vec3 lastSynced_{0};  // the transform position after the last crowd update
    Applied applied_;
};

}  // namespace sortie
