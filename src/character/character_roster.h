#pragma once
// The world's character controllers, kept by their own creation and destruction, so that what
// looks for the player characters (an enemy's discovery of its targets, run again for every
// enemy that appears) does not walk the whole scene.
#include <algorithm>
#include <vector>

#include "engine/core/world.h"

namespace sortie {

class Controller;

class CharacterRoster final : public WorldSystem {
public:
    explicit CharacterRoster(World&) {}
    // Kept in the order their objects were made (the order a search of the world gives).
    void Add(Controller* controller);
    void Remove(Controller* controller) { std::erase(controllers_, controller); }
    // The characters on active objects, enabled or not, in the order their objects were made.
    std::vector<Controller*> Active() const;

private:
    std::vector<Controller*> controllers_;
};

}  // namespace sortie
