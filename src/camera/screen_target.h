#pragma once
// Where the marker of a point that may be off screen goes: on the edge of a rectangle around
// the screen centre, in the point's direction.
#include "engine/math/mathx.h"

namespace sortie::camera {

// `screenPosition` (pixels; z < 0 behind the camera) is moved onto the rectangle of half-size
// `screenBounds` around `screenCentre`; `angle` is its direction from the centre (radians,
// counter-clockwise from +x). A point behind the camera is mirrored through the centre first,
// so it lands on the opposite edge. A point at the centre itself goes to the right edge; one
// straight above or below to the top or bottom edge.
void GetScreenTarget(Vec3& screenPosition, float& angle, Vec3 screenCentre, Vec2 screenBounds);

}  // namespace sortie::camera
