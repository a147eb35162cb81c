#pragma once
// The weapons' paint slots (one material each) and their colours: a few flat tones, metal
// darker than wood, nothing pure black. Gold (the coins) glows a little, since the renderer's
// white highlight alone cannot show a coloured metal.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace sortie::weapongen {

enum class WeaponPaint : int {
    DarkMetal, Metal, Wood, Polymer, Olive, Sand, Warning, Brass, Blade, Gold, Glass
};
inline constexpr int kWeaponPaintCount = 11;

const char* paintName(WeaponPaint paint);
glm::vec4 paintColour(WeaponPaint paint);  // linear RGBA
float paintRoughness(WeaponPaint paint);   // 0..1
glm::vec3 paintEmission(WeaponPaint paint);  // linear RGB given off; 0 for most paints

}  // namespace sortie::weapongen
