#pragma once
// Navigation areas: every polygon of a baked mesh has one area index; queries and agents take a
// bit mask of the areas they may use.
namespace sortie {

inline constexpr int kNavAreaWalkable = 0;     // the default area
inline constexpr int kNavAreaNotWalkable = 1;  // triangles of this area block, never walk
inline constexpr int kNavAreaJump = 2;
inline constexpr int kNavMaxAreas = 16;  // area indices are 0..15 (Detour's 16 polygon flags)
inline constexpr int kNavAllAreas = -1;  // mask: every area

}  // namespace sortie
