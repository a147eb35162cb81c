#pragma once
// The game shell's preference keys (integers; a key never written reads 0) and their limits.
// Values read through ReadClamped that lie outside their range are put back in it, logged
// and written back, so a damaged or edited store cannot select a missing episode or leave a
// negative balance.
#include <string>

#include "src/game/player_options.h"

namespace sortie::shell {

inline constexpr const char* kCurrentEpisode = "CurrentEpisode";
inline constexpr const char* kLevelKillCount = "LevelKillCount";
inline constexpr const char* kKillCount = "KillCount";
inline constexpr const char* kUnlockedEpisodes = "UnlockedEpisodes";
inline constexpr const char* kEarning = "Earning";
inline constexpr const char* kTotalEarning = "TotalEarning";
inline constexpr const char* kControlMode = "ControlMode";  // 1 buttons, 0 joystick
inline constexpr const char* kSoundOff = game::kSoundOffKey;  // 1 muted, 0 sound on
inline constexpr const char* kStartedFirstTime = "StartedFirstTime";
inline constexpr const char* kShownItem = "Auto";

inline constexpr int kEpisodes = 9;  // episodes 1..9
inline constexpr int kMaxCoins = 1 << 30;  // "TotalEarning" stays in 0..kMaxCoins

// The coin balance, clamped to 0..kMaxCoins.
int CoinBalance();

// Scenes the shell loads by name.
inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kEpisodeSelectionScene = "EpisodeSelection";
inline constexpr const char* kMissionScene = "Demo";
inline constexpr const char* kGarageScene = "Env";
inline constexpr const char* kFlightScene = "Main";  // the helicopter course

// Kills a mission of `episode` needs.
inline int KillsFor(int episode) {
    return episode + 1;
}

// The value of `key` clamped to lo..hi; a value outside is logged and written back clamped.
int ReadClamped(const std::string& key, int lo, int hi);

// The garage's price and ownership keys of the item named `item` at `index`.
inline std::string PriceKey(const std::string& item) {
    return "Cost" + item;
}
inline std::string OwnedKey(const std::string& item, int index) {
    return item + std::to_string(index);
}

}  // namespace sortie::shell
