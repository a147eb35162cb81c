#pragma once
// The character's camera rig for tests, built as the rig's own set-up builds it.
#include "engine/render/camera.h"
#include "src/camera/camera_controller.h"
#include "tests/support/character_parts.h"

namespace sortie::test {

struct RigParts {
    Transform* pivot = nullptr;  // "Camera"
    GameObject* rigObject = nullptr;
    Camera* camera = nullptr;
    CameraController* rig = nullptr;
};

// The pivot "Camera" at the root, the object "Rig" under it with the main camera and the
// CameraController, "preOclCamera" under the pivot and "BodyLookAt" at the root; the rig
// serves `c` and turns `body`, and `c` knows its rig and camera object.
inline RigParts CameraRig(World& world, Controller& c, Transform* body) {
    RigParts parts;
    parts.pivot = &world.CreateObject("Camera")->transform();
    parts.rigObject = world.CreateObject("Rig", parts.pivot);
    parts.camera = parts.rigObject->AddComponent<Camera>();
    CameraController* rig = parts.rig = parts.rigObject->AddComponent<CameraController>();
    rig->Controller = &c;
    rig->Camera = parts.camera;
    rig->MainCamera = parts.pivot;
    rig->preOcclededCamera = &world.CreateObject("preOclCamera", parts.pivot)->transform();
    rig->BodyLookAt = &world.CreateObject("BodyLookAt")->transform();
    rig->body = body;
    c.CameraController = rig;
    c.thisCamera = parts.rigObject;
    return parts;
}

}  // namespace sortie::test
