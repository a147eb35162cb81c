// The character's side of GameCharacterLink: what the single-player game manager asks of the
// characters it created.
#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/render/camera.h"
#include "src/character/camera_rig_link.h"
#include "src/character/controller.h"
#include "src/character/inventory_link.h"

namespace sortie {

// Null without a rig, so callers check the result as SetListening does.
Camera* Controller::ViewCamera() const {
    const CameraRigLink* rig = CameraRig();
    return rig ? rig->ViewCamera() : nullptr;
}

// Not the opposite of ThirdPersonView: under any other camera type both are false.
bool Controller::FirstPersonView() const {
    return TypeOfCamera == CharacterHelper::CameraType::FirstPerson;
}

bool Controller::ThirdPersonView() const {
    return TypeOfCamera == CharacterHelper::CameraType::ThirdPerson;
}

// The listener is looked up on the camera's own object at each call; without a camera or a
// listener there, nothing changes.
void Controller::SetListening(bool on) {
    const Camera* camera = ViewCamera();
    if (!camera) return;
    if (auto* listener = camera->gameObject().GetComponent<AudioListener>()) listener->SetEnabled(on);
}

void Controller::SetCursorInPause(bool on) {
    if (CameraRigLink* rig = CameraRig()) rig->SetCursorInPause(on);
}

// Returns the attack and movement parameters to rest, since the animator would otherwise keep the
// last values written to it.
void Controller::ReleaseControl() {
    Animator* a = anim.get();
    if (!a) return;
    // Name and type are both checked before writing, so an animator controller lacking one of
    // these parameters still gets the others reset.
    for (const char* name : {"Attack", "Move"})
        if (a->HasParameter(name, AnimatorParameterType::Bool)) a->SetBool(name, false);
    for (const char* name : {"Horizontal", "Vertical"})
        if (a->HasParameter(name, AnimatorParameterType::Float)) a->SetFloat(name, 0);
}

void Controller::EndAim() {
    if (InventoryLink* inventory = Inventory()) inventory->EndAim();
}

void Controller::ShowInventoryCanvas(bool on) {
    if (InventoryLink* inventory = Inventory()) inventory->ShowCanvas(on);
}

}  // namespace sortie
