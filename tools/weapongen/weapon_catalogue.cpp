#include "tools/weapongen/weapon_catalogue.h"

#include <cmath>

namespace sortie::weapongen {
namespace {

using P = WeaponPaint;
using glm::vec3;

// The wall-check probe: half extents 0.1 m around the muzzle of a gun, 0.2 m for thrown and
// melee weapons.
constexpr float kGunProbe = 0.2f;
constexpr float kWideProbe = 0.4f;

MeshPart part(const char* name, vec3 position, const SolidBuilder& solids) {
    return {name, position, solids.mesh()};
}

// The markers every held weapon has.
std::vector<Marker> handMarkers(vec3 muzzle, vec3 shellPort, vec3 leftSupport, float probe) {
    return {{kMuzzle, muzzle, vec3(1)},
            {kShellPort, shellPort, vec3(1)},
            {kRightGrip, vec3(0), vec3(1)},
            {kLeftSupport, leftSupport, vec3(1)},
            {kWallCheckBox, muzzle, vec3(probe)}};
}

// About 0.9 m from the butt to the muzzle; the magazine is a part of its own so a reload
// can hide, drop and renew it.
WeaponModel assaultRifle() {
    SolidBuilder body;
    body.box({0, 0.065f, 0.08f}, {0.05f, 0.085f, 0.34f}, P::DarkMetal)          // receiver
        .box({0, 0.06f, 0.34f}, {0.056f, 0.062f, 0.2f}, P::Olive)              // handguard
        .cylinder({0, 0.07f, 0.44f}, Axis::Z, 0.15f, 0.011f, 8, P::Metal)       // barrel
        .cylinder({0, 0.07f, 0.565f}, Axis::Z, 0.025f, 0.016f, 8, P::DarkMetal) // flash hider
        .box({0, 0.12f, 0.02f}, {0.02f, 0.03f, 0.14f}, P::DarkMetal)            // carry rail
        .box({0, 0.115f, 0.4f}, {0.008f, 0.04f, 0.01f}, P::DarkMetal)           // front sight
        .box({0, -0.03f, -0.005f}, {0.034f, 0.11f, 0.042f}, P::Polymer)         // pistol grip
        .box({0, 0.035f, 0.04f}, {0.012f, 0.01f, 0.07f}, P::DarkMetal)          // trigger guard
        .box({0, 0.06f, -0.2f}, {0.042f, 0.1f, 0.25f}, P::Olive)                // stock
        .box({0, 0.05f, -0.33f}, {0.045f, 0.12f, 0.02f}, P::Polymer);           // butt plate
    SolidBuilder magazine;
    magazine.box({0, -0.07f, 0.01f}, {0.03f, 0.15f, 0.06f}, P::Polymer);
    WeaponModel m{"Assault Rifle", "assault_rifle", {}, {}};
    m.parts = {part(kBody, vec3(0), body), part(kMagazine, {0, 0.025f, 0.13f}, magazine)};
    m.markers = handMarkers({0, 0.07f, 0.59f}, {0.03f, 0.08f, 0.1f}, {0, 0.025f, 0.34f}, kGunProbe);
    return m;
}

// A pump-action gun about 1 m long: wooden stock and fore-end, a tube under the barrel; the
// magazine part is the shell pushed into the loading port.
WeaponModel pumpShotgun() {
    SolidBuilder body;
    body.box({0, 0.06f, 0.06f}, {0.048f, 0.075f, 0.24f}, P::DarkMetal)          // receiver
        .cylinder({0, 0.08f, 0.18f}, Axis::Z, 0.5f, 0.014f, 8, P::Metal)        // barrel
        .cylinder({0, 0.05f, 0.18f}, Axis::Z, 0.4f, 0.012f, 8, P::DarkMetal)    // tube
        .box({0, 0.048f, 0.36f}, {0.05f, 0.045f, 0.16f}, P::Wood)              // pump
        .box({0, -0.025f, -0.01f}, {0.034f, 0.1f, 0.045f}, P::Wood)             // grip
        .box({0, 0.04f, -0.21f}, {0.042f, 0.11f, 0.3f}, P::Wood)                // stock
        .box({0, 0.1f, 0.66f}, {0.006f, 0.012f, 0.008f}, P::Brass);             // bead sight
    SolidBuilder shell;
    shell.cylinder({0, 0, -0.03f}, Axis::Z, 0.06f, 0.01f, 8, P::Warning)
        .cylinder({0, 0, -0.035f}, Axis::Z, 0.01f, 0.0105f, 8, P::Brass);
    WeaponModel m{"Pump Shotgun", "pump_shotgun", {}, {}};
    m.parts = {part(kBody, vec3(0), body), part(kMagazine, {0, 0.03f, 0.08f}, shell)};
    m.markers = handMarkers({0, 0.08f, 0.685f}, {0.03f, 0.075f, 0.08f}, {0, 0.03f, 0.36f}, kGunProbe);
    return m;
}

// One-handed, about 0.2 m long; the magazine sits in the grip.
WeaponModel pistol() {
    SolidBuilder body;
    body.box({0, 0.055f, 0.05f}, {0.03f, 0.032f, 0.19f}, P::DarkMetal)         // slide
        .box({0, 0.03f, 0.06f}, {0.028f, 0.02f, 0.14f}, P::Polymer)            // frame
        .box({0, -0.02f, -0.005f}, {0.029f, 0.1f, 0.042f}, P::Polymer)         // grip
        .box({0, 0.012f, 0.04f}, {0.01f, 0.008f, 0.05f}, P::Polymer)           // trigger guard
        .box({0, 0.075f, 0.13f}, {0.005f, 0.008f, 0.006f}, P::DarkMetal);      // sight
    SolidBuilder magazine;
    magazine.box({0, -0.02f, 0}, {0.024f, 0.06f, 0.032f}, P::Metal)
        .box({0, -0.052f, 0}, {0.03f, 0.008f, 0.044f}, P::Polymer);             // base plate
    WeaponModel m{"Pistol", "pistol", {}, {}};
    m.parts = {part(kBody, vec3(0), body), part(kMagazine, {0, -0.02f, -0.005f}, magazine)};
    // One hand: the left hand's spot cups the grip from below and to the left.
    m.markers = handMarkers({0, 0.055f, 0.147f}, {0.02f, 0.07f, 0.05f}, {-0.025f, -0.04f, 0},
                            kGunProbe);
    return m;
}

// A heavy six-barrel gun about 1 m long; the barrel cluster is a part of its own that spins
// about its local Z, and the ammunition box is the magazine.
WeaponModel minigun() {
    SolidBuilder body;
    body.box({0, 0.04f, 0.08f}, {0.13f, 0.13f, 0.3f}, P::DarkMetal)             // housing
        .cylinder({0, 0.04f, 0.23f}, Axis::Z, 0.06f, 0.07f, 10, P::Metal)       // motor ring
        .box({0, 0.16f, 0.06f}, {0.03f, 0.03f, 0.22f}, P::Polymer)             // carry handle
        .box({0, 0.13f, -0.03f}, {0.03f, 0.07f, 0.03f}, P::Polymer)            // handle post
        .box({0, 0.13f, 0.15f}, {0.03f, 0.07f, 0.03f}, P::Polymer)             // handle post
        .box({0, -0.045f, 0}, {0.04f, 0.1f, 0.05f}, P::Polymer)                // rear grip
        .box({0, 0.04f, -0.1f}, {0.1f, 0.1f, 0.06f}, P::Metal);                 // back plate
    SolidBuilder barrel;
    constexpr int kBarrels = 6;
    for (int i = 0; i < kBarrels; ++i) {
        const float a = float(i) * 2.f * float(M_PI) / kBarrels;
        barrel.cylinder({0.035f * std::cos(a), 0.035f * std::sin(a), 0}, Axis::Z, 0.55f, 0.011f,
                        6, P::Metal);
    }
    barrel.cylinder({0, 0, 0.46f}, Axis::Z, 0.03f, 0.05f, 10, P::DarkMetal)     // clamp
        .cylinder({0, 0, 0.1f}, Axis::Z, 0.03f, 0.05f, 10, P::DarkMetal);      // clamp
    SolidBuilder ammoBox;
    ammoBox.box({0, 0, 0}, {0.1f, 0.14f, 0.2f}, P::Olive)
        .box({0, 0.075f, 0}, {0.06f, 0.01f, 0.03f}, P::Metal);                 // lid clasp
    WeaponModel m{"Minigun", "minigun", {}, {}};
    m.parts = {part(kBody, vec3(0), body), part(kBarrel, {0, 0.04f, 0.26f}, barrel),
               part(kMagazine, {-0.12f, 0.0f, 0.08f}, ammoBox)};
    m.markers = handMarkers({0, 0.04f, 0.82f}, {0.07f, 0.02f, 0.12f}, {0, 0.17f, 0.06f}, kGunProbe);
    return m;
}

// A shoulder tube about 1.1 m long; the rocket in its mouth is the magazine (and the
// template the launcher fires).
WeaponModel rocketLauncher() {
    SolidBuilder body;
    body.cylinder({0, 0.1f, -0.45f}, Axis::Z, 1.05f, 0.045f, 10, P::Olive)      // tube
        .cylinder({0, 0.1f, -0.5f}, Axis::Z, 0.06f, 0.055f, 10, P::DarkMetal)  // rear bell
        .cylinder({0, 0.1f, 0.55f}, Axis::Z, 0.05f, 0.05f, 10, P::DarkMetal)   // front ring
        .box({0, -0.01f, 0}, {0.034f, 0.1f, 0.045f}, P::Polymer)              // grip
        .box({0, -0.0f, 0.25f}, {0.03f, 0.09f, 0.04f}, P::Polymer)            // fore grip
        .box({-0.06f, 0.13f, 0.1f}, {0.035f, 0.05f, 0.09f}, P::DarkMetal)      // sight
        .box({0, 0.04f, 0.05f}, {0.04f, 0.03f, 0.2f}, P::DarkMetal);           // trigger housing
    SolidBuilder rocket;
    rocket.cylinder({0, 0, -0.1f}, Axis::Z, 0.1f, 0.032f, 10, P::Olive)
        .prism({0, 0, 0}, Axis::Z, 0.14f, 0.032f, 0.0f, 10, P::Warning);       // warhead
    WeaponModel m{"Rocket Launcher", "rocket_launcher", {}, {}};
    m.parts = {part(kBody, vec3(0), body), part(kMagazine, {0, 0.1f, 0.6f}, rocket)};
    m.markers = handMarkers({0, 0.1f, 0.76f}, {0, 0.1f, -0.5f}, {0, 0.0f, 0.25f}, kGunProbe);
    return m;
}

// A break-open gun about 0.7 m long with a wide barrel; the round at the breech is the
// magazine and the template it fires.
WeaponModel grenadeLauncher() {
    SolidBuilder body;
    body.box({0, 0.05f, 0.04f}, {0.05f, 0.08f, 0.16f}, P::DarkMetal)            // frame
        .cylinder({0, 0.065f, 0.12f}, Axis::Z, 0.33f, 0.026f, 10, P::Metal)     // barrel
        .box({0, 0.03f, 0.26f}, {0.05f, 0.04f, 0.14f}, P::Sand)                // fore-end
        .box({0, -0.025f, -0.005f}, {0.034f, 0.1f, 0.045f}, P::Polymer)        // grip
        .box({0, 0.04f, -0.17f}, {0.04f, 0.09f, 0.22f}, P::Sand)               // stock
        .box({0, 0.11f, 0.3f}, {0.01f, 0.03f, 0.01f}, P::DarkMetal);           // leaf sight
    SolidBuilder round;
    round.cylinder({0, 0, -0.025f}, Axis::Z, 0.04f, 0.02f, 10, P::Brass)
        .prism({0, 0, 0.015f}, Axis::Z, 0.025f, 0.02f, 0.008f, 10, P::Olive);
    WeaponModel m{"Grenade Launcher", "grenade_launcher", {}, {}};
    m.parts = {part(kBody, vec3(0), body), part(kMagazine, {0, 0.065f, 0.1f}, round)};
    m.markers = handMarkers({0, 0.065f, 0.46f}, {0.03f, 0.065f, 0.1f}, {0, 0.01f, 0.26f}, kGunProbe);
    return m;
}

// Fist-sized, about 0.1 m tall: a ribbed body, a fuse head and a lever.
WeaponModel handGrenade() {
    SolidBuilder body;
    body.prism({0, -0.045f, 0}, Axis::Y, 0.02f, 0.018f, 0.032f, 8, P::Olive)
        .cylinder({0, -0.025f, 0}, Axis::Y, 0.05f, 0.032f, 8, P::Olive)
        .prism({0, 0.025f, 0}, Axis::Y, 0.015f, 0.032f, 0.016f, 8, P::Olive)
        .cylinder({0, 0.04f, 0}, Axis::Y, 0.02f, 0.011f, 6, P::Metal)          // fuse
        .box({0.012f, 0.035f, 0}, {0.008f, 0.05f, 0.012f}, P::Metal)           // lever
        .box({-0.018f, 0.055f, 0}, {0.02f, 0.02f, 0.003f}, P::Brass);          // pin ring
    WeaponModel m{"Hand Grenade", "hand_grenade", {part(kBody, vec3(0), body)}, {}};
    m.markers = handMarkers({0, 0.06f, 0}, {0, 0.06f, 0}, {0, 0, 0}, kWideProbe);
    return m;
}

// A can about 0.12 m tall, lighter than the frag grenade, with a band to tell it apart.
WeaponModel flashGrenade() {
    SolidBuilder body;
    body.cylinder({0, -0.05f, 0}, Axis::Y, 0.09f, 0.022f, 10, P::Metal)
        .cylinder({0, 0.0f, 0}, Axis::Y, 0.016f, 0.0225f, 10, P::Sand)         // band
        .cylinder({0, 0.04f, 0}, Axis::Y, 0.02f, 0.012f, 6, P::DarkMetal)      // fuse
        .box({0.012f, 0.035f, 0}, {0.008f, 0.05f, 0.012f}, P::DarkMetal)       // lever
        .box({-0.016f, 0.055f, 0}, {0.02f, 0.02f, 0.003f}, P::Brass);          // pin ring
    WeaponModel m{"Flash Grenade", "flash_grenade", {part(kBody, vec3(0), body)}, {}};
    m.markers = handMarkers({0, 0.06f, 0}, {0, 0.06f, 0}, {0, 0, 0}, kWideProbe);
    return m;
}

// About 0.9 m: a nozzle tube over a fuel tank (the magazine) with a pilot light.
WeaponModel flamethrower() {
    SolidBuilder body;
    body.box({0, 0.05f, 0.1f}, {0.06f, 0.07f, 0.3f}, P::DarkMetal)              // body
        .cylinder({0, 0.07f, 0.25f}, Axis::Z, 0.38f, 0.02f, 8, P::Metal)        // wand
        .prism({0, 0.07f, 0.6f}, Axis::Z, 0.05f, 0.02f, 0.03f, 8, P::DarkMetal) // nozzle
        .box({0, 0.04f, 0.45f}, {0.02f, 0.05f, 0.03f}, P::Brass)               // pilot valve
        .box({0, -0.03f, 0}, {0.034f, 0.11f, 0.045f}, P::Polymer)              // grip
        .box({0, 0.005f, 0.35f}, {0.03f, 0.09f, 0.04f}, P::Polymer)            // fore grip
        .box({0, 0.05f, -0.16f}, {0.04f, 0.09f, 0.22f}, P::DarkMetal);         // stock
    SolidBuilder tank;
    tank.cylinder({0, 0, -0.11f}, Axis::Z, 0.22f, 0.045f, 10, P::Warning)
        .cylinder({0, 0, 0.11f}, Axis::Z, 0.02f, 0.015f, 6, P::Brass);         // valve
    WeaponModel m{"Flamethrower", "flamethrower", {}, {}};
    m.parts = {part(kBody, vec3(0), body), part(kMagazine, {0, -0.03f, 0.2f}, tank)};
    m.markers = handMarkers({0, 0.07f, 0.66f}, {0, 0.07f, 0.66f}, {0, 0.01f, 0.35f}, kGunProbe);
    return m;
}

// A fixed blade about 0.3 m long; the muzzle marker sits at the middle of the blade, where
// strikes are traced from.
WeaponModel combatKnife() {
    SolidBuilder body;
    body.box({0, 0, -0.01f}, {0.024f, 0.03f, 0.11f}, P::Polymer)                // handle
        .box({0, 0, -0.07f}, {0.028f, 0.034f, 0.012f}, P::DarkMetal)           // pommel
        .box({0, 0, 0.05f}, {0.03f, 0.05f, 0.01f}, P::DarkMetal)               // guard
        .box({0, 0.002f, 0.125f}, {0.005f, 0.03f, 0.14f}, P::Blade)            // blade
        .prism({0, 0.002f, 0.195f}, Axis::Z, 0.04f, 0.015f, 0.0f, 4, P::Blade); // point
    WeaponModel m{"Combat Knife", "combat_knife", {part(kBody, vec3(0), body)}, {}};
    m.markers = handMarkers({0, 0.002f, 0.14f}, {0, 0, 0.14f}, {0, 0, 0}, kWideProbe);
    return m;
}

// The flying rocket: body, warhead and four fins, about 0.45 m; its tail is at the origin's
// back so a smoke trail trails from behind it.
WeaponModel rocket() {
    SolidBuilder body;
    body.cylinder({0, 0, -0.25f}, Axis::Z, 0.28f, 0.032f, 10, P::Olive)
        .prism({0, 0, 0.03f}, Axis::Z, 0.14f, 0.032f, 0.0f, 10, P::Warning)
        .box({0, 0, -0.22f}, {0.14f, 0.006f, 0.06f}, P::DarkMetal)
        .box({0, 0, -0.22f}, {0.006f, 0.14f, 0.06f}, P::DarkMetal);
    WeaponModel m{"Rocket", "rocket", {part(kBody, vec3(0), body)}, {}};
    m.markers = {{"Tail", {0, 0, -0.26f}, vec3(1)}};
    return m;
}

WeaponModel launcherGrenade() {
    SolidBuilder body;
    body.cylinder({0, 0, -0.025f}, Axis::Z, 0.04f, 0.02f, 10, P::Olive)
        .prism({0, 0, 0.015f}, Axis::Z, 0.025f, 0.02f, 0.008f, 10, P::Olive)
        .cylinder({0, 0, -0.03f}, Axis::Z, 0.008f, 0.021f, 10, P::Brass);
    return {"Launcher Grenade", "launcher_grenade", {part(kBody, vec3(0), body)}, {}};
}

// A spent rifle case, 25 mm long.
WeaponModel casing() {
    SolidBuilder body;
    body.cylinder({0, 0, -0.0125f}, Axis::Z, 0.02f, 0.0055f, 6, P::Brass)
        .prism({0, 0, 0.0075f}, Axis::Z, 0.005f, 0.0055f, 0.0035f, 6, P::Brass);
    return {"Casing", "casing", {part(kBody, vec3(0), body)}, {}};
}

// A telescopic sight about 0.27 m long that sits on a rifle's carry rail (origin at the foot
// of its mounts). Its lens faces the eye from the back of the tube, a part of its own that
// shows the scope's picture.
WeaponModel rifleScope() {
    SolidBuilder body;
    body.cylinder({0, 0.045f, -0.1f}, Axis::Z, 0.2f, 0.016f, 10, P::DarkMetal)     // tube
        .prism({0, 0.045f, 0.1f}, Axis::Z, 0.04f, 0.016f, 0.024f, 10, P::DarkMetal) // bell
        .cylinder({0, 0.045f, -0.13f}, Axis::Z, 0.03f, 0.02f, 10, P::Polymer)       // eyepiece
        .box({0, 0.014f, -0.05f}, {0.024f, 0.028f, 0.016f}, P::Metal)               // mount
        .box({0, 0.014f, 0.05f}, {0.024f, 0.028f, 0.016f}, P::Metal)                // mount
        .cylinder({0, 0.064f, 0.0f}, Axis::Y, 0.012f, 0.007f, 8, P::Metal);          // turret
    SolidBuilder glass;
    glass.lens({0, 0, 0}, 0.017f, 16, P::Glass);
    WeaponModel m{"Rifle Scope", "rifle_scope", {}, {}};
    m.parts = {part(kBody, vec3(0), body), part(kScopeScreen, {0, 0.045f, -0.131f}, glass)};
    return m;
}

}  // namespace

std::vector<WeaponModel> buildWeaponModels() {
    return {assaultRifle(),    pumpShotgun(), pistol(),       minigun(), rocketLauncher(),
            grenadeLauncher(), handGrenade(), flashGrenade(), flamethrower(), combatKnife(),
            rocket(),          launcherGrenade(), casing(),        rifleScope()};
}

}  // namespace sortie::weapongen
