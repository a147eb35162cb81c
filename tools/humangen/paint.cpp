/*
 * Supplies the name and the linear base colour of each paint slot, both looked up by the slot's
 * position in the Paint enum.
 */
#include "tools/humangen/paint.h"

#include <cmath>

namespace sortie::humangen {
namespace {

// Colours are picked in sRGB (0..255) and stored linear, as material base colours are.
glm::vec4 srgb(int r, int g, int b) {
    // The sRGB curve is nearly linear close to black and a power above that; 128 becomes about
    // 0.216, not 0.5.
    auto linear = [](int c) {
        const float v = float(c) / 255.f;
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return {linear(r), linear(g), linear(b), 1};
}

}  // namespace

const char* paintName(Paint paint) {
    // The order must match the enum, since the value is used directly as the index.
    static constexpr std::array<const char*, kPaintCount> kNames = {
        "Skin", "Top", "Trousers", "Boots", "Gear", "Accent", "Eyes"};
    return kNames[static_cast<int>(paint)];
}

ColorScheme friendlyScheme() {
    // Colours follow the order of Paint, so a new slot needs an entry at the same place in both
    // schemes.
    return {"Friendly",
            {srgb(222, 178, 142), srgb(200, 176, 128), srgb(108, 112, 72), srgb(84, 62, 44),
             srgb(94, 104, 58), srgb(160, 128, 84), srgb(36, 32, 30)}};
}

ColorScheme hostileScheme() {
    return {"Hostile",
            {srgb(206, 168, 142), srgb(92, 104, 120), srgb(62, 70, 82), srgb(42, 44, 52),
             srgb(76, 84, 98), srgb(190, 36, 32), srgb(36, 32, 30)}};
}

}  // namespace sortie::humangen
