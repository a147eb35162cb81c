// The enemy's movement: the agent gate, starting and stopping, the patrol route with its
// pauses, and returning to the route.
#include <limits>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "src/ai/enemy_controller.h"

namespace sortie {

using AIHelper::EnemyStates;
using Action = Helper::NextPointAction;

namespace {

// A route point counts as reached this close (m).
constexpr float kArrivalDistance = 2;
// A pause lasts its waitTime and this much more (s).
constexpr float kPauseExtra = 2;

bool PlaysLocomotion(const Animator& anim) {
    static constexpr const char* kMoving[] = {"Walk",  "Run",          "Forward",       "Backward",      "Left",
                                              "Right", "Forward_Left", "Forward_Right", "Backward_Left", "Backward_Right"};
    const AnimatorStateInfo info = anim.GetCurrentAnimatorStateInfo(0);
    for (const char* name : kMoving)
        if (info.IsName(name)) return true;
    return false;
}

void SetBool(Animator* anim, const char* name, bool value) {
    if (anim) anim->SetBool(name, value);
}

float HorizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

// Picks the nearest point that has an object, leaving out the one just reached and the one before
// it. Equal distances keep the lower index, and if nothing qualifies the result is 0. With points
// at 3, 5 and 4 m, justReached 0 and before 2, the result is 1.
int AIHelper::GetNearestPoint(const std::vector<MovementBehavior::Behavior>& points, const Vec3& position,
                              int justReached, int before) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < int(points.size()); ++i) {
        if (i == justReached || i == before || !points[i].point) continue;
        const Vec3 d = points[i].point->transform().position() - position;
        const float d2 = glm::dot(d, d);
        if (d2 < bestDistance) {
            bestDistance = d2;
            best = i;
        }
    }
    return best;
}

// agentIsStopped is the wish, the agent's own isStopped the fact. A stop is passed on at once, but
// a release waits until a locomotion clip plays; otherwise the agent would slide the enemy along
// in a standing pose. Without an animator the release is immediate.
void EnemyController::GateAgent() {
    NavMeshAgent* agent = agent_;
    if (!agent || !agent->isOnNavMesh()) return;
    if (agentIsStopped)
        agent->isStopped = true;
    else if (!anim_ || PlaysLocomotion(*anim_))
        agent->isStopped = false;
}

// A request made off the mesh is dropped, not stored, so the caller has to ask again. A goal that
// differs only in height, or by less than 0.25 m on the ground, keeps the current path.
void EnemyController::SetDestination(const Vec3& point) {
    if (!agent_ || !agent_->isOnNavMesh()) return;
    // Asked every frame: replanning to the same goal would keep the agent from gaining speed.
    if (agent_->hasPath() && HorizontalDistance(agent_->destination(), point) < 0.25f) return;
    agent_->SetDestination(point);
}

// Leaves "Run" as it is, so a caller that wants the enemy to walk has to clear it itself, as
// ReturnToRoute does.
void EnemyController::StartMovement() {
    SetBool(anim_, "Attack", false);
    SetBool(anim_, "Crouch", false);
    SetBool(anim_, "AllSidesMovement", false);
    SetBool(anim_, "Move", true);
    if (agent_) {
        agent_->updateRotation = true;
        if (agent_->isOnNavMesh()) agentIsStopped = false;
    }
}

// Serves as a plain halt and as the start of a route pause. The timed restart follows only if
// isMovementPause was set before the call, in the Waypoints state and with a route.
void EnemyController::StopMovement() {
    if (agent_) {
        if (agent_->isOnNavMesh()) agentIsStopped = true;
        agent_->updateRotation = false;
    }
    SetBool(anim_, "Move", false);
    SetBool(anim_, "Run", false);
    if (!isMovementPause || State != EnemyStates::Waypoints || !Behaviour) return;
    const auto& points = Behaviour->points;
    const float wait = currentBehaviour < int(points.size()) ? points[currentBehaviour].waitTime : 0;
    // The lambda captures nothing and takes its values as parameters: a coroutine copies those
    // into its own frame, while captures would vanish with the temporary lambda before the wait
    // ends. A waitTime of 3 pauses for 5 s.
    StartRoutine([](EnemyController* self, float time) -> Routine {
        co_await Wait(time + kPauseExtra);
        self->isMovementPause = false;
        if (self->agent_) self->agent_->updateRotation = true;
        self->agentIsStopped = false;
        self->SetDestination(self->currentWaypointPosition);
        SetBool(self->anim_, "Move", true);
    }(this, wait));
}

void EnemyController::WayPointsMoving() {
    MovementBehavior* route = Behaviour.get();
    if (!route || route->points.empty()) return;
    const auto& points = route->points;
    if (!HasIndex) {
        if (!points[0].point) {
            Log::WarningOnce("route-point-0", "MovementBehavior.points[0].point is not set; the enemy stands", this);
            return;
        }
        currentWaypointPosition = points[0].point->transform().position();
        HasIndex = true;
    }
    if (HorizontalDistance(transform().position(), currentWaypointPosition) <= kArrivalDistance) {
        if (isNextAction) return;
        // nextBehaviour starts at 0, so the first arrival makes point 0 current. On a route of
        // three NextPoint points the arrivals give current 0, next 1; current 1, next 2; current
        // 2, next 0.
        lastBehaviour = currentBehaviour;
        currentBehaviour = nextBehaviour;
        isNextAction = true;
        const MovementBehavior::Behavior& reached = points[std::min<size_t>(currentBehaviour, points.size() - 1)];
        // Has to run before StopMovement: it moves currentWaypointPosition on to the next point,
        // which the pause routine later heads for.
        CalculationNextPointIndex(reached.action);
        if (reached.action == Action::Stop) return;
        if (reached.waitTime > 0) {
            isMovementPause = true;
            StopMovement();
        } else {
            SetDestination(currentWaypointPosition);
        }
    } else {
        // Also runs during a pause, as the goal is already the next point; agentIsStopped holds
        // the enemy in place meanwhile.
        SetDestination(currentWaypointPosition);
        isNextAction = false;
    }
}

void EnemyController::CalculationNextPointIndex(Action action) {
    const auto& points = Behaviour->points;
    const int count = int(points.size());
    switch (action) {
        case Action::NextPoint:
            nextBehaviour = (nextBehaviour + 1) % count;
            break;
        case Action::RandomPoint:
            nextBehaviour = world().random().Range(0, count);
            break;
        case Action::ClosestPoint:
            nextBehaviour = AIHelper::GetNearestPoint(points, transform().position(), currentBehaviour, lastBehaviour);
            break;
        case Action::Stop:
            StopMovement();
            return;
    }
    if (const GameObject* next = points[nextBehaviour].point.get())
        currentWaypointPosition = next->transform().position();
    else
        Log::WarningOnce("route-point-missing", "MovementBehavior: a route point has no object; it is skipped", this);
}

void EnemyController::LeaveAttack() {
    setCoverPoint = reachedCoverPoint = setRandomMovementPoint = false;
    currentCover = {};
    DropCoverPoint();
    DropMovementPoint();
    if (!anim_) return;
    for (const char* name : {"Attack", "AllSidesMovement", "Crouch"})
        if (anim_->GetBool(name)) anim_->SetBool(name, false);
}

void EnemyController::ReturnToRoute() {
    SetBool(anim_, "Run", false);
    StopAllRoutines();
    // The pause routine that would have cleared this was just stopped. Left true, it would make
    // the next StopMovement on the route start a pause nobody asked for.
    isMovementPause = false;
    // The stopped routines would have ended the look-around and the search.
    SetBool(anim_, "Find", false);
    ClearCheckPositions();
    createPointsForCheck = checkedPoint = false;
    if (HasIndex) SetDestination(currentWaypointPosition);
    StartMovement();
}

}  // namespace sortie
