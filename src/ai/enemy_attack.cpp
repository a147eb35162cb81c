/*
 * Turns an enemy's attack record into bullets, rockets, flames or melee blows, in step with its
 * animator. FiringStep adds the frame time to the caller's timer and, once the animator is in its
 * attack state and the timer allows it, hands over to Attack, which picks the routine for the
 * type. Bullets hurt at once and rockets carry their damage with them, while flames and blows work
 * through damage volumes that are switched on and off here. LateUpdate bends the spine towards the
 * target, and TakeBlast and Blind apply outside effects to the enemy itself.
 */
#include "src/ai/enemy_attack.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/character/damage_rules.h"
#include "src/character/surface.h"
#include "src/game/helper.h"
#include "src/weapons/flying_projectile.h"
#include "src/weapons/shot_effects.h"
#include "src/weapons/weapon_holder_link.h"

namespace sortie {
namespace {

using AIHelper::AttackTypes;

constexpr float kBlastAlertness = 1.5f;  // a blast alarms like a close shot

// A missing clip counts as not looping, so FiringStep then restarts the "Attack" state after each
// attack.
bool Loops(const std::shared_ptr<AnimationClip>& clip) { return clip && clip->loop; }

// The first thing a line from `from` to `to` meets that is not part of `self`'s own body (an
// enemy's arm in front of its muzzle does not stop its shots).
bool LineToTarget(const Vec3& from, const Vec3& to, const GameObject& self, RaycastHit& hit) {
    const Vec3 d = to - from;
    const float length = glm::length(d);
    // Points this close give no usable direction, and the division below would blow up.
    if (length < mathx::kEpsilon) return false;
    std::vector<RaycastHit> hits = Physics::RaycastAll(from, d / length, length, kAllLayers);
    // The loop takes the first foreign hit, so the hits must be in order of distance.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& h : hits) {
        // Compares root objects, so `self` has to be the root of the enemy's hierarchy; passing a
        // child would let its own limbs stop the shot.
        if (!h.collider || &h.collider->gameObject().transform().root().gameObject() == &self)
            continue;
        hit = h;
        return true;
    }
    return false;
}

}  // namespace

void EnemyAttack::Awake() {
    // Lets a message carrying "on" or another string reach MeleeColliders, which is how a strike
    // opens and closes its volumes.
    RegisterMessage("MeleeColliders",
                    [this](const MessageArg& arg) { MeleeColliders(arg.stringValue); });
    audio_ = GetComponent<AudioSource>();
    // References that are already set are kept; only empty ones are looked up. The spine comes
    // last because it is found through the animator.
    if (!anim) anim = GetComponent<Animator>();
    if (!EnemyController) EnemyController = GetComponent<sortie::EnemyController>();
    if (!Spine && anim) Spine = anim->GetBoneTransform(HumanBodyBones::Spine);
}

// The damage volumes stay off until the first attack switches them on.
void EnemyAttack::Start() {
    if (sortie::EnemyController* enemy = EnemyController.get(); enemy && !enemy->Attacks.empty())
        Prepare(enemy->Attacks[0]);
}

// Takes the attack to carry out; the first time, what it lacks is reported naming the enemy
// and its damage volumes are switched off.
void EnemyAttack::Prepare(AIHelper::EnemyAttack& a) {
    // Points straight at the caller's record, so that record must stay in place; resizing the
    // enemy's Attacks list could leave this dangling.
    record = &a;
    // FiringStep comes through here on every call. Without this return the last line would switch
    // off volumes in the middle of an attack and the messages would repeat each time.
    if (prepared_) return;
    prepared_ = true;
    const std::string& name = transform().root().gameObject().name();
    if (a.AttackType == AttackTypes::Melee) {
        // Blows use no ammunition, and the reload branch of FiringStep would restart layer 1 while
        // a strike plays on layer 0.
        a.UseReload = false;
        if (a.MeleeAttackAnimations.empty() || !a.MeleeAttackAnimations[0])
            Log::Error(name + ": Attacks[0].MeleeAttackAnimations has no clip; the enemy cannot strike",
                       this);
    } else if (!a.HandsAttackAnimation) {
        Log::Warning(name + ": Attacks[0].HandsAttackAnimation is missing", this);
    }
    if (a.AttackType == AttackTypes::Fire && a.DamageColliders.size() < a.AttackSpawnPoints.size())
        Log::Error(name + ": Attacks[0].DamageColliders needs one box per muzzle; muzzles without "
                          "one burn without hurting",
                   this);
    // Written as a negation so that NaN is caught along with zero and negative rates.
    if (!(a.RateOfAttack > 0)) {
        Log::Error(name + ": Attacks[0].RateOfAttack must be above 0; 0.5 s is used", this);
        a.RateOfAttack = 0.5f;
    }
    SwitchBoxes(a, false);
}

// A missing animator or a layer it does not have counts as not playing, so callers need no check
// of their own.
bool EnemyAttack::LayerPlays(int layer, std::string_view state) const {
    const Animator* a = anim.get();
    return a && layer < a->layerCount() && a->GetCurrentAnimatorStateInfo(layer).IsName(state);
}

void EnemyAttack::FiringStep(AIHelper::EnemyAttack& attack, float& rateOfAttack,
                             Controller& victim) {
    Prepare(attack);
    AIHelper::EnemyAttack* a = &attack;
    Animator* animator = anim.get();
    if (!animator) return;
    target = &victim;
    // The timer belongs to the caller and also runs while no attack is possible. With RateOfAttack
    // 0.5 and steps of 0.25 s, the second step after an attack reaches 0.5 and may fire; the timer
    // then goes back to 0 and any excess is dropped.
    rateOfAttack += world().time().delta();

    if (a->UseReload && a->CurrentAmmo <= 0) {
        animator->SetBool("Reload", true);
        animator->SetBool("Attack", false);
        // The magazine is refilled when the reload begins, not when it ends. The next step
        // therefore sees a full magazine and does not start a second ReloadTimeout.
        a->CurrentAmmo = a->InventoryAmmo;
        StartRoutine(ReloadTimeout());
    }
    const bool melee = a->AttackType == AttackTypes::Melee;
    // Melee strikes play on the base layer, ranged attacks on the upper-body layer.
    const int layer = melee ? 0 : 1;
    // Both are needed: the bool is the wish to attack, the state shows that the animation has got
    // there. Clearing the bool for a reload above also ends this step here.
    if (!animator->GetBool("Attack") || !LayerPlays(layer, "Attack")) return;
    // Fire ignores the interval and acts on every step, since its flames and ammunition use are
    // counted per frame.
    if (rateOfAttack < a->RateOfAttack && a->AttackType != AttackTypes::Fire) return;

    if (a->UseReload) {
        if (a->CurrentAmmo <= 0) return;
        rateOfAttack = 0;
        Attack(*a);
        // A clip that does not loop would stay at its end, so the state is restarted from the
        // beginning for the next attack.
        if (!Loops(a->HandsAttackAnimation)) animator->Play("Attack", 1, 0);
        return;
    }
    if (!a->MeleeAttackAnimations.empty()) {
        // The clip is swapped before the state is restarted below, so the restart already shows
        // the new strike.
        const size_t i = size_t(world().random().Range(0, int(a->MeleeAttackAnimations.size())));
        if (auto* overrides = animator->overrideController().get())
            overrides->Set("_EnemyAttack", a->MeleeAttackAnimations[i]);
    }
    rateOfAttack = 0;
    Attack(*a);
    const bool loops = melee ? !a->MeleeAttackAnimations.empty() && Loops(a->MeleeAttackAnimations[0])
                             : Loops(a->HandsAttackAnimation);
    if (!loops) animator->Play("Attack", layer, 0);
}

Routine EnemyAttack::ReloadTimeout() {
    // The animator is looked up again after the wait, as it may be gone by then.
    co_await Wait(kReloadSeconds);
    if (Animator* animator = anim.get()) animator->SetBool("Reload", false);
}

// Bullets and rockets need a living reference to the target to aim at. Fire does not, because its
// volumes hurt whoever the boxes reach.
void EnemyAttack::Attack(AIHelper::EnemyAttack& a) {
    Controller* victim = target.get();
    switch (a.AttackType) {
        case AttackTypes::Bullets:
            if (victim) Bullets(a, *victim);
            break;
        case AttackTypes::Rockets:
            if (victim) Rockets(a, *victim);
            break;
        case AttackTypes::Fire:
            Fire(a);
            break;
        case AttackTypes::Melee:
            break;  // the clip's events switch the damage boxes
    }
}

// Each call draws new offsets, so several muzzles aim at different points. A Scatter of 1 shifts
// the point by up to 1 m either way along world x and y, leaving z as it is. Without a TopBody the
// victim's own position is the centre.
Vec3 EnemyAttack::AimPoint(const AIHelper::EnemyAttack& a, const Controller& victim) {
    Random& r = world().random();
    const Transform* body = victim.BodyObjects.TopBody.get();
    const Vec3 centre = body ? body->position() : victim.transform().position();
    return centre + Vec3{r.Range(-a.Scatter, a.Scatter), r.Range(-a.Scatter, a.Scatter), 0};
}

void EnemyAttack::Bullets(AIHelper::EnemyAttack& a, Controller& victim) {
    if (a.AttackAudio && audio_) audio_->PlayOneShot(a.AttackAudio);
    if (a.AttackSpawnPoints.empty()) {
        Log::Error("(Enemy) <color=red>Missing components</color> [AttackSpawnPoint]. Add it, "
                   "otherwise the enemy won't shoot.",
                   &gameObject());
        return;
    }
    // One round per attack, not per muzzle: a magazine of 20 with three muzzles lasts 20 attacks
    // and fires up to 60 bullets.
    if (a.UseReload) a.CurrentAmmo -= 1;
    Random& r = world().random();
    for (const Ref<Transform>& spawnRef : a.AttackSpawnPoints) {
        Transform* spawn = spawnRef.get();
        if (!spawn) {
            Log::Error("(Enemy) <color=red>Missing components [AttackSpawnPoint]</Color>. Add it, "
                       "otherwise the enemy won't shoot.",
                       &gameObject());
            continue;
        }
        // This direction only shapes the effects of a hit, namely the blood's placement and the
        // push. What is hit is decided by the line to the aim point below.
        const Vec3 direction = spawn->TransformDirection(
            vec3::forward + Vec3{r.Range(-a.Scatter, a.Scatter), r.Range(-a.Scatter, a.Scatter), 0});
        if (a.MuzzleFlash && a.MuzzleFlash->root)
            if (GameObject* flash = world().Instantiate(*a.MuzzleFlash->root, spawn->position(),
                                                        spawn->rotation(), spawn))
                world().Destroy(flash, kMuzzleFlashSeconds);

        const Vec3 aim = AimPoint(a, victim);
        // The line ends at the aim point. If nothing stands on it, this muzzle leaves no tracer
        // and does no damage, though its flash has already been shown.
        if (!LineToTarget(spawn->position(), aim, transform().root().gameObject(), Hit)) continue;
        GameObject* tracer = world().CreateObject("Tracer");
        tracer->transform().SetPositionAndRotation(spawn->position(), spawn->rotation());
        WeaponsHelper::AddTrail(*tracer, Hit.point, trailMaterial, kTracerSize);

        // The character component is looked for on the root, since the collider that was hit may
        // belong to a limb. Whoever stands in the line takes the damage, even if it is not the
        // target.
        GameObject& hitRoot = Hit.collider->gameObject().transform().root().gameObject();
        if (auto* hitCharacter = hitRoot.GetComponent<Controller>()) {
            const WeaponHolderLink* holder = HolderOf(hitRoot);
            // Blood needs a decal from the victim's weapon holder; the damage below does not
            // depend on it.
            if (DecalProjector* bloodDecal = holder ? holder->BloodDecal() : nullptr)
                WeaponsHelper::CreateBlood(*bloodDecal,
                                           Hit.point - mathx::Normalized(direction) * kBloodBackOff,
                                           mathx::LookRotation(direction), Hit.transform,
                                           hitCharacter->BloodHoles);
            hitCharacter->Damage(float(a.Damage), kEnemyKiller, nullptr, false);
        }
        if (Rigidbody* body = Hit.collider->attachedRigidbody())
            body->AddForceAtPosition(mathx::Normalized(direction) * kBulletPush, Hit.point);
        if (const auto* surface = Hit.collider->gameObject().GetComponent<Surface>();
            surface && surface->Material && surface->Sparks && surface->Hit) {
            const Quat facing = mathx::FromToRotation(vec3::up, Hit.normal);
            // Both effects are lifted off the surface along its normal, sparks by 1 cm and the
            // mark by 1 mm, so that they do not lie exactly in its plane.
            WeaponsHelper::CreateSparks(*surface, Hit.point + Hit.normal * 0.01f, facing, Hit.transform);
            WeaponsHelper::CreateHitPoint(*surface, Hit.point + Hit.normal * 0.001f, facing,
                                          Hit.transform);
        }
    }
}

void EnemyAttack::Rockets(AIHelper::EnemyAttack& a, Controller& victim) {
    if (a.AttackAudio && audio_) audio_->PlayOneShot(a.AttackAudio);
    if (a.AttackSpawnPoints.empty()) return;
    // As with bullets, a salvo from all muzzles costs one round.
    if (a.UseReload) a.CurrentAmmo -= 1;
    if (!a.Rocket || !a.Rocket->root) {
        Log::Error(gameObject().name() + ": Attacks[0].Rocket (the rocket's body) is missing; no rocket",
                   this);
        return;
    }
    for (const Ref<Transform>& spawnRef : a.AttackSpawnPoints) {
        Transform* spawn = spawnRef.get();
        if (!spawn) continue;
        GameObject* rocket = world().Instantiate(*a.Rocket->root, spawn->position(), spawn->rotation());
        if (!rocket) continue;
        rocket->SetActive(true);
        auto* p = rocket->AddComponent<FlyingProjectile>();
        p->isRocket = p->ApplyForce = p->isEnemy = p->isRaycast = true;
        p->Speed = kRocketSpeed;
        p->damage = a.Damage;
        p->explosion = a.Explosion;
        // The root's id marks the whole enemy as the owner, not just the object this component
        // sits on.
        p->ownerID = transform().root().gameObject().instanceId();
        // Fixed at launch and drawn anew for each rocket, so a salvo spreads by Scatter.
        p->TargetPoint = AimPoint(a, victim);
    }
}

void EnemyAttack::Fire(AIHelper::EnemyAttack& a) {
    // Fire runs every frame, so this flag keeps the looping sound from starting over each time.
    // StopOutsideTheAttack clears it when the attack ends.
    if (!attackAudioPlay) {
        attackAudioPlay = true;
        if (audio_ && a.AttackAudio) {
            audio_->clip = a.AttackAudio;
            audio_->loop = true;
            audio_->Play();
        }
    }
    if (a.AttackSpawnPoints.empty()) return;
    // For fire the magazine is counted in seconds: 20 is enough for 20 s of flame, however many
    // muzzles there are.
    a.CurrentAmmo -= world().time().delta();
    for (size_t i = 0; i < a.AttackSpawnPoints.size(); ++i) {
        Transform* spawn = a.AttackSpawnPoints[i].get();
        if (spawn && a.Fire && a.Fire->root)
            if (GameObject* flame = world().Instantiate(*a.Fire->root, spawn->position(), spawn->rotation()))
                flame->SetActive(true);
        // Boxes belong to muzzles by index. A muzzle past the end of the box list still shows its
        // flame but has no volume.
        if (i < a.DamageColliders.size())
            if (BoxCollider* box = a.DamageColliders[i].get(); box && !box->enabled())
                box->SetEnabled(true);
    }
}

void EnemyAttack::SwitchBoxes(AIHelper::EnemyAttack& a, bool on) {
    for (const Ref<BoxCollider>& ref : a.DamageColliders)
        if (BoxCollider* box = ref.get()) {
            // Set on every switch, so the volume can only report contact and never pushes bodies,
            // whatever the scene says.
            box->isTrigger = true;
            box->SetEnabled(on);
        }
}

void EnemyAttack::MeleeColliders(const std::string& status) {
    AIHelper::EnemyAttack* a = attack();
    if (!a) return;
    // A new strike begins before the volumes open, so that victims reached by the previous blow
    // can be hurt again. Any status other than "on" closes them.
    if (status == "on") struck_.Begin();
    SwitchBoxes(*a, status == "on");
}

// False until Prepare has taken a record, and for a dead enemy, so a volume that is still on does
// no damage after its owner's death.
bool EnemyAttack::CanHurt(AttackTypes type) const {
    const sortie::EnemyController* enemy = EnemyController.get();
    return record && record->AttackType == type && enemy && !enemy->dead();
}

float EnemyAttack::FlameDamagePerSecond() const {
    // Negative damage is raised to 0, so that fire cannot heal.
    return CanHurt(AttackTypes::Fire) ? float(std::max(record->Damage, 0)) : 0;
}

float EnemyAttack::StrikeDamage(GameObject& victim) {
    // The order matters: FirstReach is asked only if the blow can hurt, so a refused contact does
    // not use up the victim's turn in this strike.
    if (!CanHurt(AttackTypes::Melee) || !struck_.FirstReach(victim)) return 0;
    return float(std::max(record->Damage, 0));
}

void EnemyAttack::Update() { StopOutsideTheAttack(); }

// The flame stops when the "Attack" bool clears, the strike volumes when layer 0 leaves the
// "Attack" state: checked after the updates and again after the animation pass, so that no
// physics step sees a volume past the end of its attack.
void EnemyAttack::StopOutsideTheAttack() {
    AIHelper::EnemyAttack* a = attack();
    const Animator* animator = anim.get();
    if (!a || !animator) return;
    // The sound is stopped only if Fire had started it; clearing the flag lets the next attack
    // start it again.
    if (a->AttackType == AttackTypes::Fire && !animator->GetBool("Attack")) {
        if (attackAudioPlay) {
            if (audio_) audio_->Stop();
            attackAudioPlay = false;
        }
        SwitchBoxes(*a, false);
    } else if (a->AttackType == AttackTypes::Melee && !LayerPlays(0, "Attack")) {
        SwitchBoxes(*a, false);
    }
}

void EnemyAttack::LateUpdate() {
    StopOutsideTheAttack();
    const AIHelper::EnemyAttack* a = attack();
    sortie::EnemyController* enemy = EnemyController.get();
    const Controller* victim = target.get();
    Transform* spine = Spine.get();
    Transform* eye = Eye();
    // Only a ranged enemy in its Attack state bends towards the target; melee clips move the whole
    // body themselves.
    if (!a || !enemy || !victim || !spine || !eye || a->AttackType == AttackTypes::Melee ||
        enemy->State != AIHelper::EnemyStates::Attack)
        return;
    // The same range GetCoverPoint uses: seeing 50 m at 60 percent gives 30 m.
    const float range = enemy->DistanceToSee * enemy->AttackDistancePercent / 100;
    if (glm::distance(victim->transform().position(), enemy->transform().position()) > range) return;
    // These states keep the pose of their clip.
    if (LayerPlays(0, "Crouch") || LayerPlays(0, "Left Rotate 1") || LayerPlays(0, "Right Rotate 1"))
        return;
    // Flames are aimed at the head, bullets and rockets at the upper body.
    const Transform* aimAt =
        a->AttackType == AttackTypes::Fire ? victim->BodyObjects.Head.get() : victim->BodyObjects.TopBody.get();
    if (!aimAt) return;
    const Vec3 toAim = aimAt->position() - eye->position();
    if (glm::length(toAim) < mathx::kEpsilon) return;
    const Vec2 angles = Helper::AngleBetween(toAim, *eye);  // (pitch, yaw) differences
    // Yaw goes first, about the world's up axis, then pitch about the eye's right axis as it is
    // after that turn. Both pivot on the eye, because the angles were measured from there.
    spine->RotateAround(eye->position(), vec3::up, angles.y);
    spine->RotateAround(eye->position(), eye->right(), angles.x);
}

void EnemyAttack::TakeBlast(float damage) {
    sortie::EnemyController* enemy = EnemyController.get();
    if (!enemy) return;
    // Health is not clamped here and may fall below zero.
    enemy->EnemyHealth -= damage;
    enemy->GetShotFromWeapon(kBlastAlertness);
    enemy->PlayDamageAnimation();
}

Transform* EnemyAttack::Eye() const {
    const sortie::EnemyController* enemy = EnemyController.get();
    return enemy ? enemy->DirectionObject.get() : nullptr;
}

void EnemyAttack::Blind() {
    sortie::EnemyController* enemy = EnemyController.get();
    if (!enemy) return;
    // Set on every call, while the flag below keeps a single timer running. A second flash during
    // the effect does not extend it.
    enemy->InSmoke = true;
    if (FlashEffectTimeout) return;
    FlashEffectTimeout = true;
    StartRoutine(FlashGrenadeEffect());
}

Routine EnemyAttack::FlashGrenadeEffect() {
    co_await Wait(kFlashSeconds);
    if (sortie::EnemyController* enemy = EnemyController.get()) enemy->InSmoke = false;
    // Cleared even if the enemy is gone; otherwise Blind would never start the timer again.
    FlashEffectTimeout = false;
}

}  // namespace sortie
