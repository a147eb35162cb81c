/*
 * Enters CameraController in the global type registry under its own kTypeName.
 */
#include "src/camera/register_camera.h"

#include "engine/core/type_registry.h"
#include "src/camera/camera_controller.h"

namespace sortie {

void RegisterCameraTypes() {
    TypeRegistry::Global().Register<CameraController>(CameraController::kTypeName);
}

}  // namespace sortie
