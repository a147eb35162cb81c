/*
 * Decides in a fixed order: a remote copy passes before its controller's view, pause state or
 * camera rig is looked at.
 */
#include "src/weapons/aim_gate.h"

#include "src/character/controller.h"

namespace sortie::WeaponsHelper {

bool CanAim(bool isMultiplayerWeapon, const Controller& controller) {
    if (isMultiplayerWeapon) return true;
    if (controller.TypeOfCamera == CharacterHelper::CameraType::TopDown || controller.isPause)
        return false;
    const CameraRigLink* rig = controller.CameraRig();
    return !rig || !rig->AimOccluded();
}

}  // namespace sortie::WeaponsHelper
