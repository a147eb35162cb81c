#pragma once
// What the single-player game manager asks of a playable character and of an enemy it
// spawned. The character's and the enemies' modules build on the game's, so the manager
// reaches what it created through these interfaces, which they implement.
#include "engine/core/game_object.h"

namespace sortie {

class Camera;
class Component;

class GameCharacterLink {
public:
    virtual ~GameCharacterLink() = default;

    // The character that takes input (Controller::ActiveCharacter).
    virtual bool IsActiveCharacter() const = 0;
    virtual void SetActiveCharacter(bool active) = 0;
    virtual float Health() const = 0;
    // The pause menu's pause of the character (Controller::isPause).
    virtual void SetPaused(bool paused) = 0;
    // The character's view camera; null without one.
    virtual Camera* ViewCamera() const = 0;
    virtual bool FirstPersonView() const = 0;
    virtual bool ThirdPersonView() const = 0;
    // The audio listener on the character's camera object hears or not.
    virtual void SetListening(bool on) = 0;
    // The camera rig keeps the cursor usable in the pause menu.
    virtual void SetCursorInPause(bool on) = 0;
    // Control leaves the character: the animator's "Attack" and "Move" cleared, "Horizontal"
    // and "Vertical" 0.
    virtual void ReleaseControl() = 0;
    // The held weapon's aim (or the bare hands' zoom) ended at once, when aiming.
    virtual void EndAim() = 0;
    // The on-screen controls built onto the character's UI when the control scheme uses them
    // and they are not there yet.
    virtual void BuildTouchControls() = 0;
    // The inventory's own canvas shown or hidden.
    virtual void ShowInventoryCanvas(bool on) = 0;
    // The character's inventory and camera rig components, null when missing.
    virtual Component* InventoryComponent() const = 0;
    virtual Component* CameraRigComponent() const = 0;
};

class SpawnedEnemyLink {
public:
    virtual ~SpawnedEnemyLink() = default;
    // The enemy belongs to entry `index` of the manager's table (it reports its death with
    // it) and walks `movementBehavior` when that is set.
    virtual void TakeSpawnEntry(int index, Component* movementBehavior) = 0;
};

// The first component of `object` that implements T, or null.
template <class T>
T* FindLink(const GameObject& object) {
    for (const auto& component : object.components())
        if (auto* link = dynamic_cast<T*>(component.get())) return link;
    return nullptr;
}

}  // namespace sortie
