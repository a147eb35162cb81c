/*
 * Holds the face colours shared by the helicopter and course builders. They reach the file
 * unchanged as COLOR_0 values, which glTF treats as linear, so colours picked in sRGB must be
 * converted first.
 */
#pragma once
// The course's flat colours (linear RGBA): the player's helicopter in the warm scheme.
#include <glm/glm.hpp>

namespace sortie::heligen::palette {

inline constexpr glm::vec4 kOlive{0.30f, 0.34f, 0.17f, 1};
inline constexpr glm::vec4 kOliveDark{0.21f, 0.24f, 0.12f, 1};
inline constexpr glm::vec4 kSand{0.62f, 0.52f, 0.34f, 1};
inline constexpr glm::vec4 kGlass{0.10f, 0.17f, 0.22f, 1};
inline constexpr glm::vec4 kMetal{0.16f, 0.16f, 0.17f, 1};
inline constexpr glm::vec4 kRotor{0.09f, 0.09f, 0.10f, 1};
inline constexpr glm::vec4 kWarning{0.85f, 0.62f, 0.10f, 1};
inline constexpr glm::vec4 kConcrete{0.46f, 0.46f, 0.44f, 1};
inline constexpr glm::vec4 kPaint{0.92f, 0.90f, 0.84f, 1};
// The terrain blends from this to kGrassDry with height, so the two should stay close enough to
// mix well.
inline constexpr glm::vec4 kGrass{0.22f, 0.36f, 0.13f, 1};
inline constexpr glm::vec4 kGrassDry{0.40f, 0.42f, 0.18f, 1};
inline constexpr glm::vec4 kRock{0.38f, 0.35f, 0.31f, 1};
inline constexpr glm::vec4 kRingCore{1.00f, 0.55f, 0.08f, 1};
inline constexpr glm::vec4 kArrow{0.20f, 0.85f, 0.35f, 1};

}  // namespace sortie::heligen::palette
