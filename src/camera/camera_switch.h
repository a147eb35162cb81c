#pragma once
// Changing the character's view: applying a view to the character and its rig, and the two
// ways a change is asked for (the view key and a request such as deep aim).
#include "src/character/character_enums.h"

namespace sortie {
class Controller;
}

namespace sortie::CharacterHelper {

// Applies `newType` to the character and its camera rig: the view, the rig's first-person
// limits and look state, the animator flags and layer weights, the IK layer, and the move
// into the view; then the rig's Reset. A view whose Active* flag is off is ignored (the
// change flag and the rig's Reset still run). Nothing without a camera rig.
void ResetCameraParameters(CameraType curType, CameraType newType, Controller& controller);

// Nothing when the views are the same; otherwise applies the new view.
void SwitchCamera(CameraType curType, CameraType newType, Controller& controller);

}  // namespace sortie::CharacterHelper

namespace sortie::camera {

// The view key (the character's ChangeCameraType()): refused while paused, jumping, with the
// animator's "Pause" set or within a second of the last change; otherwise switches to the
// next allowed view of the table and restarts the timeout. True when a view was entered.
bool PressViewKey(Controller& controller);

// A request for `type` (the character's ChangeCameraType(type)): refused while paused or
// within half a second of the last change. True when accepted (the switch itself may still
// ignore a view that is not allowed).
bool RequestView(Controller& controller, CharacterHelper::CameraType type);

}  // namespace sortie::camera
