/*
 * Works out where an orbiting camera stands and what blocks its view of the character. The
 * position functions swing a point around the character, and the corner function gives the near
 * plane for a proposed spot, to which both checks cast lines. One check measures the nearest
 * obstacle, the other hides a blocking mesh. They share the caller's disabledObjects list, which
 * records hidden meshes so that they can be shown again.
 */
#include "src/camera/camera_points.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "src/character/controller.h"
#include "src/game/helper.h"

namespace sortie::CharacterHelper {

namespace {

// At zero pitch and yaw a distance of 5 puts the point 5 m from the base along negative z; the
// rotation then swings that arm.
Vec3 Orbit(const Vec3& base, float pitch, float yaw, float distance) {
    return base + mathx::Euler(pitch, yaw, 0) * Vec3(0, 0, -distance);
}

void SetMeshShown(GameObject& go, bool shown) {
    if (auto* renderer = go.GetComponent<MeshRenderer>()) renderer->SetEnabled(shown);
}

}  // namespace

Vec3 CalculatePosition(float RotationX, float RotationY, float distance,
                       const Controller& thisController, float height, bool isJump) {
    const Vec3 character = thisController.transform().position();
    // The orbit centre sits 2 m above the floor. In a jump it follows the head instead, or keeps
    // this height if there is no head.
    float y0 = height + 2;
    if (isJump) {
        if (Transform* head = thisController.BodyObjects.Head.get()) y0 = head->position().y;
    }
    return Orbit({character.x, y0, character.z}, RotationX, RotationY, distance);
}

Vec3 CalculatePosition(float RotationY, float distance, const Controller& thisController,
                       float tdAngle, float height, std::string_view type) {
    const Vec3 character = thisController.transform().position();
    if (type == "camera")
        return Orbit({character.x, height + 2, character.z}, tdAngle, RotationY, distance);
    // Any type other than "camera" yields a point at world height 0, ignoring tdAngle and height.
    return Orbit({character.x, 0, character.z}, 0, RotationY, distance);
}

// Takes orientation from the camera but position from the argument, so a spot can be tested
// without moving anything. Near 0.1 and 60 degrees give a half height of about 0.058, widened by
// the aspect.
std::array<Vec3, 4> NearPlaneCorners(const Camera& camera, const Vec3& at) {
    const Transform& t = camera.transform();
    const float nearDistance = camera.nearClipPlane;
    const float h = nearDistance * std::tan(camera.fieldOfView * 0.5f * mathx::kDeg2Rad);
    const float w = h * camera.aspect();
    const Vec3 centre = at + t.forward() * nearDistance;
    const Vec3 right = t.right() * w;
    const Vec3 up = t.up() * h;
    return {centre - right + up, centre + right + up, centre - right - up, centre + right - up};
}

float CheckCameraPoints(const Vec3& from, const Vec3& to,
                        std::vector<Ref<GameObject>>& disabledObjects, const Transform& transform,
                        const Camera& camera) {
    for (Ref<GameObject>& hidden : disabledObjects)
        if (GameObject* go = hidden.get()) SetMeshShown(*go, true);
    disabledObjects.clear();

    const auto corners = NearPlaneCorners(camera, to);
    std::array<Vec3, 5> targets{corners[0], corners[1], corners[2], corners[3],
                                to - transform.forward() * camera.nearClipPlane};
    // A negative value means no line was blocked, and it also lets the first hit through the
    // comparison below.
    float nearest = -1;
    for (const Vec3& target : targets) {
        RaycastHit hit;
        if (Physics::Linecast(from, target, hit, Helper::layerMask()) &&
            (nearest < 0 || hit.distance < nearest))
            nearest = hit.distance;
    }
    return nearest;
}

void CheckCameraPoints(const Vec3& from, const Vec3& to,
                       std::vector<Ref<GameObject>>& disabledObjects, const Camera& camera) {
    // Entries whose object is gone are dropped first, because the loop at the end dereferences
    // what it finds.
    std::erase_if(disabledObjects, [](const Ref<GameObject>& r) { return !r; });

    GameObject* blocker = nullptr;
    for (const Vec3& corner : NearPlaneCorners(camera, to)) {
        RaycastHit hit;
        if (Physics::Linecast(from, corner, hit, Helper::layerMask())) {
            if (hit.collider) blocker = &hit.collider->gameObject();
            // The first blocked corner decides, so one call hides at most one object.
            break;
        }
    }
    if (blocker && blocker->GetComponent<MeshRenderer>()) {
        const bool recorded =
            std::any_of(disabledObjects.begin(), disabledObjects.end(),
                        [&](const Ref<GameObject>& r) { return r.get() == blocker; });
        if (!recorded) disabledObjects.emplace_back(blocker);
        SetMeshShown(*blocker, false);
    }
    for (auto it = disabledObjects.begin(); it != disabledObjects.end(); ++it) {
        if (it->get() == blocker) continue;
        SetMeshShown(**it, true);
        disabledObjects.erase(it);
        // Erasing invalidates the iterator, so the loop must stop here; several leftover meshes
        // reappear one per call.
        break;
    }
}

}  // namespace sortie::CharacterHelper
