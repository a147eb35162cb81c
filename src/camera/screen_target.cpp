/*
 * Projects a point along its direction from the centre onto the rectangle's border, meeting the
 * left or right edge first and the top or bottom edge where that overshoots.
 */
#include "src/camera/screen_target.h"

#include <cmath>

namespace sortie::camera {

void GetScreenTarget(Vec3& screenPosition, float& angle, Vec3 screenCentre, Vec2 screenBounds) {
    Vec3 p = screenPosition - screenCentre;
    if (p.z < 0) p = -p;
    angle = std::atan2(p.y, p.x);
    const float m = std::tan(angle);
    if (p.x == 0 && p.y != 0) {
        // Straight above or below: the slope's sign says nothing there, the point's does.
        p = {0, p.y > 0 ? screenBounds.y : -screenBounds.y, 0};
    } else {
        if (p.x >= 0)
            p = {screenBounds.x, screenBounds.x * m, 0};
        else
            p = {-screenBounds.x, -screenBounds.x * m, 0};
        // With bounds (100, 30) and slope 0.5, the side edge gives (100, 50); 50 exceeds 30, so
        // the point becomes (60, 30).
        if (p.y > screenBounds.y)
            p = {screenBounds.y / m, screenBounds.y, 0};
        else if (p.y < -screenBounds.y)
            p = {-screenBounds.y / m, -screenBounds.y, 0};
    }
    screenPosition = p + screenCentre;
}

}  // namespace sortie::camera
