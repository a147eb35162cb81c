/*
 * Presents one agent of the Detour crowd to game code. Commands such as SetDestination and Warp
 * are passed to the NavSystem, while most getters read the crowd's own agent record directly. That
 * record can be reached only while system_ is set and crowdIndex_ is not negative, so the getters
 * test both and otherwise return a fallback.
 */
#include "engine/nav/nav_agent.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/detour_vec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace sortie {

namespace {
using detour::ToVec3;
}  // namespace

void NavMeshAgent::OnEnable() {
    world().System<NavSystem>().Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!system_) {
        // The instance id in the key gives each agent its own warning.
        Log::WarningOnce("nav.disabled." + std::to_string(instanceId()),
                         "NavMeshAgent: SetDestination on a disabled agent is ignored", this);
        return false;
    }
    return system_->SetDestination(*this, target);
}

Vec3 NavMeshAgent::destination() const {
    return hasDestination_ ? destination_ : nextPosition();
}

bool NavMeshAgent::Warp(const Vec3& position) {
    return system_ ? system_->Warp(*this, position) : false;
}

void NavMeshAgent::ResetPath() {
    if (system_) system_->ResetPath(*this);
    // Cleared even without a system, so a disabled agent forgets its destination too.
    hasDestination_ = false;
    arrived_ = false;
}

Vec3 NavMeshAgent::velocity() const {
    if (!system_ || crowdIndex_ < 0) return Vec3(0);
    return ToVec3(system_->crowd()->getAgent(crowdIndex_)->vel);
}

Vec3 NavMeshAgent::desiredVelocity() const {
    if (!system_ || crowdIndex_ < 0) return Vec3(0);
    // nvel is Detour's velocity after obstacle avoidance; vel is the one actually reached under
    // the acceleration limit.
    return ToVec3(system_->crowd()->getAgent(crowdIndex_)->nvel);
}

Vec3 NavMeshAgent::nextPosition() const {
    if (!system_ || crowdIndex_ < 0) return transform().position();
    return ToVec3(system_->crowd()->getAgent(crowdIndex_)->npos);
}

float NavMeshAgent::remainingDistance() const {
    return system_ ? system_->RemainingDistance(*this) : 0.0f;
}

std::vector<Vec3> NavMeshAgent::pathCorners() const {
    std::vector<Vec3> out;
    // hasPath has already checked system_ and crowdIndex_, so the lines below use them directly.
    if (!hasPath()) return out;
    const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
    for (int i = 0; i < ag->ncorners; ++i) out.push_back(ToVec3(&ag->cornerVerts[i * 3]));
    // Adds the goal unless the last corner already is the path's end. Testing for an empty list
    // first keeps ncorners - 1 from indexing at -1.
    if (out.empty() || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        out.push_back(ToVec3(ag->corridor.getTarget()));
    return out;
}

bool NavMeshAgent::pathPending() const {
    // A failed request matches none of the states below, so pathPending and hasPath are then both
    // false.
    if (!system_ || crowdIndex_ < 0 || !hasDestination_) return false;
    const unsigned char s = system_->crowd()->getAgent(crowdIndex_)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    if (!system_ || crowdIndex_ < 0 || !hasDestination_) return false;
    return system_->crowd()->getAgent(crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::isOnNavMesh() const {
    if (!system_ || crowdIndex_ < 0) return false;
    // An agent crossing an off-mesh connection has a different state and reports false.
    return system_->crowd()->getAgent(crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace sortie
