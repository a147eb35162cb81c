/*
 * Passes integer preferences through one clamping reader that repairs the store as it goes, and
 * gets the coin balance from it.
 */
#include "src/shell/shell_keys.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"

namespace sortie::shell {

int ReadClamped(const std::string& key, int lo, int hi) {
    const int value = PlayerPrefs::GetInt(key);
    const int clamped = std::clamp(value, lo, hi);
    // A key never written is clamped as well, but without a log or a write: with lo 1 it reads 0
    // and returns 1.
    if (clamped != value && PlayerPrefs::HasKey(key)) {
        Log::Warning("Preference \"" + key + "\" was " + std::to_string(value) +
                     ", outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; using " +
                     std::to_string(clamped));
        PlayerPrefs::SetInt(key, clamped);
    }
    return clamped;
}

int CoinBalance() {
    return ReadClamped(kTotalEarning, 0, kMaxCoins);
}

}  // namespace sortie::shell
