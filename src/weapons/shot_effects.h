#pragma once
// The visible and audible parts of a shot: the tracer, sparks with the impact sound, the
// bullet hole and the blood decal. Each is skipped quietly when its template is missing.
#include <memory>
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {
class DecalProjector;
class GameObject;
class Material;
class Surface;
class Texture2D;
class Transform;
class WeaponController;
}
namespace sortie::WeaponsHelper {
struct Attack;
}

namespace sortie::WeaponsHelper {

// A "Tracer" at the attack point flying to `DirectionPoint` with a fading trail.
GameObject* CreateTrail(Transform& AttackPoint, const Vec3& DirectionPoint,
                        const std::shared_ptr<Material>& TrailMaterial);
// Equips `Tracer`: the tracer flight at 300 m/s and a trail of width Size at its head.
void AddTrail(GameObject& Tracer, const Vec3& TargetPoint,
              const std::shared_ptr<Material>& Material, float Size);
// The surface's sparks under `parent`, and its impact sound from `parent`'s audio source.
void CreateSparks(const Surface& surface, const Vec3& position, const Quat& rotation,
                  Transform* parent);
// The surface's bullet hole under `parent`.
void CreateHitPoint(const Surface& surface, const Vec3& position, const Quat& rotation,
                    Transform* parent);
// A spent casing from the attack's ShellPoint, flying off (nothing without Shell or
// ShellPoint; the caller decides whether the attack spawns casings at all).
void SpawnCasing(WeaponController& w, const Attack& a);
// A copy of the blood projector under `Parent`, showing one of `BloodHoles` (picked
// uniformly; an empty list keeps the projector's own picture).
void CreateBlood(const DecalProjector& BloodProjector, const Vec3& Position, const Quat& Rotation,
                 Transform* Parent, const std::vector<std::shared_ptr<Texture2D>>& BloodHoles);

}  // namespace sortie::WeaponsHelper
