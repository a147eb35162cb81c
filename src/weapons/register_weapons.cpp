/*
 * Enters the weapon component types in the global registry, each under its own kTypeName. A
 * further type needs its header included here and its own Register line below.
 */
#include "src/weapons/register_weapons.h"

#include "engine/core/type_registry.h"
#include "src/weapons/explosion.h"
#include "src/weapons/flying_projectile.h"
#include "src/weapons/shell_controll.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {

void RegisterWeaponsTypes() {
    auto& registry = TypeRegistry::Global();
    registry.Register<WeaponController>(WeaponController::kTypeName);
    registry.Register<ShellControll>(ShellControll::kTypeName);
    registry.Register<FlyingProjectile>(FlyingProjectile::kTypeName);
    registry.Register<Explosion>(Explosion::kTypeName);
}

}  // namespace sortie
