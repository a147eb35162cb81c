/*
 * Composes each weapon's silhouette from overlapping or touching parts in the square the icons
 * use, and returns them as named shapes for the caller to paint. Union merges overlaps, so parts
 * may cross freely and only their common outline shows; a gap inside a part needs Subtract,
 * Outline or Ring. Coordinates are absolute, so moving a weapon means shifting all its parts.
 */
#include "tools/uigen/weapon_images.h"

namespace sortie::uigen {
namespace {

Shape Box(float x0, float y0, float x1, float y1, float r = 2) {
    return RoundedBox({x0, y0}, {x1, y1}, r);
}

// The bottom edge sits 6 pixels left of the top, so with the muzzle to the right the grip slants
// back; it stays 10 wide.
Shape Grip(float x, float top, float bottom) {
    return Polygon({{x, top}, {x + 10, top}, {x + 4, bottom}, {x - 6, bottom}});
}

Shape AssaultRifle() {
    return Union({Polygon({{6, 50}, {34, 52}, {34, 64}, {8, 70}}), Box(34, 48, 82, 62),
                  Box(82, 52, 122, 56, 1), Box(50, 42, 70, 48), Grip(40, 62, 82),
                  Polygon({{58, 62}, {68, 62}, {72, 88}, {62, 90}})});
}

Shape PumpShotgun() {
    return Union({Polygon({{4, 54}, {34, 52}, {34, 64}, {6, 72}}), Box(34, 50, 62, 62),
                  Box(62, 50, 124, 55, 1), Box(62, 57, 110, 61, 1), Box(80, 55, 100, 65),
                  Grip(38, 62, 80)});
}

// Outline hollows the trigger guard: a 16 by 14 box with a 3-pixel band leaves an opening of 10 by
// 8.
Shape Pistol() {
    return Union({Box(30, 44, 98, 58), Box(34, 58, 90, 64), Grip(40, 62, 96),
                  Outline(Box(50, 62, 66, 76, 5), 3)});
}

Shape Minigun() {
    std::vector<Shape> parts = {Box(16, 44, 58, 76, 4), Box(24, 34, 54, 38), Box(26, 34, 30, 44),
                                Box(48, 34, 52, 44), Grip(20, 76, 96), Box(58, 48, 64, 72)};
    // Barrels 4 tall and 7 apart leave 3-pixel gaps: 49 to 53, 56 to 60, 63 to 67. The band added
    // next bridges them near the muzzle.
    for (float y : {51.f, 58.f, 65.f}) parts.push_back(Box(64, y - 2, 124, y + 2, 1));
    parts.push_back(Box(96, 46, 100, 70));
    return Union(parts);
}

Shape RocketLauncher() {
    return Union({Box(6, 50, 110, 66, 3), Polygon({{110, 52}, {124, 58}, {110, 64}}),
                  Box(2, 48, 10, 68), Grip(40, 66, 86), Grip(70, 66, 82), Box(50, 40, 64, 50)});
}

Shape GrenadeLauncher() {
    return Union({Polygon({{8, 52}, {36, 54}, {36, 64}, {10, 72}}), Box(36, 50, 62, 64),
                  Box(62, 46, 112, 62, 3), Box(70, 62, 100, 68), Grip(40, 64, 84)});
}

Shape HandGrenade() {
    return Union({Circle({64, 74}, 28), Box(56, 38, 72, 48), Polygon({{72, 40}, {80, 42}, {88, 78}, {82, 80}}),
                  Ring({48, 38}, 8, 3)});
}

// The cut runs from x 40 to 90, wider than the body's 46 to 82, so it splits the body fully. The
// lever joins afterwards and stays whole across the slot.
Shape FlashGrenade() {
    return Union({Subtract(Box(46, 46, 82, 104, 4), Box(40, 70, 90, 76, 0)), Box(56, 36, 72, 46),
                  Polygon({{72, 38}, {80, 40}, {86, 78}, {80, 80}}), Ring({48, 34}, 8, 3)});
}

Shape Flamethrower() {
    return Union({Polygon({{6, 50}, {30, 52}, {30, 62}, {8, 68}}), Box(30, 48, 70, 60),
                  Box(70, 52, 112, 56, 1), Polygon({{112, 50}, {124, 48}, {124, 60}, {112, 58}}),
                  Grip(36, 60, 80), Box(54, 64, 96, 80, 7), Box(86, 56, 92, 64)});
}

Shape CombatKnife() {
    return Union({Box(12, 58, 54, 70, 4), Box(54, 50, 60, 78, 1),
                  Polygon({{60, 56}, {108, 56}, {124, 62}, {110, 68}, {60, 70}})});
}

}  // namespace

std::vector<Icon> WeaponImages() {
    return {{"assault_rifle", AssaultRifle()}, {"pump_shotgun", PumpShotgun()},
            {"pistol", Pistol()},              {"minigun", Minigun()},
            {"rocket_launcher", RocketLauncher()}, {"grenade_launcher", GrenadeLauncher()},
            {"hand_grenade", HandGrenade()},   {"flash_grenade", FlashGrenade()},
            {"flamethrower", Flamethrower()},  {"combat_knife", CombatKnife()}};
}

// Each bar is 20 across and 104 long, from 12 to 116, which keeps the icons' 12-pixel margin.
std::vector<Icon> CrosshairParts() {
    return {{"crosshair_dot", Circle({64, 64}, 14)},
            {"crosshair_bar_vertical", Box(54, 12, 74, 116, 6)},
            {"crosshair_bar_horizontal", Box(12, 54, 116, 74, 6)}};
}

}  // namespace sortie::uigen
