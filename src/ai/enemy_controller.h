#pragma once
// EnemyController: the brain of one computer-controlled enemy on its navigation agent. Each
// frame it takes damage from its body parts, finds the player characters, perceives the
// first one (sight and hearing fill a warning and then an attack meter), settles the meters
// after hits, checks its health and dies once (kill report, ragdoll), then runs the handler of
// its state: the patrol route, a search of points around where it noticed something, the
// attack (chase, cover, strafing) and the search after losing the target.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "src/ai/ai_records.h"
#include "src/ai/attack_records.h"
#include "src/ai/movement_behavior.h"
#include "src/character/enemy_hit_link.h"
#include "src/game/game_character_link.h"
#include "src/game/animation_clip_overrides.h"

namespace sortie {

class Animator;
class AnimatorOverrideController;
class NavMeshAgent;
class BodyPartCollider;

class EnemyController final : public Behaviour, public EnemyHitLink, public SpawnedEnemyLink {
public:
    static constexpr const char* kTypeName = "EnemyController";

    // Override slots of the eight strafing clips, in the order of AllSidesMovementAnimations.
    static constexpr std::array<const char*, 8> kStrafeSlots = {
        "_EnemyMoveForward",       "_EnemyMoveForwardLeft",  "_EnemyMoveForwardRight",
        "_EnemyMoveLeft",          "_EnemyMoveRight",        "_EnemyMoveBackwardLeft",
        "_EnemyMoveBackwardRight", "_EnemyMoveBackward"};

    std::vector<AIHelper::Player> Players;  // known player characters; the first is the target
    std::vector<AIHelper::EnemyAttack> Attacks;  // only the first is used; none: the enemy does not attack
    float DistanceToSee = 30;         // m, > 0: sight range
    float AttackDistancePercent = 50;  // % of DistanceToSee: attack range
    float HorizontalAngleToSee = 60;   // degrees, full width of the view
    float HeightToSee = 20;            // m, view height at DistanceToSee (at most twice it)
    float EnemyHealth = 100;
    float Speed = 3.5f;  // m/s, agent speed without root motion
    float SpeedOffset = 1;
    float headMultiplier = 1, bodyMultiplier = 1, handsMultiplier = 1, legsMultiplier = 1;
    float damageAnimationTimeout = 0;  // s between two damage reactions
    int EnemyTag = 0;                   // the surfaces' enemy footstep set
    bool IKnowWherePlayerIs = false;
    bool RootMotionMovement = true;     // agent speed follows the clips' root motion
    bool UseCovers = false;             // forced false for fire and melee enemies
    bool UseStates = true;  // gradual alertness; false: any contact means attack at once
    bool UseHealthBar = true;
    bool InSmoke = false;
    bool inGrass = false;
    std::vector<Ref<Transform>> BodyParts;  // the 11 damage bones (0-1 body, 2 head, 3-6 legs, 7-10 hands)
    Ref<Transform> DirectionObject;         // the eye: origin and facing of sight
    Ref<GameObject> Weapon;                 // held weapon model, dropped at death
    Ref<GameObject> StateCanvas, HealthCanvas;
    Ref<ui::Image> yellowImg, redImg, healthBarValue;
    Ref<sortie::AudioSource> FeetAudioSource, AudioSource;  // footsteps; phrases
    std::shared_ptr<Material> trailMaterial;                // tracers of its shots
    // Clips put into the animator at set-up (each only when set).
    std::shared_ptr<AnimationClip> IdleAnimation, CrouchIdleAnimation, WalkAnimation, RunAnimation;
    std::vector<std::shared_ptr<AnimationClip>> FindAnimations;    // looking around; one drawn each time
    std::vector<std::shared_ptr<AnimationClip>> DamageAnimations;  // hit reactions
    std::array<std::shared_ptr<AnimationClip>, 8> AllSidesMovementAnimations{};  // kStrafeSlots order
    // Spoken on: noticing something, losing the target, attacking, setting off to search,
    // giving up the search.
    std::shared_ptr<AudioClip> phrase1, phrase2, phrase3, phrase4, phrase5;
    Ref<MovementBehavior> Behaviour;  // the patrol route; none: the enemy stands
    int nextBehaviour = 0, currentBehaviour = 0, lastBehaviour = 0;  // route point indices
    bool HasIndex = false;        // the first route point has been taken
    bool isMovementPause = false;  // a pause at a route point is pending
    bool isNextAction = false;     // the arrival at the current route point was handled
    bool agentIsStopped = false;   // the enemy wants its agent to stand still
    Vec3 currentWaypointPosition{0};
    // Searches: the points to visit in order (owned; destroyed as visited or when the search ends).
    std::vector<Ref<Transform>> checkPositions;
    int currentCheckPointNumber = 0;
    bool createPointsForCheck = false;  // the current search's points exist
    bool checkedPoint = false;          // the current point was reached and is being looked at
    float seeCheckPointTimeout = 0;     // s since the search after an attack began
    int addPointToCheckFunctionCount = 0, addMovePointFunctionCount = 0;  // point generation attempts
    // Cover and strafing during an attack (the point objects are owned).
    Ref<Transform> CoverPoint, MovementPoint;
    Ref<GameObject> currentCover;       // the cover object held
    Vec3 currentCoverDirection{0};      // unit, target to cover when it was chosen
    bool setCoverPoint = false, reachedCoverPoint = false, setRandomMovementPoint = false;
    float behindCoverTimeout = 0, randomMovementTimeout = 0;  // s
    float rateOfAttack = 0;             // s since the last attack
    bool playAttackPhrase = false;      // phrase3 was spoken in this attack
    AIHelper::EnemyStates State = AIHelper::EnemyStates::Waypoints;
    // Index in the game manager's enemy table; -1 for an enemy placed in the scene.
    int indexInGameManager = -1;
    // The game manager's spawner: the entry this enemy counts toward and its route.
    void TakeSpawnEntry(int index, Component* movementBehavior) override {
        indexInGameManager = index;
        if (auto* route = dynamic_cast<MovementBehavior*>(movementBehavior)) Behaviour = route;
    }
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
        v("Attacks", Attacks);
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
        v("EnemyTag", EnemyTag);
        v("IKnowWherePlayerIs", IKnowWherePlayerIs);
        v("RootMotionMovement", RootMotionMovement);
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
        v("FeetAudioSource", FeetAudioSource);
        v("AudioSource", AudioSource);
        v("trailMaterial", trailMaterial);
        v("IdleAnimation", IdleAnimation);
        v("CrouchIdleAnimation", CrouchIdleAnimation);
        v("WalkAnimation", WalkAnimation);
        v("RunAnimation", RunAnimation);
        v("FindAnimations", FindAnimations);
        v("DamageAnimations", DamageAnimations);
        v("AllSidesMovementAnimations", AllSidesMovementAnimations);
        v("phrase1", phrase1);
        v("phrase2", phrase2);
        v("phrase3", phrase3);
        v("phrase4", phrase4);
        v("phrase5", phrase5);
        v("Behaviour", Behaviour);
        v("State", State);
        v("indexInGameManager", indexInGameManager);
        v("warning", warning);
        v("attack", attack);
    }

    EnemyController();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnAnimatorMove() override;
    void OnDestroy() override;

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
    void TakeBulletHit(const BodyPartCollider& part, float weaponDamage, int bulletType) override;
    // A blast's damage (alert 1.5).
    void TakeExplosion(float damage) override;
    // Fire and melee contacts reported by the bones this frame.
    void GetDamageInBodyColliders();
    // Animation events: one footstep on the surface below; the attack's sound.
    void PlayStepSound(float volume);
    void PlayAttackSound();
    // Puts a random look-around clip into "_EnemyFind" and looks around; its length in s (5
    // without a clip).
    float PlayFindAnimation();

    // Contacts reported by the slot-0 bone (the ear and smoke sensor).
    void OnEarStay(GameObject& otherRoot, float dt);
    void OnEarExit(GameObject& otherRoot);

    // The first attack, or null when the enemy has none.
    AIHelper::EnemyAttack* attackEntry() { return Attacks.empty() ? nullptr : &Attacks[0]; }
    bool isMelee() const;
    bool dead() const { return dead_; }
    NavMeshAgent* agent() const { return agent_; }
    Animator* anim() const { return anim_; }
    AIHelper::Player* target();

private:
    void FindPlayers();
    void TrackTarget();
    void PlaceCanvases();
    void Perceive();
    // The target has died: a living known player, if any, takes its place at the front.
    bool TargetDied();
    void ApplyTransitions(bool targetAvailable);
    void CreateRagdoll();
    void GateAgent();
    void SetDestination(const Vec3& point);
    void WayPointsMoving();
    void AttackMovement();
    void AttackFiring();
    void LeaveAttack();
    void ReturnToRoute();
    void StartMovementDelay();
    void SetupAnimator();
    void ApplyOverride(const char* slot, const std::shared_ptr<AnimationClip>& clip);
    void PlayPhrase(const std::shared_ptr<AudioClip>& clip);
    // Searches.
    void CheckSomePoints();
    void GenerateCheckPoints();
    void FindAfterAttack();
    Routine ISawSomething();
    Routine Think();
    Routine AttackVision();
    Routine MovementDelay();
    void ClearCheckPositions();
    Transform* checkPoint();  // the search point being visited, or null
    // Cover and strafing.
    void TakeCoverOrStrafe();
    void CoverBehaviour();
    void RandomMovementBehaviour();
    void ChangeCoverState();
    void DropCoverPoint();
    void DropMovementPoint();
    bool agentMovesObject() const;

    Animator* anim_ = nullptr;
    std::shared_ptr<AnimatorOverrideController> newController_;
    Helper::AnimationClipOverrides ClipOverrides;
    NavMeshAgent* agent_ = nullptr;
    bool dead_ = false;
    // The parts set-up gave the bones, in BodyParts order (slots of empty bones are empty).
    std::vector<Ref<BodyPartCollider>> bodyColliders_;
};

}  // namespace sortie
