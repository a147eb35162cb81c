#pragma once
// Team and friendly-fire rule every character carries (also in single-player, where the rule
// is Everyone). The rest of the network vocabulary joins this namespace.
namespace sortie::NexoHelper {

enum class Teams { Red = 0, Blue = 1, Null = 2 };  // Null: no teams

enum class CanKillOthers { OnlyOpponents = 0, Everyone = 1, NoOne = 2 };

}  // namespace sortie::NexoHelper
