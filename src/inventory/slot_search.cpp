#include "src/inventory/slot_search.h"

namespace sortie::CharacterHelper {

bool EntryUsable(const Weapon& entry) {
    // A weapon entry's usability (grenades without grenades are skipped) joins with the
    // weapons' attack data.
    return entry.fistAttack;
}

}  // namespace sortie::CharacterHelper
