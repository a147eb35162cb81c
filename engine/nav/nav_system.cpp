/*
 * Keeps scene agents and a Detour crowd in step on one navigation mesh. SetMesh builds the crowd
 * and places the registered agents in it; from then on Step feeds transform changes into the
 * crowd, advances it, and writes positions and headings back. A crowdIndex_ below 0 marks an agent
 * that is registered but not in the crowd, and the code that touches crowd data tests for it. The
 * goal lives on the agent rather than in the crowd, so it survives a new mesh, a warp or a
 * teleport and is requested again by Place.
 */
#include "engine/nav/nav_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/detour_vec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"

namespace sortie {

namespace {
constexpr float kArriveEpsilon = 0.05f;  // m: "at the goal" when stoppingDistance is 0
// Arriving and resuming use different limits so that small pushes do not toggle an agent: with
// stoppingDistance 2 it stops at 2 m and resumes beyond 2.25 m.
constexpr float kResumeMargin = 0.25f;   // m: a held agent pushed this far past its stop resumes
// Within this many radii of its goal an agent steers straight in (Detour slows it down
// there anyway) instead of sampling velocities around the edges near the goal.
constexpr float kFinalApproachRadii = 2.0f;
// Being squared, this stands for a move of 0.1 mm.
constexpr float kMovedEpsilonSq = 1e-8f;  // m^2: smaller transform changes are rounding

using detour::ToVec3;
float Finite(float v, float fallback) {
    return mathx::IsFinite(v) ? v : fallback;
}

// Turns `t` upright about Y towards the horizontal velocity `flat`, by at most `maxDegrees`.
// Yaw angles rather than quaternion interpolation: this runs for every agent every frame.
void Turn(Transform& t, const Vec3& flat, float maxDegrees) {
    // The limit is squared too: speeds below 0.01 m/s have no usable direction.
    if (glm::dot(flat, flat) < 1e-4f) return;  // standing: keep the heading
    const float target = std::atan2(flat.x, flat.z) * mathx::kRad2Deg;
    const Vec3 f = t.rotation() * vec3::forward;
    const bool level = std::abs(f.y) < 1e-4f;
    // Looking straight up or down gives no heading, so the target is taken as the current one and
    // the agent is set upright facing it at once.
    const float current =
        f.x * f.x + f.z * f.z > 1e-8f ? std::atan2(f.x, f.z) * mathx::kRad2Deg : target;
    const float delta = mathx::DeltaAngle(current, target);
    // A tilted agent goes on even when its heading is right, because the rotation set below is
    // what levels it.
    if (level && std::abs(delta) < 1e-3f) return;
    // At 120 degrees per second and a 1/60 s frame the step is at most 2 degrees. A negative limit
    // becomes 0, since std::clamp needs its low bound not above its high one.
    const float step = std::clamp(delta, -std::max(maxDegrees, 0.0f), std::max(maxDegrees, 0.0f));
    t.SetRotation(glm::angleAxis((current + step) * mathx::kDeg2Rad, vec3::up));
}

std::string AgentName(const NavMeshAgent& a) {
    return a.gameObject().transform().Path();
}
// The key joins the kind of problem with the agent's id, so one agent's warning does not use up
// another's.
std::string OnceKey(const char* what, const NavMeshAgent& a) {
    return std::string("nav.") + what + "." + std::to_string(a.instanceId());
}
}  // namespace

void NavSystem::CrowdFree::operator()(dtCrowd* p) const {
    dtFreeCrowd(p);
}

NavSystem::NavSystem(World&) {}

NavSystem::~NavSystem() {
    // Agents may outlive the system, so their back pointer and crowd index are cleared here.
    for (NavMeshAgent* a : agents_) {
        a->system_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

// Takes the new settings and replaces values outside their range by the defaults. The crowd is
// sized by maxAgents only in CreateCrowd, so a changed limit takes effect at the next SetMesh.
void NavSystem::Configure(const NavSystemConfig& config) {
    const NavSystemConfig d;
    config_ = config;
    auto fix = [](auto& v, auto lo, auto hi, auto def, const char* name) {
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // replaced as well.
        if (!(v >= lo && v <= hi)) {
            Log::Warning(std::string("NavSystemConfig.") + name + " out of range; using default");
            v = def;
        }
    };
    fix(config_.maxAgents, 1, 4096, d.maxAgents, "maxAgents");
    fix(config_.maxAgentRadius, 0.01f, 100.0f, d.maxAgentRadius, "maxAgentRadius");
    fix(config_.destinationSearchRadius, 0.01f, NavMesh::kMaxSampleDistance,
        d.destinationSearchRadius, "destinationSearchRadius");
    fix(config_.teleportDistance, 0.01f, 1e6f, d.teleportDistance, "teleportDistance");
}

bool NavSystem::Build(const NavInputGeometry& geometry, const NavBakeSettings& settings) {
    NavLoadResult r = LoadOrBakeNavMesh(geometry, settings, config_.cache);
    lastFromCache_ = r.fromCache;
    lastCacheDamaged_ = r.cacheDamaged;
    const bool ok = r.mesh != nullptr;
    // A failed load passes null on, which drops the previous mesh and crowd too; agents then stay
    // registered but unplaced.
    SetMesh(std::move(r.mesh));
    return ok;
}

void NavSystem::SetMesh(std::unique_ptr<NavMesh> mesh) {
    // Order matters: agents leave while the old crowd still exists, and the crowd goes before the
    // mesh because it holds a pointer to it. The masks describe the old crowd's filter slots, so
    // they are cleared with it.
    for (NavMeshAgent* a : agents_) RemoveFromCrowd(*a);
    crowd_.reset();
    filterMasks_.clear();
    mesh_ = std::move(mesh);
    if (!mesh_) return;
    CreateCrowd();
    // Place also requests the path again for agents that still have a destination.
    for (NavMeshAgent* a : agents_) Place(*a, a->transform().position());
}

void NavSystem::CreateCrowd() {
    crowd_.reset(dtAllocCrowd());
    if (!crowd_ || !crowd_->init(config_.maxAgents, config_.maxAgentRadius, &mesh_->detourMesh())) {
        Log::Warning("Navigation crowd does not initialise; agents will not move");
        crowd_.reset();
        return;
    }
    // Avoidance presets 0..3 (low .. high): more sampling divisions, rings and refinement.
    const int divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p;
        // Copying a whole preset keeps Detour's values for the weights not set here. Slot 0 is
        // already rewritten when slots 1 to 3 copy it, which is harmless because the same four
        // fields are overwritten each time.
        std::memcpy(&p, crowd_->getObstacleAvoidanceParams(0), sizeof(p));
        p.velBias = 0.5f;
        p.adaptiveDivs = static_cast<unsigned char>(divs[i]);
        p.adaptiveRings = static_cast<unsigned char>(rings[i]);
        p.adaptiveDepth = static_cast<unsigned char>(depth[i]);
        crowd_->setObstacleAvoidanceParams(i, &p);
    }
    // The index of a mask in filterMasks_ is its filter slot in the crowd, so the two must change
    // together. Slot 0 passes all areas and doubles as the fallback in FilterFor.
    filterMasks_ = {kNavAllAreas};
    *crowd_->getEditableFilter(0) = NavAreaFilter(kNavAllAreas);
}

// Returns the crowd filter slot for a mask, adding one on first use: after slot 0, a first mask of
// 5 gets slot 1, and later agents with 5 share it. Slots are not released when agents leave, only
// when SetMesh starts over.
int NavSystem::FilterFor(int areaMask) {
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == areaMask) return static_cast<int>(i);
    if (filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        Log::WarningOnce("nav.filters",
                         "More than 16 different agent area masks; extra ones "
                         "walk all areas");
        return 0;
    }
    filterMasks_.push_back(areaMask);
    *crowd_->getEditableFilter(static_cast<int>(filterMasks_.size() - 1)) = NavAreaFilter(areaMask);
    return static_cast<int>(filterMasks_.size() - 1);
}

// --- queries ---

NavMeshHit NavSystem::SamplePosition(const Vec3& point, float maxDistance, int areaMask) const {
    if (!mesh_) {
        Log::WarningOnce("nav.nomesh.sample", "SamplePosition: there is no navigation mesh");
        return {};
    }
    return mesh_->SamplePosition(point, maxDistance, areaMask);
}

NavPath NavSystem::CalculatePath(const Vec3& from, const Vec3& to, int areaMask) const {
    if (!mesh_) {
        Log::WarningOnce("nav.nomesh.path", "CalculatePath: there is no navigation mesh");
        return {};
    }
    return mesh_->CalculatePath(from, to, areaMask);
}

NavRaycastHit NavSystem::Raycast(const Vec3& from, const Vec3& to, int areaMask) const {
    if (!mesh_) {
        Log::WarningOnce("nav.nomesh.ray", "Raycast: there is no navigation mesh");
        // Without a mesh the ray counts as blocked at its start, the same answer as for a start
        // off the mesh, so callers do not take the way as free.
        NavRaycastHit hit;
        hit.hit = true;
        hit.position = from;
        return hit;
    }
    return mesh_->Raycast(from, to, areaMask);
}

// --- agents ---

void NavSystem::Register(NavMeshAgent& agent) {
    agent.system_ = this;
    // The goal is cleared before Place, which would otherwise request a path to one left from an
    // earlier registration.
    agent.hasDestination_ = false;
    agent.arrived_ = false;
    agents_.push_back(&agent);
    // With no crowd yet the agent just waits in the list, and SetMesh places it later.
    if (crowd_) Place(agent, agent.transform().position());
}

// Takes the agent out of the crowd first, while its index is still valid, then forgets it. It
// erases from agents_, so it must not run inside a loop over that list.
void NavSystem::Unregister(NavMeshAgent& agent) {
    RemoveFromCrowd(agent);
    std::erase(agents_, &agent);
    agent.system_ = nullptr;
    agent.hasDestination_ = false;
    agent.arrived_ = false;
}

// Frees the crowd slot if there is one and resets the index and the cached parameters. The
// destination stays, so that a following Place can resume the route.
void NavSystem::RemoveFromCrowd(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.applied_ = {};
}

// `holding`: no speed wanted; `finalApproach`: close to the goal, where velocity sampling
// would shy away from the mesh edge a goal often lies on.
static dtCrowdAgentParams MakeParams(const NavMeshAgent& a, float maxRadius, bool holding,
                                     bool finalApproach, int filter) {
    dtCrowdAgentParams p{};
    // Finite comes before the clamp because a NaN would pass through std::clamp unchanged.
    p.radius = std::clamp(Finite(a.radius, 0.5f), 0.01f, maxRadius);
    p.height = std::max(Finite(a.height, 2.0f), 0.01f);
    p.maxAcceleration = std::max(Finite(a.acceleration, 8.0f), 0.01f);
    // A held agent keeps its path but wants no speed; avoidance is off for it because
    // Detour's velocity sampler divides by the top speed.
    p.maxSpeed = holding ? 0.0f : std::max(Finite(a.speed, 3.5f), 0.0f);
    // Both ranges grow with the agent: a radius of 0.5 m looks 6 m around for neighbours and
    // optimises its path over 15 m.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    // Quality 0 turns avoidance off and 1 to 4 select presets 0 to 3. For 0 the type below is
    // still a valid preset, but the flag that would use it is not set.
    const int quality = std::clamp(a.avoidanceQuality, 0, 4);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION;
    if (quality > 0 && !holding && !finalApproach && p.maxSpeed > 0)
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::max(quality, 1) - 1);
    p.queryFilterType = static_cast<unsigned char>(filter);
    p.separationWeight = 2.0f;
    return p;
}

// Recomputes the crowd parameters from the agent's public fields and its state, and passes them on
// only when they differ from the last ones sent. Step calls it for each placed agent, so an edited
// speed, mask or isStopped takes effect without a setter.
void NavSystem::ApplyParams(NavMeshAgent& a, bool force) {
    if (!crowd_ || a.crowdIndex_ < 0) return;
    const bool holding = a.isStopped || a.arrived_ || !a.hasDestination_;
    const int filter = FilterFor(a.areaMask);
    // With a radius of 0.5 m, velocity sampling ends within 1 m of the goal.
    const bool finalApproach =
        a.hasDestination_ && RemainingDistance(a) < kFinalApproachRadii * a.radius;
    const dtCrowdAgentParams p =
        MakeParams(a, config_.maxAgentRadius, holding, finalApproach, filter);
    // Holds just the values that can vary on their own: the query ranges follow from the radius,
    // and the other flags are constant. -2 stands for avoidance off and cannot equal a preset
    // number.
    NavMeshAgent::Applied now{p.maxSpeed,
                              p.maxAcceleration,
                              p.radius,
                              p.height,
                              (p.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE)
                                  ? static_cast<int>(p.obstacleAvoidanceType)
                                  : -2,
                              filter};
    if (!force && now == a.applied_) return;
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
    a.applied_ = now;
}

// Adds an agent that is not in the crowd at the mesh point near `position`. On success it syncs
// the transform and requests any destination again; on failure crowdIndex_ stays below 0 and
// placementFailed_ lets Step retry.
void NavSystem::Place(NavMeshAgent& a, const Vec3& position) {
    a.placementFailed_ = false;
    // Stored before any early return, so that Step waits for a real move before it tries again.
    a.lastPlacementTry_ = position;
    if (!crowd_) return;
    if (!mathx::IsFinite(position)) {
        Log::WarningOnce(OnceKey("badpos", a),
                         "NavMeshAgent on " + AgentName(a) + " has a non-finite position", &a);
        a.placementFailed_ = true;
        return;
    }
    if (a.radius > config_.maxAgentRadius)
        Log::WarningOnce(OnceKey("radius", a),
                         "NavMeshAgent on " + AgentName(a) + ": radius above the system's " +
                             "maxAgentRadius; using " + std::to_string(config_.maxAgentRadius),
                         &a);
    const bool holding = a.isStopped || a.arrived_ || !a.hasDestination_;
    const dtCrowdAgentParams p =
        MakeParams(a, config_.maxAgentRadius, holding, false, FilterFor(a.areaMask));
    const int idx = crowd_->addAgent(&position.x, &p);
    if (idx < 0) {
        Log::WarningOnce(OnceKey("full", a),
                         "NavMeshAgent on " + AgentName(a) + " not placed: the crowd is full (" +
                             std::to_string(config_.maxAgents) + " agents)",
                         &a);
        a.placementFailed_ = true;
        return;
    }
    // Detour hands out a slot even when it finds no polygon nearby and marks the agent invalid, so
    // the slot has to be given back.
    if (crowd_->getAgent(idx)->state != DT_CROWDAGENT_STATE_WALKING) {
        crowd_->removeAgent(idx);
        Log::WarningOnce(OnceKey("offmesh", a),
                         "NavMeshAgent on " + AgentName(a) +
                             " is not close enough to the navigation mesh; it stays where it is",
                         &a);
        a.placementFailed_ = true;
        return;
    }
    a.crowdIndex_ = idx;
    ApplyParams(a, true);
    Transform& t = a.transform();
    if (a.updatePosition) t.SetPosition(ToVec3(crowd_->getAgent(idx)->npos));
    a.lastSynced_ = t.position();
    // The new mesh or position may leave the goal out of reach of the search box; the goal is then
    // dropped.
    if (a.hasDestination_ && !RequestTarget(a)) a.hasDestination_ = false;
}

// Snaps destination_ to the nearest polygon within the search box and asks the crowd for a path
// there. The snapped point and its polygon are stored only on success, for SetDestination to
// compare with later.
bool NavSystem::RequestTarget(NavMeshAgent& a) {
    if (!crowd_ || a.crowdIndex_ < 0) return false;
    const float r = config_.destinationSearchRadius;
    NavPolyRef ref = 0;
    Vec3 nearest(0);
    if (!mesh_->FindNearest(a.destination_, Vec3(r), a.areaMask, ref, nearest)) return false;
    if (!crowd_->requestMoveTarget(a.crowdIndex_, ref, &nearest.x)) return false;
    a.destination_ = nearest;
    a.destinationRef_ = ref;
    return true;
}

bool NavSystem::SetDestination(NavMeshAgent& a, const Vec3& target) {
    if (!mathx::IsFinite(target)) {
        Log::WarningOnce(OnceKey("nandest", a),
                         "NavMeshAgent on " + AgentName(a) +
                             ": SetDestination with a non-finite point is ignored",
                         &a);
        return false;
    }
    if (!crowd_ || a.crowdIndex_ < 0) {
        Log::WarningOnce(OnceKey("notplaced", a),
                         "NavMeshAgent on " + AgentName(a) +
                             ": SetDestination needs an enabled agent placed on a navigation "
                             "mesh",
                         &a);
        return false;
    }
    // The same goal again (AI code often sets it every frame): keep the path being followed
    // rather than replanning it from scratch.
    if (a.hasDestination_) {
        NavPolyRef ref = 0;
        Vec3 nearest(0);
        const float r = config_.destinationSearchRadius;
        const unsigned char state = crowd_->getAgent(a.crowdIndex_)->targetState;
        // Goals are compared after snapping, so two points that land within 1 mm on the same
        // polygon are the same goal. A failed or missing target falls through to a fresh request.
        // An agent that has arrived stays arrived.
        if (mesh_->FindNearest(target, Vec3(r), a.areaMask, ref, nearest) &&
            ref == a.destinationRef_ && glm::distance(nearest, a.destination_) < 1e-3f &&
            state != DT_CROWDAGENT_TARGET_FAILED && state != DT_CROWDAGENT_TARGET_NONE)
            return true;
    }
    const Vec3 previous = a.destination_;
    // RequestTarget reads its goal from destination_, so the new one goes in first and the old one
    // is put back if the request fails; the agent then keeps its former route.
    a.destination_ = target;
    if (!RequestTarget(a)) {
        a.destination_ = previous;
        Log::WarningOnce(
            OnceKey("nodest", a),
            "NavMeshAgent on " + AgentName(a) + ": no navigation mesh near the destination", &a);
        return false;
    }
    a.hasDestination_ = true;
    // Cleared before ApplyParams, which would otherwise still see a held agent and leave its top
    // speed at 0.
    a.arrived_ = false;
    ApplyParams(a, false);
    return true;
}

bool NavSystem::Warp(NavMeshAgent& a, const Vec3& position) {
    NavPolyRef ref = 0;
    Vec3 nearest(0);
    // Searches with the crowd's own placement box before anything is removed, so a bad target
    // leaves the agent where it was.
    if (!crowd_ || !mathx::IsFinite(position) ||
        !mesh_->FindNearest(position, ToVec3(crowd_->getQueryHalfExtents()), a.areaMask, ref, nearest)) {
        Log::Warning("NavMeshAgent on " + AgentName(a) +
                         ": Warp needs a finite point near the navigation mesh",
                     &a);
        return false;
    }
    // Removing and adding again discards the old corridor and velocity, while a destination is
    // kept and planned anew from the new place.
    RemoveFromCrowd(a);
    Place(a, position);
    if (a.crowdIndex_ < 0) return false;
    Transform& t = a.transform();
    // Place moves the transform only with updatePosition set; a warp moves it in either case.
    t.SetPosition(ToVec3(crowd_->getAgent(a.crowdIndex_)->npos));
    a.lastSynced_ = t.position();
    a.arrived_ = false;
    return true;
}

void NavSystem::ResetPath(NavMeshAgent& a) {
    // The flags change first, so that ApplyParams sees a holding agent and sets its speed to 0.
    a.hasDestination_ = false;
    a.arrived_ = false;
    if (crowd_ && a.crowdIndex_ >= 0) {
        crowd_->resetMoveTarget(a.crowdIndex_);
        ApplyParams(a, false);
    }
}

// Brings a placed agent to where its owner moved the transform. A jump beyond teleportDistance
// places it anew, which can fail, so callers must test crowdIndex_ again afterwards.
void NavSystem::FollowTransform(NavMeshAgent& a, const Vec3& position) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    if (glm::distance(position, ToVec3(ag->npos)) > config_.teleportDistance) {
        RemoveFromCrowd(a);
        Place(a, position);
        return;
    }
    // Slide the agent's corridor over the surface to the owner's position, as the crowd
    // itself does after integrating a step.
    const dtQueryFilter* filter = crowd_->getFilter(ag->params.queryFilterType);
    if (ag->corridor.movePosition(&position.x, &mesh_->detourQuery(), filter))
        dtVcopy(ag->npos, ag->corridor.getPos());
}

// Length still to go along the known corners, or 0 without a destination. While the agent is
// unplaced or its path is not ready, the straight distance stands in.
float NavSystem::RemainingDistance(const NavMeshAgent& a) const {
    if (!a.hasDestination_) return 0;
    if (!crowd_ || a.crowdIndex_ < 0)
        return glm::distance(a.transform().position(), a.destination_);
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    const Vec3 pos = ToVec3(ag->npos);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return glm::distance(pos, a.destination_);
    const Vec3 target = ToVec3(ag->corridor.getTarget());
    if (ag->ncorners == 0) return glm::distance(pos, target);
    float d = glm::distance(pos, ToVec3(&ag->cornerVerts[0]));
    for (int i = 1; i < ag->ncorners; ++i)
        d += glm::distance(ToVec3(&ag->cornerVerts[(i - 1) * 3]), ToVec3(&ag->cornerVerts[i * 3]));
    // The crowd keeps only the next few corners, so a last one that is not the path's end is
    // joined to the target by a straight line. Legs of 3 m and 4 m with the target 5 m further
    // give 12 m, a lower bound when more bends follow.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += glm::distance(ToVec3(&ag->cornerVerts[(ag->ncorners - 1) * 3]), target);
    return d;
}

// --- the update ---

void NavSystem::Step(float dt) {
    // The negated test also turns away a NaN time step.
    if (!crowd_ || !(dt > 0)) return;
    for (NavMeshAgent* a : agents_) {
        const Vec3 pos = a->transform().position();
        if (a->crowdIndex_ < 0) {
            // Off the mesh: try again once the owner has moved it.
            if (!a->placementFailed_ ||
                glm::dot(pos - a->lastPlacementTry_, pos - a->lastPlacementTry_) < kMovedEpsilonSq)
                continue;
            Place(*a, pos);
            if (a->crowdIndex_ < 0) continue;
        }
        const Vec3 moved = pos - a->lastSynced_;
        // With updatePosition off the transform leads, so its position is fed in every step.
        // Otherwise only a difference from lastSynced_ means that something else moved the agent.
        if (!a->updatePosition || glm::dot(moved, moved) > kMovedEpsilonSq)
            FollowTransform(*a, pos);
        if (a->crowdIndex_ < 0) continue;
        if (a->arrived_ && RemainingDistance(*a) > a->stoppingDistance + kResumeMargin)
            a->arrived_ = false;
        ApplyParams(*a, false);
    }

    // Runs after the first loop has finished for all agents, because the crowd steers them around
    // one another and needs current positions for each.
    crowd_->update(dt, nullptr);

    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        Transform& t = a->transform();
        if (a->updatePosition) t.SetPosition(ToVec3(ag->npos));
        if (a->updateRotation) Turn(t, Vec3(ag->vel[0], 0, ag->vel[2]), a->angularSpeed * dt);
        // Read back after the write, so that the next Step sees only moves made by others.
        a->lastSynced_ = t.position();
        // Arrival needs a valid target: while a path is pending, RemainingDistance is a straight
        // line that can be short across a wall.
        if (a->hasDestination_ && !a->arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            RemainingDistance(*a) <= std::max(a->stoppingDistance, kArriveEpsilon)) {
            a->arrived_ = true;
            ApplyParams(*a, false);
        }
    }
}

}  // namespace sortie
