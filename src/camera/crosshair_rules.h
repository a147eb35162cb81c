#pragma once
// The crosshair's rules that do not need a scene: whether the view wants it, how far its parts
// spread, and how they ease toward their spread offsets.
#include "engine/math/mathx.h"
#include "src/character/character_enums.h"

namespace sortie::camera {

// What the view knows when it decides on the crosshair.
struct CrosshairViewState {
    CharacterHelper::CameraType view = CharacterHelper::CameraType::ThirdPerson;
    bool aiming = false;          // the camera is zoomed for aiming
    bool occluded = false;        // the third-person camera is pulled in by an obstacle
    bool sprintMoving = false;    // sprinting with the animator's "Move" set
    bool cursorAims = false;      // top down, locked, with the mouse in use
    bool pickUp = false;          // a pick-up is in reach: its hint shows instead
    bool armedEntry = false;      // the current entry is a weapon
};

// Third person only while aiming and not pulled in; first person unless aiming or running; top
// down unless the cursor is the aim. Never with a pick-up in reach or without a weapon entry.
bool ViewWantsCrosshair(const CrosshairViewState& s);

// The spread factor: 1.5 while attacking, else 2 while moving (either animator axis beyond 0.3),
// else 1.
float CrosshairSpread(bool attacking, float horizontal, float vertical);

// One frame of a part's offset easing toward `configured` x `spread` (x 1 when the spread is
// within 0.1 of 1) at factor dt x 5; canvas units, dt in seconds.
Vec2 EaseCrosshairPart(Vec2 current, Vec2 configured, float spread, float dt);

}  // namespace sortie::camera
