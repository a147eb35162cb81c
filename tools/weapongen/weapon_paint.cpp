/*
 * Keeps each paint's look in one constant table, which the accessors index directly with the
 * enum's value.
 */
#include "tools/weapongen/weapon_paint.h"

#include <array>

namespace sortie::weapongen {
namespace {

struct PaintInfo {
    const char* name;
    glm::vec4 colour;
    float roughness;
    // Rows that leave this out get zero; Gold alone sets it.
    glm::vec3 emission{0};
};

// Rows must follow WeaponPaint's order: Brass is 7, so it reads the eighth row. Too few rows would
// still compile, leaving the last ones with a null name.
constexpr std::array<PaintInfo, kWeaponPaintCount> kPaints = {{
    {"Dark Metal", {0.055f, 0.06f, 0.065f, 1}, 0.45f},
    {"Metal", {0.16f, 0.17f, 0.18f, 1}, 0.4f},
    {"Wood", {0.40f, 0.22f, 0.10f, 1}, 0.8f},
    {"Polymer", {0.09f, 0.09f, 0.085f, 1}, 0.85f},
    {"Olive", {0.20f, 0.24f, 0.11f, 1}, 0.8f},
    {"Sand", {0.52f, 0.42f, 0.27f, 1}, 0.8f},
    {"Warning", {0.70f, 0.32f, 0.05f, 1}, 0.7f},
    {"Brass", {0.62f, 0.45f, 0.14f, 1}, 0.35f},
    {"Blade", {0.48f, 0.50f, 0.53f, 1}, 0.25f},
    {"Gold", {0.98f, 0.76f, 0.22f, 1}, 0.15f, {0.30f, 0.20f, 0.03f}},
    {"Glass", {0.85f, 0.88f, 0.9f, 1}, 0.05f},  // a scope's lens; it shows the scope picture
}};

}  // namespace

// The index is not range-checked, so paint must be a declared enumerator.
const char* paintName(WeaponPaint paint) {
    return kPaints[size_t(paint)].name;
}

glm::vec4 paintColour(WeaponPaint paint) {
    return kPaints[size_t(paint)].colour;
}

float paintRoughness(WeaponPaint paint) {
    return kPaints[size_t(paint)].roughness;
}

glm::vec3 paintEmission(WeaponPaint paint) {
    return kPaints[size_t(paint)].emission;
}

}  // namespace sortie::weapongen
