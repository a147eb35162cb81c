// The wall check: each frame the held weapon's probe box decides whether it enters or leaves
// its wall pose; while in it, the overlay camera draws the weapon over the scene.
#include "src/weapons/wall_check.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/weapons/hand_step.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace WeaponsHelper {

std::optional<Vec3> WallProbeHalfExtents(TypeOfAttack attack, const Transform& probe) {
    const float base = attack == TypeOfAttack::Melee || attack == TypeOfAttack::Grenade
                           ? kHandWallProbeHalfExtent
                           : kWallProbeHalfExtent;
    const Vec3 e = base * probe.lossyScale();
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(e[i]) > 0) || !std::isfinite(e[i])) return std::nullopt;
    return glm::abs(e);
}

bool WallInProbe(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation) {
    const int mask = kAllLayers & ~Layers::GetMask({"Character", "Enemy", "Grass", "Head"});
    for (const Collider* collider :
         Physics::OverlapBox(centre, halfExtents, rotation, mask, QueryTriggerInteraction::Ignore)) {
        if (!collider) continue;
        const GameObject& root = collider->gameObject().transform().root().gameObject();
        if (!root.GetComponent<Controller>() && root.tag() != "Smoke") return true;
    }
    return false;
}

}  // namespace WeaponsHelper

namespace {

using CameraType = CharacterHelper::CameraType;

// The weapon's meshes (not its colliders, which keep their layer for the physics) go on the
// overlay camera's layer while it is in the wall pose, so that the overlay draws them over the
// wall; back on "Character" when it leaves it.
void DrawOverScene(WeaponController& w, bool over) {
    const int layer = Layers::NameToLayer(over ? "LayerCamera" : "Character");
    if (layer < 0) return;
    std::vector<Transform*> stack{&w.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& go = t->gameObject();
        if (go.GetComponent<Renderer>() && !go.GetComponent<Collider>()) go.SetLayer(layer);
        for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
    }
}

void ShowOverlayCamera(const Controller* c, bool on) {
    const auto* rig = weapons::RigOf(c);
    if (GameObject* overlay = rig ? rig->LayerCamera.get() : nullptr) overlay->SetActive(on);
}

bool ChecksNow(const WeaponController& w, const Controller& c) {
    if (!w.CanUseWallIK || !w.enableObjectDetectionMode || c.AdjustmentScene) return false;
    if (!weapons::AnimBool(&c, "HasWeaponTaken")) return false;
    if (weapons::LayerIn(&c, 1, "Take Weapon") || weapons::LayerIn(&c, 2, "Take Weapon"))
        return false;
    if (c.TypeOfCamera == CameraType::ThirdPerson && !w.setHandsPositionsCrouch) return false;
    if (!w.setHandsPositionsAim || !w.setHandsPositionsObjectDetection) return false;
    return !(w.isShotgun && weapons::LayerIn(&c, 1, "Attack"));
}

}  // namespace

void WeaponController::CheckWall() {
    sortie::Controller* c = Controller.get();
    const WeaponsHelper::Attack* a = CurrentAttack();
    Transform* probe = c ? c->ColliderToObjectsDetection.get() : nullptr;
    if (!c || !a || !probe || !ChecksNow(*this, *c)) return;
    const std::optional<Vec3> half = WeaponsHelper::WallProbeHalfExtents(a->AttackType, *probe);
    if (!half) {
        if (!wallProbeReported_)
            Log::Error("(Weapon) the wall check's box at ColliderToObjectsDetection has no size "
                       "(its scale has a zero or non-finite axis); the wall check is skipped.",
                       this);
        wallProbeReported_ = true;
        return;
    }
    const bool wall = WeaponsHelper::WallInProbe(probe->position(), *half, probe->rotation());

    if (!DetectObject && wall) {
        // Into the wall pose, from the aim, crouch or normal pose.
        if (!isMultiplayerWeapon) {
            ShowOverlayCamera(c, true);
            DrawOverScene(*this, true);
        }
        IKHelper::EnterWallPose(*this, world().time().delta());
    } else if (DetectObject && !wall) {
        // Out of it, back from the wall pose.
        IKHelper::LeaveWallPose(*this, world().time().delta());
        if (!isMultiplayerWeapon) {
            ShowOverlayCamera(c, false);
            DrawOverScene(*this, false);
        }
        weapons::SetAnimBool(c, "CanWalkWithWeapon", false);
        if (!weapons::LayerIn(c, 1, "Take Weapon") && !weapons::LayerIn(c, 2, "Take Weapon")) {
            weapons::SnapLayerTo(c, 1, "Idle");
            weapons::SnapLayerTo(c, 2, "Idle");
        }
    }
}

}  // namespace sortie
