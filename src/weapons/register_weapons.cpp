#include "src/weapons/register_weapons.h"

#include "engine/core/type_registry.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {

void RegisterWeaponsTypes() {
    TypeRegistry::Global().Register<WeaponController>(WeaponController::kTypeName);
}

}  // namespace sortie
