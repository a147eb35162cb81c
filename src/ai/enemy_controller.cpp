/*
 * Runs an enemy's life frame by frame: Update applies contact damage, follows the target at the
 * front of Players, checks for death, senses, and then moves by State. Sight and hearing fill the
 * target's warningValue and then its attackValue; a full meter raises the matching flag, and
 * ApplyTransitions turns the flags into a State. Hits lower EnemyHealth at once and push the same
 * meters through a goal that is approached over several frames. Death is decided in one place,
 * CheckHealth, which leaves the body behind as a ragdoll.
 */
#include "src/ai/enemy_controller.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "src/ai/enemy_body.h"
#include "src/ai/enemy_roster.h"
#include "src/ai/overhead_canvas.h"
#include "src/ai/sight.h"
#include "src/ai/target_on_mesh.h"
#include "src/character/body_part_collider.h"
#include "src/character/character_roster.h"
#include "src/character/controller.h"
#include "src/game/game_manager.h"
#include "src/game/helper.h"

namespace sortie {

using AIHelper::EnemyStates;

namespace {

// Players are looked for once the enemy has run this long (s).
constexpr float kFindPlayersDelay = 2;
// Meters do not decay for this long after a hit (s).
constexpr float kHitMemory = 3;
// Seconds to fill a meter: per visible sight point and while heard.
constexpr float kSightSpeed = 4;
constexpr float kHearingSpeed = 2;
// A hit adds this to the current meter to form a goal. Above 1, one hit can fill an empty meter;
// the weak bullet's 0.7 does so only if the meter already stood above 0.3.
constexpr float kBulletAlert = 1.1f, kWeakBulletAlert = 0.7f, kExplosionAlert = 1.5f;

// The known player's character has died (its corpse stays as a ragdoll): nothing to attack.
bool Dead(const AIHelper::Player& p) {
    const GameObject* go = p.player.get();
    const Controller* c = go ? go->GetComponent<Controller>() : nullptr;
    // A player without a Controller counts as living.
    return c && c->IsDead();
}

void SetActive(const Ref<GameObject>& go, bool active) {
    if (GameObject* g = go.get()) g->SetActive(active);
}
void SetFill(const Ref<ui::Image>& image, float value) {
    if (ui::Image* i = image.get()) i->fillAmount = value;
}

}  // namespace

EnemyController::EnemyController() {
    // Events of the walking, running and attack clips call these by name.
    RegisterMessage("PlayStepSound", [this](const MessageArg& arg) { PlayStepSound(arg.floatValue); });
    RegisterMessage("PlayAttackSound", [this](const MessageArg&) { PlayAttackSound(); });
}

// Settles what the other methods rely on. DirectionObject falls back to the root because Perceive
// dereferences it untested, while the animator and the agent stay optional and are tested where
// they are used.
void EnemyController::Awake() {
    anim_ = gameObject().GetComponent<Animator>();
    agent_ = gameObject().GetComponent<NavMeshAgent>();
    if (!agent_) Log::Warning("EnemyController: no NavMeshAgent on the enemy; it stands still", this);
    if (!DirectionObject) {
        Log::Warning("EnemyController.DirectionObject is not set; the enemy sees from its root", this);
        DirectionObject = &transform();
    }
    if (!AudioSource) AudioSource = gameObject().GetComponent<sortie::AudioSource>();
    if (Weapon && !Weapon->GetComponent<sortie::AudioSource>()) Weapon->AddComponent<sortie::AudioSource>();
    if (AIHelper::EnemyAttack* a = attackEntry()) {
        // Melee attacks do not reload, and neither melee nor fire enemies use cover, so
        // TakeCoverOrStrafe always leaves them strafing.
        if (a->AttackType == AIHelper::AttackTypes::Melee) a->UseReload = false;
        if (a->AttackType == AIHelper::AttackTypes::Melee || a->AttackType == AIHelper::AttackTypes::Fire)
            UseCovers = false;
        a->CurrentAmmo = a->InventoryAmmo;
        // The timer starts at a full interval, so the first attack need not wait for one.
        rateOfAttack = a->RateOfAttack;
    } else {
        Log::Warning("EnemyController.Attacks is empty; the enemy senses and moves but does not attack", this);
    }
    SetupAnimator();
    if (anim_ && isMelee()) anim_->SetBool("Melee", true);
    SetActive(StateCanvas, UseStates);
    SetActive(HealthCanvas, UseHealthBar);
    Helper::ChangeLayersRecursively(transform(), "Enemy");
    bodyColliders_.clear();
    for (BodyPartCollider* part : ManageEnemyBodyColliders(*this)) bodyColliders_.push_back(part);
}

void EnemyController::Start() {
    // Despite its name this holds the starting health, the divisor of the health bar: starting at
    // 150 with 75 left fills half of it.
    healthValuePercent = EnemyHealth;
    if (anim_ && Behaviour) anim_->SetBool("Move", true);
    if (Behaviour && Behaviour->points.empty())
        Log::Warning("EnemyController.Behaviour has no points; the enemy stands", this);
    if (agent_) agent_->speed = Speed;
}

// Points into Players, so it must be fetched again after the list is rebuilt or reordered and not
// kept between frames.
AIHelper::Player* EnemyController::target() { return Players.empty() ? nullptr : &Players[0]; }

void EnemyController::OnEnable() { world().System<EnemyRoster>().Add(this); }

void EnemyController::OnDisable() { world().System<EnemyRoster>().Remove(this); }

void EnemyController::OnDestroy() {
    // The generated points are the enemy's: they go with it.
    ClearCheckPositions();
    DropCoverPoint();
    DropMovementPoint();
}

// The order matters. Contact damage comes before CheckHealth, so a fatal touch kills in the same
// frame, and TrackTarget comes before Perceive, which reads the playerOnNavMesh it sets.
void EnemyController::Update() {
    const float dt = world().time().delta();
    GateAgent();
    GetDamageInBodyColliders();
    findPlayersTimer += dt;
    // Tried again each frame for as long as nobody is found.
    if (findPlayersTimer > kFindPlayersDelay && Players.empty()) FindPlayers();
    currentDamageAnimationTime += dt;
    TrackTarget();
    if (healthValuePercent > 0) SetFill(healthBarValue, EnemyHealth / healthValuePercent);
    PlaceCanvases();
    CheckHealth();
    Perceive();
    ReduceValuesFromWeapon();
    switch (State) {
        case EnemyStates::Waypoints:
            WayPointsMoving();
            break;
        case EnemyStates::Warning:
            CheckSomePoints();
            break;
        case EnemyStates::Attack:
            AttackMovement();
            break;
        case EnemyStates::FindAfterAttack:
            FindAfterAttack();
            break;
        // Taking cover is part of the attack and is carried out by CoverBehaviour below.
        case EnemyStates::Cover:
            break;
    }
    if (State != EnemyStates::Attack) playAttackPhrase = false;
    CoverBehaviour();
    RandomMovementBehaviour();
    // Called on every frame outside the attack, not only on the change, so LeaveAttack has to bear
    // repetition.
    if (State != EnemyStates::Attack) LeaveAttack();
}

// Every entry is new, so all meters and perception flags start afresh.
void EnemyController::FindPlayers() {
    Players.clear();
    for (Controller* c : world().System<CharacterRoster>().Active()) {
        AIHelper::Player p;
        p.player = &c->gameObject();
        Players.push_back(p);
    }
}

void EnemyController::TrackTarget() {
    AIHelper::Player* t = target();
    if (!t) {
        playerOnNavMesh = false;
        SetFill(yellowImg, 0);
        SetFill(redImg, 0);
        return;
    }
    SetFill(yellowImg, t->warningValue);
    SetFill(redImg, t->attackValue);
    if (GameObject* player = t->player.get()) {
        const Vec3 p = player->transform().position();
        // The player's position at the enemy's own height, so a jump does not make the target
        // count as off the mesh.
        const Vec3 probe(p.x, transform().position().y, p.z);
        playerOnNavMesh = world().System<TargetOnMesh>().Test(probe);
    } else {
        playerOnNavMesh = false;
    }
}

void EnemyController::PlaceCanvases() {
    Transform* head = anim_ ? anim_->GetBoneTransform(HumanBodyBones::Head) : nullptr;
    if (!head) return;
    Transform* camera = nullptr;
    // The canvases face the target's camera; without one they follow the head but keep their
    // rotation.
    if (AIHelper::Player* t = target(); t && t->player)
        if (auto* c = t->player->GetComponent<Controller>(); c && c->thisCamera) camera = &c->thisCamera->transform();
    auto place = [&](const Ref<GameObject>& canvas, float above) {
        GameObject* go = canvas.get();
        if (!go) return;
        go->transform().SetPosition(head->position() + Vec3(0, above, 0));
        if (camera) go->transform().LookAt(camera->position());
        CullOverheadCanvas(go);
    };
    place(StateCanvas, 1.0f);
    place(HealthCanvas, 0.5f);
}

// --- meters ---

void EnemyController::CharacterDetection(float speed) {
    // Called once per visible point. With UseStates the meters fill in turn, warning before
    // attack; without it both are full at once and the enemy attacks without a warning phase.
    AIHelper::Player* t = target();
    if (!t) return;
    t->SeePlayer = true;
    // Seeing the player replaces the knowledge gained from a hit.
    IKnowWherePlayerIs = false;
    if (UseStates) {
        if (!warning)
            IncreaseWarningValue(speed);
        else if (!attack)
            IncreaseAttackValue(speed);
    } else {
        warning = attack = true;
        t->warningValue = t->attackValue = 1;
    }
}

namespace {
// The flag rises on the call after the one that filled the meter. With dt 0.02 and speed 4 a call
// adds 0.005, so about 200 calls fill it and the next raises the flag.
void Fill(float& meter, bool& flag, float dt, float speed) {
    if (meter >= 1) {
        flag = true;
        return;
    }
    meter = std::min(1.0f, meter + dt / speed);
}
}  // namespace

void EnemyController::IncreaseWarningValue(float speed) {
    if (AIHelper::Player* t = target()) Fill(t->warningValue, warning, world().time().delta(), speed);
}

void EnemyController::IncreaseAttackValue(float speed) {
    if (AIHelper::Player* t = target()) Fill(t->attackValue, attack, world().time().delta(), speed);
}

// Drains 1 per second, the attack meter first and the warning meter only once that is empty.
// Nothing drains during an attack or the search after it, and the Warning state holds the warning
// meter.
void EnemyController::reductionValue() {
    AIHelper::Player* t = target();
    if (!t) return;
    const float dt = world().time().delta();
    const bool attacking = State == EnemyStates::Attack || State == EnemyStates::FindAfterAttack;
    if (t->attackValue > 0) {
        if (!attacking) t->attackValue = std::max(0.0f, t->attackValue - dt);
    } else if (t->warningValue > 0) {
        if (!attacking && State != EnemyStates::Warning) t->warningValue = std::max(0.0f, t->warningValue - dt);
    }
}

// --- perception ---

bool EnemyController::TargetDied() {
    if (Players.empty() || !Dead(Players[0])) return false;
    // The first living player known becomes the target; the dead one stays known behind it.
    const auto living = std::find_if(Players.begin(), Players.end(),
                                     [](const AIHelper::Player& p) { return p.player && !Dead(p); });
    // Moves one entry to the front and keeps the others in order: dead A, dead B, living C becomes
    // C, A, B.
    if (living != Players.end()) std::rotate(Players.begin(), living, living + 1);
    return true;
}

void EnemyController::Perceive() {
    // A dead target is a lost one: the enemy leaves it as it leaves a target off the mesh, and
    // perceives the next one, if any, from the next frame.
    if (TargetDied()) {
        // The list may have been reordered already, so the values cleared here are those of the
        // new target.
        ApplyTransitions(false);
        return;
    }
    AIHelper::Player* t = target();
    GameObject* player = t ? t->player.get() : nullptr;
    if (!player || !playerOnNavMesh) {
        ApplyTransitions(false);
        return;
    }
    const float d = glm::length(player->transform().position() - transform().position());
    t->distanceBetween = d;
    // Sight in smoke still fills the meters while SeePlayer reads false; such a frame is not
    // one without perception, so the meters do not decay in it.
    bool detected = false;
    // Beyond sight only SeePlayer is cleared; hearing still counts below.
    if (d >= DistanceToSee) {
        t->SeePlayer = false;
    } else if (d <= AIHelper::kCloseNoticeDistance) {
        CharacterDetection(kSightSpeed);
        detected = true;
    } else {
        const auto* c = player->GetComponent<Controller>();
        bool anyVisible = false;
        const std::vector<Transform*> points =
            c ? std::vector<Transform*>{c->BodyObjects.Hips.get(), c->BodyObjects.Head.get()}
              : std::vector<Transform*>{&player->transform()};
        // Hips and head count separately: with both in view a meter fills in 2 s instead of 4.
        for (Transform* point : points) {
            if (!point) continue;
            if (AIHelper::CheckRaycast(*point, *DirectionObject, HorizontalAngleToSee, HeightToSee, DistanceToSee,
                                       State == EnemyStates::Attack, inGrass)) {
                CharacterDetection(kSightSpeed);
                anyVisible = detected = true;
            }
        }
        if (!anyVisible || InSmoke) t->SeePlayer = false;
    }
    if (UseStates) {
        // Hearing adds to sight in the same frame. Two visible points and a noise give 1/4 + 1/4 +
        // 1/2, a full meter in about a second.
        if (t->HearPlayer && !warning)
            IncreaseWarningValue(kHearingSpeed);
        else if (t->HearPlayer && !attack)
            IncreaseAttackValue(kHearingSpeed);
        if (!detected && !t->HearPlayer && canReduceValue) reductionValue();
    } else if (t->HearPlayer) {
        warning = attack = true;
        t->warningValue = t->attackValue = 1;
    }
    ApplyTransitions(true);
}

void EnemyController::ApplyTransitions(bool targetAvailable) {
    AIHelper::Player* t = target();
    if (!targetAvailable) {
        // The reset and the return to the route happen once; later frames without a target find
        // State at Waypoints and do nothing.
        if (State != EnemyStates::Waypoints) {
            State = EnemyStates::Waypoints;
            if (t) {
                t->SeePlayer = t->HearPlayer = false;
                t->attackValue = t->warningValue = 0;
            }
            IKnowWherePlayerIs = false;
            ReturnToRoute();
        }
        return;
    }
    const bool contact = t->SeePlayer || t->HearPlayer || IKnowWherePlayerIs;
    // Without the meters there is no search phase: losing contact sends the enemy straight back to
    // its route.
    if (!UseStates && !contact && State != EnemyStates::Waypoints) {
        PlayPhrase(phrase2);
        State = EnemyStates::Waypoints;
        warning = attack = false;
        t->warningValue = t->attackValue = 0;
        ReturnToRoute();
    }
    // FindAfterAttack is left out so that a search is not cut down to a mere warning.
    if (warning && !attack && State != EnemyStates::FindAfterAttack) State = EnemyStates::Warning;
    // Full meters alone do not start an attack; the target must also be seen, heard or known from
    // a hit.
    if (warning && attack && contact && State != EnemyStates::Attack) {
        State = EnemyStates::Attack;
        // A pause at a route point ends with the patrol; its routine must not restart the walk.
        if (isMovementPause) {
            StopAllRoutines();
            isMovementPause = false;
        }
    }
}

void EnemyController::OnEarStay(GameObject& otherRoot, float dt) {
    // Only objects whose root carries a Controller can be heard; other colliders are ignored.
    if (!otherRoot.GetComponent<Controller>()) return;
    for (AIHelper::Player& p : Players)
        if (p.player.get() == &otherRoot) {
            p.HearPlayer = true;
            p.hearTime += dt;
        }
    IKnowWherePlayerIs = false;
}

void EnemyController::OnEarExit(GameObject& otherRoot) {
    for (AIHelper::Player& p : Players)
        if (p.player.get() == &otherRoot) {
            p.HearPlayer = false;
            p.hearTime = 0;
        }
}

// --- hits ---

void EnemyController::GetShotFromWeapon(float value) {
    AIHelper::Player* t = target();
    if (UseStates) {
        // What a hit does depends on State. During a search it counts as contact, which
        // ApplyTransitions needs to resume the attack. In Warning it sets a goal for the attack
        // meter, and on the route one for the warning meter. The meters themselves move in
        // ReduceValuesFromWeapon.
        if (State == EnemyStates::FindAfterAttack)
            IKnowWherePlayerIs = true;
        else if (State == EnemyStates::Warning && t)
            currentWarningValue = t->attackValue + value;
        else if (State == EnemyStates::Waypoints && t)
            currentWarningValue = t->warningValue + value;
        if (canReduceValue) {
            canReduceValue = false;
            reduceTimeout = 0;
        }
    } else if (t && t->distanceBetween <= DistanceToSee) {
        warning = attack = true;
        t->warningValue = t->attackValue = 1;
        IKnowWherePlayerIs = true;
    }
}

void EnemyController::ReduceValuesFromWeapon() {
    reduceTimeout += world().time().delta();
    // Once the time is up the goal is no longer followed and the meters may decay again.
    if (reduceTimeout > kHitMemory) {
        canReduceValue = true;
        return;
    }
    if (canReduceValue) return;
    AIHelper::Player* t = target();
    if (!t) return;
    if (State == EnemyStates::Warning) {
        // Halves the gap to the goal each frame. From 0 with a goal of 1.1 the meter reads 0.55,
        // 0.825 and 0.9625, then passes 1 on the fourth frame and is held there.
        t->attackValue = mathx::Lerp(t->attackValue, currentWarningValue, 0.5f);
        if (t->attackValue >= 1) {
            t->attackValue = 1;
            IKnowWherePlayerIs = attack = true;
        }
    } else if (State == EnemyStates::Waypoints) {
        t->warningValue = mathx::Lerp(t->warningValue, currentWarningValue, 0.5f);
        if (t->warningValue >= 1) {
            t->warningValue = 1;
            // Without this the old goal would carry over to the attack meter once State becomes
            // Warning, and one hit could fill both.
            currentWarningValue = 0;
            warning = true;
        }
    }
}

// The bone scales the damage: 20 on a part with multiplier 2 costs 40. Health may go below zero
// here; the next CheckHealth deals with it.
void EnemyController::TakeBulletHit(const BodyPartCollider& part, float weaponDamage, int bulletType) {
    EnemyHealth -= part.damageMultiplier * weaponDamage;
    PlayDamageAnimation();
    GetShotFromWeapon(bulletType == 0 ? kBulletAlert : kWeakBulletAlert);
}

void EnemyController::TakeExplosion(float damage) {
    EnemyHealth -= damage;
    PlayDamageAnimation();
    GetShotFromWeapon(kExplosionAlert);
}

// --- death ---

void EnemyController::CheckHealth() {
    // dead_ keeps the kill from being counted twice and the ragdoll from being made twice.
    if (dead_ || EnemyHealth > 0) return;
    dead_ = true;
    if (GameObject* mission = world().FindWithTag("GameController")) mission->SendMessage("_EnemyKillCount");
    CreateRagdoll();
}

// Hands the body from animation to physics. The object itself is not destroyed, so everything that
// belongs only to a living enemy has to be switched off or released here.
void EnemyController::CreateRagdoll() {
    // A negative index means there is no entry to remove from the manager.
    if (indexInGameManager >= 0)
        if (auto* manager = world().FindObjectOfType<GameManager>())
            manager->gameObject().SendMessage("RemoveEnemyFromScene", MessageArg{.intValue = indexInGameManager});
    if (anim_ && anim_->layerCount() > 1) anim_->SetLayerWeight(1, 0);
    // Undoes the kinematic setting made by ManageEnemyBodyColliders, so the bones can fall.
    for (const Ref<Transform>& bone : BodyParts)
        if (bone)
            if (auto* body = bone->gameObject().GetComponent<Rigidbody>()) body->isKinematic = false;
    if (GameObject* weapon = Weapon.get()) {
        // Detached first, so the weapon falls on its own instead of following the hand.
        weapon->transform().SetParent(nullptr);
        if (!weapon->GetComponent<Rigidbody>()) weapon->AddComponent<Rigidbody>();
    }
    SetActive(StateCanvas, false);
    SetActive(HealthCanvas, false);
    // Released now because OnDestroy does not run while the corpse remains.
    ClearCheckPositions();
    DropCoverPoint();
    DropMovementPoint();
    currentCover = {};
    SetEnabled(false);
    // An animator left running would go on posing the bones that physics now moves.
    if (anim_) anim_->SetEnabled(false);
    if (agent_) agent_->SetEnabled(false);
}

}  // namespace sortie
