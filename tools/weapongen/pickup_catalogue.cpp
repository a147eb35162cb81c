#include "tools/weapongen/pickup_catalogue.h"

#include <string>

namespace sortie::weapongen {
namespace {

using P = WeaponPaint;
using glm::vec3;

// A case with a lid seam, a handle and a cross on its top and both long sides.
WeaponModel healthCase() {
    SolidBuilder s;
    const vec3 size{0.5f, 0.22f, 0.34f};
    s.box({0, size.y / 2, 0}, size, P::Sand)
        .box({0, size.y * 0.62f, 0}, {size.x + 0.01f, 0.012f, size.z + 0.01f}, P::Metal)
        .box({0, size.y + 0.025f, 0}, {0.16f, 0.02f, 0.03f}, P::DarkMetal);
    const float arm = 0.16f, bar = 0.05f;
    s.box({0, size.y + 0.003f, 0}, {arm, 0.006f, bar}, P::Warning)
        .box({0, size.y + 0.003f, 0}, {bar, 0.006f, arm}, P::Warning);
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * (size.z / 2 + 0.003f);
        s.box({0, size.y / 2, z}, {arm, bar, 0.006f}, P::Warning)
            .box({0, size.y / 2, z}, {bar, arm * 0.8f, 0.006f}, P::Warning);
    }
    return {"Health Case", "pickup_health", {{kBody, vec3(0), s.mesh()}}, {}};
}

// What one ammunition type's box looks like: its size and paint, and the rounds (or cans)
// standing in a row on its open top.
struct AmmoLook {
    const char* type;  // the weapons' AmmoType
    const char* file;
    vec3 size;
    WeaponPaint paint;
    float roundRadius, roundLength;  // metres
    int rounds;
    WeaponPaint roundPaint;
};

WeaponModel ammoBox(const AmmoLook& look) {
    SolidBuilder s;
    s.box({0, look.size.y / 2, 0}, look.size, look.paint)
        .box({0, look.size.y + 0.006f, 0}, {look.size.x * 0.9f, 0.012f, 0.025f}, P::DarkMetal);
    const float span = look.size.x * 0.8f;
    for (int i = 0; i < look.rounds; ++i) {
        const float x = look.rounds == 1 ? 0 : -span / 2 + span * float(i) / float(look.rounds - 1);
        const vec3 base{x, look.size.y, look.size.z * 0.25f};
        s.cylinder(base, Axis::Y, look.roundLength * 0.75f, look.roundRadius, 6, look.roundPaint)
            .prism(base + vec3(0, look.roundLength * 0.75f, 0), Axis::Y, look.roundLength * 0.25f,
                   look.roundRadius, look.roundRadius * 0.35f, 6, look.roundPaint);
    }
    return {std::string("Ammo ") + look.type, look.file, {{kBody, vec3(0), s.mesh()}}, {}};
}

// A gold coin standing on its edge, face along Z: a thick disc with a raised centre on both
// faces and a small square boss in the middle, so the spin reads even from far off. Game-sized
// (0.56 m across) so that it reads as a coin at play distance.
WeaponModel coin() {
    SolidBuilder s;
    const float radius = kCoinRadius, thickness = 0.06f, rim = 0.012f;
    s.cylinder({0, radius, -thickness / 2}, Axis::Z, thickness, radius, 24, P::Gold)
        .cylinder({0, radius, -thickness / 2 - rim}, Axis::Z, thickness + 2 * rim, radius * 0.35f, 12,
                  P::Gold)
        .box({0, radius, 0}, {radius * 0.3f, radius * 0.3f, thickness + 4 * rim}, P::Brass);
    return {"Coin", "pickup_coin", {{kBody, vec3(0), s.mesh()}}, {}};
}

}  // namespace

std::vector<WeaponModel> buildPickUpModels() {
    static const AmmoLook kAmmo[] = {
        {"rifle", "pickup_ammo_rifle", {0.32f, 0.18f, 0.16f}, P::Olive, 0.006f, 0.05f, 5, P::Brass},
        {"pistol", "pickup_ammo_pistol", {0.2f, 0.1f, 0.12f}, P::Polymer, 0.006f, 0.025f, 4, P::Brass},
        {"shotgun", "pickup_ammo_shotgun", {0.26f, 0.12f, 0.14f}, P::Wood, 0.011f, 0.065f, 4, P::Warning},
        {"minigun", "pickup_ammo_minigun", {0.42f, 0.24f, 0.22f}, P::Olive, 0.006f, 0.05f, 8, P::Brass},
        {"rocket", "pickup_ammo_rocket", {0.7f, 0.14f, 0.24f}, P::Olive, 0.04f, 0.16f, 2, P::Metal},
        {"grenade launcher", "pickup_ammo_grenade_launcher", {0.3f, 0.14f, 0.18f}, P::Olive, 0.02f,
         0.05f, 3, P::Warning},
        {"fuel", "pickup_ammo_fuel", {0.3f, 0.36f, 0.14f}, P::Warning, 0.02f, 0.05f, 1, P::DarkMetal},
    };
    std::vector<WeaponModel> models{healthCase(), coin()};
    for (const AmmoLook& look : kAmmo) models.push_back(ammoBox(look));
    return models;
}

}  // namespace sortie::weapongen
