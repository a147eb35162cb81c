// The attack's movement: within range the enemy takes cover (hiding and firing in turns) or
// strafes to random points around the fight; beyond range it runs at the target.
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "src/ai/cover.h"
#include "src/ai/enemy_controller.h"
#include "src/ai/nav_points.h"
#include "src/ai/strafing.h"
#include "src/character/controller.h"

namespace sortie {

using AIHelper::EnemyStates;

namespace {

// A cover or movement point counts as reached this close (m; melee enemies get closer).
constexpr float kCoverReach = 2;
constexpr float kMoveReach = 2, kMeleeMoveReach = 1;
// A cover the target has walked around by more than this is given up (degrees).
constexpr float kFlankAngle = 60;
// Bullet and rocket enemies strafe this far (m) in a direction of whole steps in -5..4.
constexpr float kStrafeDistance = 10;
// Facing the target: interpolation factor per second.
constexpr float kTurnRate = 10;

// The animator is optional: without one, writes are dropped and GetBool reads false, so the
// movement code needs no tests of its own.
void SetBool(Animator* anim, const char* name, bool value) {
    if (anim) anim->SetBool(name, value);
}
bool GetBool(const Animator* anim, const char* name) { return anim && anim->GetBool(name); }
// The "Reload" state is looked for on layer 1, so the layer count is tested before the query.
bool Reloading(const Animator* anim) {
    return anim && anim->layerCount() > 1 && anim->GetCurrentAnimatorStateInfo(1).IsName("Reload");
}
float HorizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

bool EnemyController::isMelee() const {
    return !Attacks.empty() && Attacks[0].AttackType == AIHelper::AttackTypes::Melee;
}

// Runs from Update while State is Attack. It only chooses where to go; CoverBehaviour and
// RandomMovementBehaviour, called later in the same Update, do the arriving, waiting and strafing.
// Firing comes last, after the body has turned for this frame.
void EnemyController::AttackMovement() {
    AIHelper::Player* t = target();
    GameObject* player = t ? t->player.get() : nullptr;
    if (!player) return;
    if (!checkPositions.empty()) {  // a search interrupted by the attack
        ClearCheckPositions();
        createPointsForCheck = checkedPoint = false;
        if (agent_) agent_->updateRotation = true;
        SetBool(anim_, "Find", false);
        StopAllRoutines();
        StopMovement();
    }
    // Update clears playAttackPhrase in any other state, so the phrase is spoken once per attack.
    if (!playAttackPhrase) {
        PlayPhrase(phrase3);
        playAttackPhrase = true;
    }
    // Leaving here skips AttackFiring, so no attack is made in the frame contact is lost.
    if (!t->HearPlayer && !t->SeePlayer && !IKnowWherePlayerIs) {
        State = EnemyStates::FindAfterAttack;
        PlayPhrase(phrase2);
        return;
    }
    const Vec3 d = player->transform().position() - transform().position();
    // With DistanceToSee 40 and AttackDistancePercent 50 the range is 20 m.
    const float attackRange = DistanceToSee * AttackDistancePercent / 100;
    if (glm::length(d) <= attackRange) {
        // setCoverPoint stays true while a cover is in use, which keeps this from choosing a new
        // one every frame.
        if (!setCoverPoint) TakeCoverOrStrafe();
        const Vec3 flat(d.x, 0, d.z);
        // A target straight above or below leaves no horizontal direction to look along.
        if (glm::length(flat) > 1e-4f) {
            const Quat look = mathx::LookRotation(flat, vec3::up);
            // A frame of 0.02 s turns the body by 0.2 of the remaining angle, so the turn slows as
            // it closes in.
            transform().SetRotation(mathx::Slerp(transform().rotation(), look, world().time().delta() * kTurnRate));
            if (anim_) anim_->SetFloat("Angle", mathx::SignedAngle(transform().forward(), flat, vec3::up));
        }
    } else {
        SetBool(anim_, "Run", true);
        StartMovement();
        // Both points and their flags go together, so coming back into range starts a fresh
        // choice.
        DropCoverPoint();
        DropMovementPoint();
        setCoverPoint = setRandomMovementPoint = reachedCoverPoint = false;
        SetDestination(player->transform().position());
    }
    AttackFiring();
}

// Cover is tried first. On success setCoverPoint stays true and this is not called again until the
// cover is given up. Otherwise it is cleared at the end, so the search repeats each frame while
// setRandomMovementPoint protects the strafe already under way.
void EnemyController::TakeCoverOrStrafe() {
    setCoverPoint = true;
    DropCoverPoint();
    CoverPoint = AIHelper::GetCoverPoint(*this);
    if (CoverPoint && UseCovers) {
        SetDestination(CoverPoint->position());
        StartMovement();
        SetBool(anim_, "Attack", true);
        setRandomMovementPoint = false;
        DropMovementPoint();
        return;
    }
    if (!setRandomMovementPoint) {
        setRandomMovementPoint = true;
        addMovePointFunctionCount = 0;
        Random& r = world().random();
        Vec3 origin = transform().position(), direction{0};
        float distance = kStrafeDistance;
        const bool closeIn = isMelee() || (!Attacks.empty() && Attacks[0].AttackType == AIHelper::AttackTypes::Fire);
        const Controller* c = target()->player->GetComponent<Controller>();
        if (closeIn && c && c->DirectionObject) {
            origin = target()->player->transform().position();
            // Whole degrees from -90 to 89 off the target's forward direction, so melee and fire
            // enemies head for the half plane in front of it.
            const float turn = float(r.Range(-90, 90));
            direction = mathx::AngleAxis(turn, vec3::up) * c->DirectionObject->forward();
            // Two thirds of the attack range: with DistanceToSee 30 and 50 percent, 10 m against a
            // range of 15.
            distance = DistanceToSee * AttackDistancePercent / 150;
        } else {
            direction = Vec3(float(r.Range(-5, 5)), 0, float(r.Range(-5, 5)));
        }
        DropMovementPoint();
        MovementPoint = AIHelper::GeneratePointOnNavMesh(world(), origin, direction, distance,
                                                         addMovePointFunctionCount, true);
        if (MovementPoint) {
            SetDestination(MovementPoint->position());
            StartMovement();
            SetBool(anim_, "Attack", true);
        } else {
            // Clearing the flag lets the next frame try another random direction.
            setRandomMovementPoint = false;
            SetBool(anim_, "AllSidesMovement", false);
            StopMovement();
        }
    }
    // No usable cover: look again next frame.
    setCoverPoint = reachedCoverPoint = false;
    // With UseCovers off a cover point may still have been returned; dropping it destroys its
    // object.
    DropCoverPoint();
    // Firing is not switched back on in the middle of a reload.
    if (!Reloading(anim_) && !GetBool(anim_, "Reload")) SetBool(anim_, "Attack", true);
}

void EnemyController::CoverBehaviour() {
    Transform* point = CoverPoint.get();
    AIHelper::Player* t = target();
    GameObject* player = t ? t->player.get() : nullptr;
    if (!point || !setCoverPoint || !player) return;
    const GameObject* cover = currentCover.get();
    // Flattened, so height differences do not affect the angle. If currentCoverDirection points
    // north and the cover now lies east of the player, the angle is 90, over the limit of 60, and
    // the cover is dropped.
    Vec3 now = (cover ? cover->transform().position() : point->position()) - player->transform().position();
    now.y = 0;
    if (!cover || std::fabs(mathx::SignedAngle(currentCoverDirection, now, vec3::up)) > kFlankAngle) {
        reachedCoverPoint = setCoverPoint = false;
        DropCoverPoint();
        return;
    }
    if (HorizontalDistance(point->position(), transform().position()) <= kCoverReach) {
        // Only the first frame at the cover crouches here; after that the timer below decides.
        if (!reachedCoverPoint && !GetBool(anim_, "Crouch")) ChangeCoverState();
        SetBool(anim_, "AllSidesMovement", false);
        reachedCoverPoint = true;
        if (agent_ && agent_->isOnNavMesh() && !agentIsStopped) StopMovement();
        behindCoverTimeout += world().time().delta();
        const bool reloading = Reloading(anim_);
        // Drawn anew each frame from 7 to 13, so the switch can come as soon as 7 s have passed
        // and comes after 13 s at the latest, unless a reload holds it back.
        const int limit = world().random().Range(7, 14);
        // A reload keeps a crouched enemy down however long the timer has run, and sends a
        // standing one down at once.
        if ((behindCoverTimeout > float(limit) && !reloading) || (reloading && !GetBool(anim_, "Crouch"))) {
            ChangeCoverState();
            behindCoverTimeout = 0;
        }
    } else {
        if (GetBool(anim_, "Crouch")) SetBool(anim_, "Crouch", false);
        SetBool(anim_, "AllSidesMovement", true);
        if (agent_) {
            // Strafing keeps the eyes on the target; the attack turns the body.
            agent_->updateRotation = false;
            if (anim_ && DirectionObject)
                AIHelper::AllSidesMovement(
                    mathx::SignedAngle(DirectionObject->forward(), agent_->velocity(), vec3::up), *anim_);
        }
    }
}

void EnemyController::RandomMovementBehaviour() {
    if (!MovementPoint || !setRandomMovementPoint || !agent_) return;
    const Vec3 destination = agent_->destination();
    const float reach = isMelee() ? kMeleeMoveReach : kMoveReach;
    if (HorizontalDistance(destination, transform().position()) <= reach) {
        // The wait counts only within reach of the destination. The limit is redrawn each frame: 2
        // or 3 s, or 5 to 9 s for melee.
        randomMovementTimeout += world().time().delta();
        StopMovement();
        SetBool(anim_, "AllSidesMovement", false);
        Random& r = world().random();
        const int limit = isMelee() ? r.Range(5, 10) : r.Range(2, 4);
        if (randomMovementTimeout > float(limit)) {
            randomMovementTimeout = 0;
            // This lets TakeCoverOrStrafe pick the next point.
            setRandomMovementPoint = false;
            DropMovementPoint();
        }
    } else {
        SetBool(anim_, "AllSidesMovement", true);
        agent_->updateRotation = false;
        if (anim_ && DirectionObject)
            AIHelper::AllSidesMovement(
                mathx::SignedAngle(DirectionObject->forward(), agent_->velocity(), vec3::up), *anim_);
    }
}

// Hiding and firing exclude each other: "Attack" takes the old crouch value, so standing up starts
// the attack and crouching stops it.
void EnemyController::ChangeCoverState() {
    const bool crouched = GetBool(anim_, "Crouch");
    SetBool(anim_, "Crouch", !crouched);
    SetBool(anim_, "Attack", crouched);
}

// Destroys the point's whole object and clears the reference, so repeated calls do no harm.
void EnemyController::DropCoverPoint() {
    if (Transform* p = CoverPoint.get()) world().Destroy(&p->gameObject());
    CoverPoint = {};
}

void EnemyController::DropMovementPoint() {
    if (Transform* p = MovementPoint.get()) world().Destroy(&p->gameObject());
    MovementPoint = {};
}

}  // namespace sortie
