#pragma once
// EnemyController: the brain of one computer-controlled enemy on its navigation agent. Each
// frame it takes damage from its body parts, finds the player characters, perceives the
// first one (sight and hearing fill a warning and then an attack meter), settles the meters
// after hits, checks its health and dies once (kill report, ragdoll).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "src/ai/ai_records.h"
#include "src/ai/movement_behavior.h"

namespace sortie {

class Animator;
class NavMeshAgent;
class BodyPartCollider;

class EnemyController final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EnemyController";

    std::vector<AIHelper::Player> Players;  // known player characters; the first is the target
    float DistanceToSee = 30;         // m, > 0: sight range
    float AttackDistancePercent = 50;  // % of DistanceToSee: attack range
    float HorizontalAngleToSee = 60;   // degrees, full width of the view
    float HeightToSee = 20;            // m, view height at DistanceToSee (at most twice it)
    float EnemyHealth = 100;
    float Speed = 3.5f;  // m/s, agent speed without root motion
    float SpeedOffset = 1;
    float headMultiplier = 1, bodyMultiplier = 1, handsMultiplier = 1, legsMultiplier = 1;
    float damageAnimationTimeout = 0;  // s between two damage reactions
    bool IKnowWherePlayerIs = false;
    bool UseCovers = false;
    bool UseStates = true;  // gradual alertness; false: any contact means attack at once
    bool UseHealthBar = true;
    bool InSmoke = false;
    bool inGrass = false;
    std::vector<Ref<Transform>> BodyParts;  // the 11 damage bones (0-1 body, 2 head, 3-6 legs, 7-10 hands)
    Ref<Transform> DirectionObject;         // the eye: origin and facing of sight
    Ref<GameObject> Weapon;                 // held weapon model, dropped at death
    Ref<GameObject> StateCanvas, HealthCanvas;
    Ref<ui::Image> yellowImg, redImg, healthBarValue;
    Ref<MovementBehavior> Behaviour;  // the patrol route; none: the enemy stands
    int nextBehaviour = 0, currentBehaviour = 0, lastBehaviour = 0;  // route point indices
    bool HasIndex = false;        // the first route point has been taken
    bool isMovementPause = false;  // a pause at a route point is pending
    bool isNextAction = false;     // the arrival at the current route point was handled
    bool agentIsStopped = false;   // the enemy wants its agent to stand still
    Vec3 currentWaypointPosition{0};
    AIHelper::EnemyStates State = AIHelper::EnemyStates::Waypoints;
    // Index in the game manager's enemy table; -1 for an enemy placed in the scene.
    int indexInGameManager = -1;
    float currentDamageAnimationTime = 0;
    float reduceTimeout = 0;  // s since the last hit
    float healthValuePercent = 0;  // health at start
    float findPlayersTimer = 0;
    float currentWarningValue = 0;  // meter target after a hit
    bool warning = false;
    bool attack = false;
    bool canReduceValue = true;
    bool playerOnNavMesh = false;
    bool meleeDamage = false;

    template <class V>
    void Visit(V& v) {
        v("Players", Players);
        v("DistanceToSee", DistanceToSee);
        v("AttackDistancePercent", AttackDistancePercent);
        v("HorizontalAngleToSee", HorizontalAngleToSee);
        v("HeightToSee", HeightToSee);
        v("EnemyHealth", EnemyHealth);
        v("Speed", Speed);
        v("SpeedOffset", SpeedOffset);
        v("headMultiplier", headMultiplier);
        v("bodyMultiplier", bodyMultiplier);
        v("handsMultiplier", handsMultiplier);
        v("legsMultiplier", legsMultiplier);
        v("damageAnimationTimeout", damageAnimationTimeout);
        v("IKnowWherePlayerIs", IKnowWherePlayerIs);
        v("UseCovers", UseCovers);
        v("UseStates", UseStates);
        v("UseHealthBar", UseHealthBar);
        v("InSmoke", InSmoke);
        v("inGrass", inGrass);
        v("BodyParts", BodyParts);
        v("DirectionObject", DirectionObject);
        v("Weapon", Weapon);
        v("StateCanvas", StateCanvas);
        v("HealthCanvas", HealthCanvas);
        v("yellowImg", yellowImg);
        v("redImg", redImg);
        v("healthBarValue", healthBarValue);
        v("Behaviour", Behaviour);
        v("State", State);
        v("indexInGameManager", indexInGameManager);
        v("warning", warning);
        v("attack", attack);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

    // Meter rules: a meter fills from 0 in `speed` seconds of calls; the flag rises on the
    // first call after it is full.
    void CharacterDetection(float speed);
    void IncreaseWarningValue(float speed);
    void IncreaseAttackValue(float speed);
    void reductionValue();
    // Being hit alerts the enemy by `value` (a bullet 1.1 or 0.7, an explosion 1.5).
    void GetShotFromWeapon(float value);
    void ReduceValuesFromWeapon();
    void PlayDamageAnimation();
    void CheckHealth();
    void StartMovement();
    void StopMovement();
    // Chooses the route point after the one just reached.
    void CalculationNextPointIndex(Helper::NextPointAction action);
    // A bullet of the player's weapon hits one of this enemy's bones.
    void TakeBulletHit(const BodyPartCollider& part, float weaponDamage, int bulletType);

    // Contacts reported by the slot-0 bone (the ear and smoke sensor).
    void OnEarStay(GameObject& otherRoot, float dt);
    void OnEarExit(GameObject& otherRoot);

    bool dead() const { return dead_; }
    NavMeshAgent* agent() const { return agent_; }
    Animator* anim() const { return anim_; }
    AIHelper::Player* target();

private:
    void FindPlayers();
    void TrackTarget();
    void PlaceCanvases();
    void Perceive();
    void ApplyTransitions(bool targetAvailable);
    void CreateRagdoll();
    void GateAgent();
    void SetDestination(const Vec3& point);
    void WayPointsMoving();
    void AttackMovement();
    void LeaveAttack();
    void ReturnToRoute();

    Animator* anim_ = nullptr;
    NavMeshAgent* agent_ = nullptr;
    bool dead_ = false;
};

}  // namespace sortie
