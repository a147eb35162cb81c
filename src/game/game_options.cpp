/*
 * Applies the graphics quality level and carries it between runs through PlayerPrefs.
 */
#include "src/game/game_options.h"

#include "engine/app/application.h"
#include "engine/prefs/player_prefs.h"

namespace sortie::game {

void ApplySavedQuality() {
    if (PlayerPrefs::HasKey(kGraphicsQualityKey))
        QualitySettings::SetQualityLevel(PlayerPrefs::GetInt(kGraphicsQualityKey));
}

void SaveQuality(int level) {
    QualitySettings::SetQualityLevel(level);
    // The level is read back, so the store holds what is in force rather than what was asked for.
    PlayerPrefs::SetInt(kGraphicsQualityKey, QualitySettings::GetQualityLevel());
}

}  // namespace sortie::game
