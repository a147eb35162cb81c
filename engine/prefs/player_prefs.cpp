/*
 * Holds the store pointer; while it is null, calls share one in-memory fallback.
 */
#include "engine/prefs/player_prefs.h"

namespace sortie {
namespace {
PrefStore* g_store = nullptr;
}

void PlayerPrefs::SetStore(PrefStore* store) {
    g_store = store;
}

PrefStore& PlayerPrefs::Store() {
    if (g_store) return *g_store;
    static PrefStore fallback(PrefStore::kInMemory);
    return fallback;
}

}  // namespace sortie
