#pragma once
// Placement helpers of the camera rig shared by the views: the pivot point around the
// character and the tests of what lies between the head and the camera.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/mathx.h"

namespace sortie {
class Camera;
class Controller;
class GameObject;
class Transform;
}  // namespace sortie

namespace sortie::CharacterHelper {

// Third person: (character x, y0, character z) + Euler(RotationX, RotationY, 0) applied to
// (0, 0, -distance), with y0 the head bone's height while jumping (without a head bone, as
// when not jumping) and height + 2 otherwise. Degrees and metres.
Vec3 CalculatePosition(float RotationX, float RotationY, float distance,
                       const Controller& thisController, float height, bool isJump);

// Top down. Type "camera": (character x, height + 2, character z) + Euler(tdAngle, RotationY,
// 0) applied to (0, 0, -distance). Type "body" (any other): pitch 0 and base height 0.
Vec3 CalculatePosition(float RotationY, float distance, const Controller& thisController,
                       float tdAngle, float height, std::string_view type);

// The corners of `camera`'s near clip plane if the camera stood at `at` with its own
// orientation: upper left, upper right, lower left, lower right.
std::array<Vec3, 4> NearPlaneCorners(const Camera& camera, const Vec3& at);

// Third person. Shows every object of disabledObjects again and empties the list, then casts
// segments (shared layer mask) from `from` to the four near-plane corners at `to` and to
// `to` - the forward of `transform` x the near distance. Returns the smallest hit distance
// (metres from `from`), or -1 when nothing is hit.
float CheckCameraPoints(const Vec3& from, const Vec3& to,
                        std::vector<Ref<GameObject>>& disabledObjects, const Transform& transform,
                        const Camera& camera);

// Top down, see-through. The first of the four corner segments that hits names this frame's
// blocker; a blocker with a mesh renderer is recorded (once) and its renderer hidden. Then
// the first recorded object that is not the blocker is shown again and leaves the list: at
// most one is restored per frame. Destroyed entries are dropped.
void CheckCameraPoints(const Vec3& from, const Vec3& to,
                       std::vector<Ref<GameObject>>& disabledObjects, const Camera& camera);

}  // namespace sortie::CharacterHelper
