/*
 * Keeps controllers sorted by instance id at insertion, so listing the active ones is one
 * filtering pass without a sort.
 */
#include "src/character/character_roster.h"

#include "src/character/controller.h"

namespace sortie {

void CharacterRoster::Add(Controller* controller) {
    if (std::find(controllers_.begin(), controllers_.end(), controller) != controllers_.end()) return;
    const uint64_t id = controller->gameObject().instanceId();
    // Finds the first id not below the new one: 5 joining 3 and 8 goes before 8. The search
    // dereferences stored pointers, so controllers must be removed before they die.
    auto at = std::lower_bound(controllers_.begin(), controllers_.end(), id, [](Controller* c, uint64_t i) {
        return c->gameObject().instanceId() < i;
    });
    controllers_.insert(at, controller);
}

std::vector<Controller*> CharacterRoster::Active() const {
    std::vector<Controller*> out;
    for (Controller* c : controllers_)
        if (c->gameObject().activeInHierarchy()) out.push_back(c);
    return out;
}

}  // namespace sortie
