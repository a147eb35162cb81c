#pragma once
// The player's options kept in the preference store, and their effect on the running game.
namespace sortie::game {

// The graphics quality level the player chose; absent until a choice is made.
inline constexpr const char* kGraphicsQualityKey = "GraphicsQuality";

// Puts the saved graphics quality in force (nothing when none is saved).
void ApplySavedQuality();
// Puts quality level `level` in force and keeps it.
void SaveQuality(int level);

}  // namespace sortie::game
