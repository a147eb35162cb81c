// The enemy's searches: looking around where it noticed something (Warning) and hunting for
// the target it lost in an attack (FindAfterAttack), point by point, then giving up.
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "src/ai/enemy_controller.h"
#include "src/ai/nav_points.h"

namespace sortie {

using AIHelper::EnemyStates;

namespace {

// A search point counts as reached this close (m).
constexpr float kCheckPointReach = 5;
// Search points float this high above where the target stood (m).
constexpr float kCheckPointLift = 1;
// After losing the target: a new point where it went, after this long (s).
constexpr float kAttackVisionDelay = 5;
// A search after an attack runs on when the enemy stands still this long short of its point (s).
constexpr float kRunOnDelay = 2;
// Looking around at the first point takes this much longer than the clip (s).
constexpr float kFirstLookExtra = 1;

void SetBool(Animator* anim, const char* name, bool value) {
    if (anim) anim->SetBool(name, value);
}

}  // namespace

Transform* EnemyController::checkPoint() {
    if (currentCheckPointNumber < 0 || currentCheckPointNumber >= int(checkPositions.size())) return nullptr;
    return checkPositions[currentCheckPointNumber].get();
}

void EnemyController::ClearCheckPositions() {
    for (const Ref<Transform>& point : checkPositions)
        if (Transform* p = point.get()) world().Destroy(&p->gameObject());
    checkPositions.clear();
}

// The first call of a search only creates the points; later calls test for arrival. checkedPoint
// keeps Think from being started again on every call while the enemy looks around, and Think
// clears it at its end.
void EnemyController::CheckSomePoints() {
    if (!createPointsForCheck) {
        GenerateCheckPoints();
        createPointsForCheck = true;
        return;
    }
    Transform* point = checkPoint();
    if (!point || checkedPoint) return;
    // The distance includes height: on level ground the 1 m lift means the first point is reached
    // at about 4.9 m across, not 5.
    if (glm::length(point->position() - transform().position()) > kCheckPointReach) return;
    checkedPoint = true;
    if (agentMovesObject()) {
        StopMovement();
        StartRoutine(Think());
    }
}

// Builds the list in visiting order: where the target stands, then up to four points around it
// along the enemy's own axes, forward, right, back and left. A direction that yields no point is
// left out, so a search has one to five points.
void EnemyController::GenerateCheckPoints() {
    currentCheckPointNumber = 0;
    ClearCheckPositions();
    AIHelper::Player* t = target();
    GameObject* player = t ? t->player.get() : nullptr;
    if (!player) return;
    Transform& first = AIHelper::CreatePointToCheck(world(), player->transform().position() + Vec3(0, kCheckPointLift, 0),
                                                    "warning");
    checkPositions.push_back(&first);
    const Transform& me = transform();
    for (const Vec3& direction : {me.forward(), me.right(), -me.forward(), -me.right()}) {
        addPointToCheckFunctionCount = 0;
        if (Transform* p = AIHelper::GeneratePointOnNavMesh(world(), first.position(), direction, DistanceToSee,
                                                            addPointToCheckFunctionCount, false))
            checkPositions.push_back(p);
    }
    StartRoutine(ISawSomething());
}

// Stands and looks first, then sets off. Without a look-around clip PlayFindAnimation gives 5 s,
// so the enemy waits 6 s.
Routine EnemyController::ISawSomething() {
    StopMovement();
    const float look = PlayFindAnimation();
    PlayPhrase(phrase1);
    co_await Wait(look + kFirstLookExtra);
    // An attack that began during the wait now directs the movement, so the enemy must not be sent
    // to a search point.
    if (attack) co_return;
    if (!checkPositions.empty())
        if (Transform* first = checkPositions[0].get()) SetDestination(first->position());
    SetBool(anim_, "Find", false);
    PlayPhrase(phrase4);
    StartMovement();
}

// The reached object is destroyed but its slot stays, so the index can simply step on: with five
// points it runs from 0 to 4, where 4 + 1 < 5 fails and State decides how the search ends. The
// list size is read after the look-around, so a point AttackVision added meanwhile is still
// visited.
Routine EnemyController::Think() {
    co_await Wait(PlayFindAnimation());
    if (!checkPositions.empty()) {
        if (Transform* reached = checkPoint()) world().Destroy(&reached->gameObject());
        if (currentCheckPointNumber + 1 < int(checkPositions.size())) {
            ++currentCheckPointNumber;
            if (Transform* next = checkPoint()) SetDestination(next->position());
        } else if (State == EnemyStates::FindAfterAttack) {
            attack = false;
            ClearCheckPositions();
            createPointsForCheck = false;
            SetBool(anim_, "Run", false);
            // A draw of 0 gives up and returns to the route. Otherwise State becomes Warning with
            // createPointsForCheck false, which makes CheckSomePoints build new points.
            if (world().random().Range(0, 2) == 0) {
                warning = false;
                State = EnemyStates::Waypoints;
                PlayPhrase(phrase5);
                if (HasIndex) SetDestination(currentWaypointPosition);
            } else {
                State = EnemyStates::Warning;  // a new search around where the target is now
            }
        } else if (State == EnemyStates::Warning) {
            warning = false;
            State = EnemyStates::Waypoints;
            ClearCheckPositions();
            createPointsForCheck = false;
            PlayPhrase(phrase5);
            if (HasIndex) SetDestination(currentWaypointPosition);
        }
    }
    StartMovementDelay();
    SetBool(anim_, "Find", false);
    if (agent()) agent()->updateRotation = true;
    checkedPoint = false;
}

// Appends without touching the current index, so this point comes after the first one.
Routine EnemyController::AttackVision() {
    co_await Wait(kAttackVisionDelay);
    AIHelper::Player* t = target();
    if (GameObject* player = t ? t->player.get() : nullptr)
        checkPositions.push_back(&AIHelper::CreatePointToCheck(
            world(), player->transform().position() + Vec3(0, kCheckPointLift, 0), "attack"));
}

void EnemyController::FindAfterAttack() {
    seeCheckPointTimeout += world().time().delta();
    if (!createPointsForCheck) {
        SetBool(anim_, "Find", false);
        if (agent()) agent()->updateRotation = true;
        // A Think stopped here would have lowered "Find" and turned the agent's rotation back on,
        // so both are done by hand above.
        StopAllRoutines();
        ClearCheckPositions();
        AIHelper::Player* t = target();
        GameObject* player = t ? t->player.get() : nullptr;
        if (!player) return;
        Transform& point = AIHelper::CreatePointToCheck(
            world(), player->transform().position() + Vec3(0, kCheckPointLift, 0), "attack");
        checkPositions.push_back(&point);
        currentCheckPointNumber = 0;
        createPointsForCheck = true;
        checkedPoint = false;
        SetDestination(point.position());
        StartRoutine(AttackVision());
        seeCheckPointTimeout = 0;
        return;
    }
    Transform* point = checkPoint();
    if (!point) return;
    const float d = glm::length(point->position() - transform().position());
    if (d <= kCheckPointReach && !checkedPoint) {
        StopMovement();
        StartRoutine(Think());
        checkedPoint = true;
    } else if (d > kCheckPointReach && seeCheckPointTimeout > kRunOnDelay && agentIsStopped) {
        // seeCheckPointTimeout counts from the creation of the search, not from the halt. After a
        // look-around that ends more than 2 s into the search, the enemy therefore runs on at once
        // if the next point is out of reach, ahead of MovementDelay, whose later StartMovement
        // leaves "Run" set.
        SetBool(anim_, "Move", true);
        SetBool(anim_, "Run", true);
        if (agent()) agent()->updateRotation = true;
        agentIsStopped = false;
    }
}

void EnemyController::StartMovementDelay() { StartRoutine(MovementDelay()); }

Routine EnemyController::MovementDelay() {
    co_await Wait(1);
    StartMovement();
    // StartMovement clears this only when the agent is on the mesh; here it is cleared in either
    // case.
    agentIsStopped = false;
}

bool EnemyController::agentMovesObject() const { return agent_ && agent_->updatePosition; }

}  // namespace sortie
