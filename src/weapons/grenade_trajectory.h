#pragma once
// The predicted arc of a grenade, drawn by the inventory's line renderer each frame on the
// local character: 50 points 0.05 s apart (2.45 s of flight) from the launch velocity the
// throw would have now, cut at the first point that touches geometry. Shown, the line fades
// in toward its end; hidden, it fades out and switches off once transparent.
#include "engine/core/transform.h"

namespace sortie {
class Controller;
class LineRenderer;
class WeaponController;
}

namespace sortie::WeaponsHelper {

inline constexpr int kTrajectoryPoints = 50;
inline constexpr float kTrajectoryStep = 0.05f;      // s between two points
inline constexpr float kTrajectoryContact = 0.1f;    // m: a point this near geometry ends the arc

// `startPoint` is where the grenade leaves; `characterTransform` is unused by the arc itself.
void ShowGrenadeTrajectory(bool enable, const Transform& startPoint, LineRenderer* lineRenderer,
                           const Controller& controller, const WeaponController& weaponController,
                           const Transform* characterTransform);

// The held weapon's arc this frame: shown while a hand grenade (or a launcher whose attack
// shows its trajectory) is aimed and may be thrown, faded out otherwise; drawn with the
// inventory's line.
void UpdateGrenadeArc(WeaponController& weapon);

}  // namespace sortie::WeaponsHelper
