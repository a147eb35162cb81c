#pragma once
// The body's paint slots (one material each) and the colour schemes that fill them.
#include <array>
#include <string>

#include <glm/vec4.hpp>

namespace sortie::humangen {

enum class Paint : int { Skin, Top, Trousers, Boots, Gear, Accent, Eyes };
inline constexpr int kPaintCount = 7;

struct ColorScheme {
    std::string name;                         // material name prefix, e.g. "Friendly"
    std::array<glm::vec4, kPaintCount> base;  // linear RGBA per Paint
};

const char* paintName(Paint paint);
// Warm sand and olive for the player's side.
ColorScheme friendlyScheme();
// Cold slate with red accents for enemies.
ColorScheme hostileScheme();

}  // namespace sortie::humangen
