#pragma once
// The weapons' paint slots (one material each) and their colours: a few flat tones, metal
// darker than wood, nothing pure black.
#include <glm/vec4.hpp>

namespace sortie::weapongen {

enum class WeaponPaint : int { DarkMetal, Metal, Wood, Polymer, Olive, Sand, Warning, Brass, Blade };
inline constexpr int kWeaponPaintCount = 9;

const char* paintName(WeaponPaint paint);
glm::vec4 paintColour(WeaponPaint paint);  // linear RGBA
float paintRoughness(WeaponPaint paint);   // 0..1

}  // namespace sortie::weapongen
