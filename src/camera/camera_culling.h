#pragma once
// The rig's camera factory and culling-mask edits. They live in their own unit because the
// render helper's namespace and the game's Helper class share a name and cannot meet in one
// translation unit.
#include <string>

namespace sortie {
class Camera;
class Transform;
}  // namespace sortie

namespace sortie::camera {

// Adds or removes the named layer in what `camera` draws (an unknown name warns, no change).
void ShowLayer(Camera& camera, const std::string& layer);
void HideLayer(Camera& camera, const std::string& layer);

// The overlay camera under `parent`: draws layer 8 only, depth 1, depth-only clear, near 0.01.
Camera* NewOverlayCamera(const std::string& name, Transform* parent);

}  // namespace sortie::camera
