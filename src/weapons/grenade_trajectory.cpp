/*
 * Predicts a grenade's flight and draws it as a line. UpdateGrenadeArc() decides from the held
 * weapon's state whether the arc should show and where it starts, then hands over to
 * ShowGrenadeTrajectory(), which fades the line and refills its points. Fading works on the line's
 * own colours from one call to the next, so it has to be called each frame, also while hidden.
 */
#include "src/weapons/grenade_trajectory.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "src/character/controller.h"
#include "src/game/helper.h"
#include "src/weapons/weapon_holder_link.h"
#include "src/weapons/grenade_launch.h"
#include "src/weapons/projectile_helper.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::WeaponsHelper {
namespace {

constexpr float kFadeIn = 5, kFadeOut = 7;  // per second

Vec4 White(float alpha) { return {1, 1, 1, alpha}; }

// The launch point the throw uses: the grenade in the hand in the locked top-down view, else
// the muzzle (the start point when the attack has none).
Vec3 LaunchOrigin(const Controller& c, const WeaponController& w, const Transform& startPoint) {
    const Attack* a = w.CurrentAttack();
    const bool locked = c.TypeOfCamera == CharacterHelper::CameraType::TopDown &&
                        c.CameraParameters.LockCamera;
    if (locked && a && a->AttackType == TypeOfAttack::Grenade) return w.transform().position();
    if (a && a->AttackSpawnPoint) return a->AttackSpawnPoint->position();
    return startPoint.position();
}

}  // namespace

void ShowGrenadeTrajectory(bool enable, const Transform& startPoint, LineRenderer* line,
                           const Controller& controller, const WeaponController& weapon,
                           const Transform* /*characterTransform*/) {
    if (!line) return;
    const float dt = controller.world().time().delta();
    if (!enable) {
        // The fade takes a share of what is left: with dt = 0.02 the factor is 0.14, so alpha goes
        // 1, 0.86, 0.74 and drops below the 0.01 cut-off after 31 frames, about 0.6 s.
        line->startColor = White(mathx::Lerp(line->startColor.a, 0, dt * kFadeOut));
        line->endColor = White(mathx::Lerp(line->endColor.a, 0, dt * kFadeOut));
        // Lerp only nears zero; a line this faint is already invisible.
        if (line->endColor.a < 0.01f) {
            line->startColor = line->endColor = White(0);
            line->SetEnabled(false);
        }
        return;
    }
    line->SetEnabled(true);
    // The start fades to transparent while the end turns opaque, so the line grows stronger away
    // from the hand.
    line->startColor = White(mathx::Lerp(line->startColor.a, 0, dt * kFadeIn));
    line->endColor = White(mathx::Lerp(line->endColor.a, 1, dt * kFadeIn));
    if (line->positionCount() != kTrajectoryPoints) line->SetPositionCount(kTrajectoryPoints);

    const float g = Physics::gravity().y;
    const Vec3 velocity = GrenadeLaunchVelocity(weapon, LaunchOrigin(controller, weapon, startPoint));
    const Vec3 start = startPoint.position();
    for (int i = 0; i < kTrajectoryPoints; ++i) {
        // The index gives the flight time: point 10 is the position 0.5 s after launch.
        const Vec3 p = ProjectileHelper::ComputePositionAtTimeAhead(start, velocity, g,
                                                                    float(i) * kTrajectoryStep);
        if (Physics::CheckSphere(p, kTrajectoryContact, Helper::layerMask())) {
            // The remaining points collapse onto the contact point. With contact at point 20,
            // points 20 to 49 share one place, and no tail from the previous frame stays behind
            // the obstacle.
            for (int j = i; j < kTrajectoryPoints; ++j) line->SetPosition(j, p);
            return;
        }
        line->SetPosition(i, p);
    }
}

void UpdateGrenadeArc(WeaponController& w) {
    const Attack* a = w.CurrentAttack();
    const Controller* c = w.Controller.get();
    const WeaponHolderLink* holder = w.Holder();
    LineRenderer* line = holder ? holder->ArcLine() : nullptr;
    if (!a || !c || !line) return;
    const bool grenade = a->AttackType == TypeOfAttack::Grenade;
    const bool launcher = a->AttackType == TypeOfAttack::GrenadeLauncher && a->showTrajectory;
    // For other attacks the line is left as it is, neither drawn nor faded.
    if (!grenade && !launcher) return;
    // A hand grenade leaves from the weapon object itself, a launcher's from its muzzle; a
    // launcher without one draws nothing.
    const Transform* start = grenade ? &w.transform() : a->AttackSpawnPoint.get();
    if (!start) return;
    // LaunchGrenade() clears canDrawGrenadesPath, which turns the next calls into the fade-out, as
    // do an empty weapon and a reload.
    const bool show = w.isAimEnabled && w.canDrawGrenadesPath && a->curAmmo > 0 && !w.isReloadEnabled;
    ShowGrenadeTrajectory(show, *start, line, *c, w, &c->transform());
}

}  // namespace sortie::WeaponsHelper
