// The character's health: the contact intake of its body-part colliders, the health display
// and death.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/cursor.h"
#include "engine/physics/character_controller.h"
#include "src/character/body_part_collider.h"
#include "src/character/controller.h"
#include "src/character/damage_rules.h"
#include "src/character/enemy_contact_link.h"
#include "src/character/held_weapon_link.h"
#include "src/character/inventory_link.h"
#include "src/character/ragdoll.h"
#include "src/game/helper.h"
#include "src/game/onscreen_controls.h"
#include "src/game/ui_manager.h"

namespace sortie {

namespace {

}  // namespace

void Controller::AddRagdollPush(Rigidbody& body, const Vec3& point, const Vec3& impulse) {
    if (!mathx::IsFinite(point) || !mathx::IsFinite(impulse)) {
        Log::Error("Controller: a ragdoll push must be finite; ignored", this);
        return;
    }
    constexpr size_t kMaxPushes = 16;  // the latest hits are the ones that show
    if (ragdollPushes_.size() == kMaxPushes) ragdollPushes_.erase(ragdollPushes_.begin());
    ragdollPushes_.push_back({&body, point, impulse});
}

// Fire hurts per second of frame time through at most one bone a frame; a melee blow hurts
// once however many bones it touches and however long it lasts (meleeDamage holds until a walk
// finds no melee contact), and one strike or swing hurts once however often it comes back.
void Controller::GetDamageInBodyColliders() {
    if (IsDead()) return;
    const float dt = world().time().delta();
    bool meleeSeen = false;
    for (const Ref<Transform>& bone : BodyParts) {
        const auto [part, attacker] = DamagingContactOf(bone);
        if (!part) continue;
        const bool melee = part->attackType == "Melee";
        if (!melee && part->attackType != "Fire") continue;
        // A character's volume, or an AI enemy's, which hurts by its attack's damage; anything
        // else hurts nothing.
        GameObject* source = part->attacking.get();
        EnemyContactLink* enemy = !attacker && source ? EnemyContactOf(*source) : nullptr;
        if (!attacker && !enemy) continue;
        if (melee) {
            meleeSeen = true;
            if (meleeDamage) continue;
        }
        if (enemy) {
            const float damage = melee ? enemy->StrikeDamage(gameObject()) : dt * enemy->FlameDamagePerSecond();
            if (PlayerHealth - damage <= 0) KillerName = "Enemy";
            PlayerHealth -= damage;
            if (!melee) break;
            meleeDamage = true;
            return;
        }
        if (attacker == this || !DamageRules::MayHurt(*attacker, *this)) return;
        HeldWeaponLink* weapon = DamageRules::HeldWeapon(*attacker);
        float damage = 0;
        std::shared_ptr<ui::Texture> image;
        if (melee) {
            InventoryLink* inventory = attacker->Inventory();
            if (inventory && inventory->BareHandsCurrent()) {
                // A swing that has hurt this character already is only noted.
                if (!inventory->PunchReaches(gameObject())) continue;
                damage = float(int(inventory->PunchDamage()));
                image = inventory->PunchImage();
            } else if (weapon) {
                if (!weapon->StrikeReaches(gameObject())) continue;
                damage = weapon->CurrentAttackDamage();
                image = weapon->WeaponImage();
                if (!image && inventory) image = inventory->PunchImage();
            }
            if (oneShotOneKill) damage = float(int(PlayerHealth) + 50);
        } else {
            // Fire from a character no longer holding its weapon hurts nothing.
            if (!weapon) continue;
            damage = dt * weapon->CurrentAttackDamage();
            image = weapon->WeaponImage();
        }
        if (!(damage >= 0) || !std::isfinite(damage)) {
            Log::Error("Controller: contact damage from \"" + attacker->CharacterName +
                           "\" is not a finite number of 0 or more; no health change",
                       this);
            return;
        }
        CharacterSyncLink* sync = SyncLink();
        if (sync) sync->UpdateKillAssists(attacker->CharacterName);
        // A fire kill is credited through one bone only once (registerDeath); a kill is
        // credited only on the attacker's own client.
        if (PlayerHealth - damage <= 0 && (melee || !part->registerDeath)) {
            if (!attacker->isMultiplayerCharacter && DamageRules::KillEarnsScore(*attacker, *this))
                DamageRules::Award(*attacker, melee ? kMeleeKill : kFireKill);
            KillerName = attacker->CharacterName;
            if (image) KilledWeaponImage = image;
            if (!attacker->isMultiplayerCharacter && sync) sync->AddScoreToAssistants();
            if (!melee) part->registerDeath = true;
        }
        PlayerHealth -= damage;
        if (melee) {
            meleeDamage = true;
            return;
        }
        break;
    }
    if (!meleeSeen) meleeDamage = false;
}

void Controller::CheckHealth() {
    sortie::UIManager* ui = ActiveCharacter ? UIManager.As<sortie::UIManager>().get() : nullptr;
    if (ui) {
        if (ui::Text* text = ui->CharacterUI.Health.get())
            text->SetText(PlayerHealth < 0 ? "0" : std::to_string(std::lround(PlayerHealth)));
        if (ui::Image* bar = ui->CharacterUI.HealthBar.get()) {
            if (PlayerHealth >= 75)
                bar->color = {0, 1, 0, 1};
            else if (PlayerHealth >= 50)
                bar->color = {1, 0.92f, 0.016f, 1};
            else if (PlayerHealth >= 25)
                bar->color = {1, 140 / 255.0f, 0, 1};
            else
                bar->color = {1, 0, 0, 1};
            // The 100 % is the health at first activation; none recorded shows an empty bar.
            bar->fillAmount =
                healthPercent > 0 ? mathx::Clamp(PlayerHealth / healthPercent, 0.0f, 1.0f) : 0.0f;
        }
    }
    if (IsDead() && !deathHandled_) Die(ui);
    ragdollPushes_.clear();
}

void Controller::Die(sortie::UIManager* ui) {
    deathHandled_ = true;
    StartRagdoll(BodyParts, ragdollPushes_, *this);
    // The capsule would hold the falling body up.
    if (sortie::CharacterController* capsule = CharacterController.get()) capsule->SetEnabled(false);
    InventoryLink* inventory = Inventory();
    if (ui) {
        for (int i = 0; i < UIHelper::kWeaponSlots; ++i) Helper::ChangeButtonColor(ui, i, "norm");
        if (GameObject* hud = ui->CharacterUI.MainObject.get()) hud->SetActive(false);
    }
    if (inventory && ActiveCharacter) inventory->HideCanvas();
    if (Animator* a = anim.get()) a->SetEnabled(false);
    if (inventory) inventory->Disarm();
    SetEnabled(false);
    if (CharacterSyncLink* sync = SyncLink())
        sync->HandleDeath();
    else if (auto* rig = dynamic_cast<Behaviour*>(CameraController.get()))
        rig->SetEnabled(false);
    if (ActiveCharacter && !UsesOnScreenControls(projectSettings.get())) {
        Cursor::SetVisible(true);
        Cursor::SetLockState(CursorLockMode::None);
    }
}

void Controller::Revive() {
    if (!deathHandled_) {
        PlayerHealth = healthPercent;
        return;
    }
    deathHandled_ = false;
    KillerName.clear();
    KilledWeaponImage.reset();
    meleeDamage = false;
    for (const Ref<Transform>& boneRef : BodyParts) {
        Transform* bone = boneRef.get();
        if (!bone) continue;
        if (auto* body = bone->gameObject().GetComponent<Rigidbody>()) body->isKinematic = true;
        if (auto* part = bone->gameObject().GetComponent<BodyPartCollider>()) part->registerDeath = false;
    }
    if (sortie::CharacterController* capsule = CharacterController.get()) capsule->SetEnabled(true);
    if (Animator* a = anim.get()) a->SetEnabled(true);
    if (InventoryLink* inventory = Inventory()) inventory->Rearm();
    if (auto* rig = dynamic_cast<Behaviour*>(CameraController.get())) rig->SetEnabled(true);
    SetEnabled(true);  // activation restores the first activation's health
}

}  // namespace sortie
