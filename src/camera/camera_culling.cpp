/*
 * Forwards each call unchanged to the render helper: layer edits go to its camera extensions, and
 * a new overlay camera is requested with the fixed argument "Overlay".
 */
#include "src/camera/camera_culling.h"

#include "src/game/helper_render.h"
#include "src/game/helper.h"

namespace sortie::camera {

void ShowLayer(Camera& camera, const std::string& layer) {
    Helper::CameraExtensions::LayerCullingShow(camera, layer);
}

void HideLayer(Camera& camera, const std::string& layer) {
    Helper::CameraExtensions::LayerCullingHide(camera, layer);
}

Camera* NewOverlayCamera(const std::string& name, Transform* parent) {
    return Helper::NewCamera(name, parent, "Overlay");
}

}  // namespace sortie::camera
