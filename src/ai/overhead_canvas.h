#pragma once
// The enemy's world-space canvases over its head (alertness and health bars) are drawn only
// while the main camera can see them: a canvas wholly outside the camera's view is switched
// off, so that the UI neither lays it out nor builds its drawing, and on again once it comes
// into view. Their content stays within their own rectangle, so the rectangle decides.
#include <array>

#include "engine/math/mathx.h"

namespace sortie {

class GameObject;

// Whether a rectangle with these world corners lies wholly on the far side of one plane of the
// view volume of `viewProjection` (behind the eye included).
bool OutsideView(const Mat4& viewProjection, const std::array<Vec3, 4>& corners);

// Enables the canvas on `canvasObject` exactly while its rectangle is in view of the world's
// main camera; without a main camera it stays as it is (nothing is drawn then anyway).
void CullOverheadCanvas(GameObject* canvasObject);

}  // namespace sortie
