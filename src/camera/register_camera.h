#pragma once
// Registers the camera rig's component types with the type registry, so that scenes and
// prefabs can name them.
namespace sortie {

void RegisterCameraTypes();

}  // namespace sortie
