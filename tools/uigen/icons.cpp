#include "tools/uigen/icons.h"

namespace sortie::uigen {
namespace {

const Vec2 kCentre(64, 64);

// A cross-hair: ring, four ticks and a centre dot.
Shape Aim() {
    return Union({Ring(kCentre, 30, 7), Segment({64, 14}, {64, 42}, 8),
                  Segment({64, 86}, {64, 114}, 8), Segment({14, 64}, {42, 64}, 8),
                  Segment({86, 64}, {114, 64}, 8), Circle(kCentre, 6)});
}

// A clockwise arrow round a circle, its head at the upper right.
Shape Reload() {
    const float r = 36, from = 40, to = 320;
    const Vec2 end = OnCircle(kCentre, r, from);
    // Clockwise tangent and outward normal at the head's end.
    const Vec2 tangent = OnCircle({0, 0}, 1, from - 90);
    const Vec2 normal = OnCircle({0, 0}, 1, from);
    return Union({Arc(kCentre, r, 11, from, to),
                  Grow(Polygon({end + tangent * 20.0f, end + normal * 18.0f - tangent * 4.0f,
                                end - normal * 18.0f - tangent * 4.0f}),
                       1.5f)});
}

// An eye: the outline of a lens of two circle arcs and a pupil.
Shape View() {
    const float halfWidth = 50, halfHeight = 30;
    const float radius = (halfWidth * halfWidth + halfHeight * halfHeight) / (2 * halfHeight);
    const Shape lens = Intersect(Circle({64, 64 + radius - halfHeight}, radius),
                                 Circle({64, 64 - radius + halfHeight}, radius));
    return Union({Outline(lens, 8), Circle(kCentre, 15)});
}

// A cartridge standing on its base: round-nosed head, a seam, the case.
Shape Cartridge(float x, float top, float bottom, float halfWidth) {
    const float seam = top + (bottom - top) * 0.42f;
    const Shape head =
        Union({Circle({x, top + halfWidth}, halfWidth),
               RoundedBox({x - halfWidth, top + halfWidth}, {x + halfWidth, seam}, 0)});
    const Shape body = RoundedBox({x - halfWidth, seam + 3}, {x + halfWidth, bottom}, 2);
    return Union({head, body});
}

// Three cartridges side by side: the fire mode (single, burst, automatic).
Shape AttackMode() {
    return Union(
        {Cartridge(36, 24, 104, 10), Cartridge(64, 24, 104, 10), Cartridge(92, 24, 104, 10)});
}

// An open tray seen from the side.
Shape Tray() {
    return Polyline({{22, 80}, {22, 108}, {106, 108}, {106, 80}}, 10);
}

// A thick arrow from `tail` straight to `tip` (vertical), its head `headWidth` across.
Shape VerticalArrow(float x, float tail, float tip, float headWidth) {
    const float dir = tip > tail ? 1.0f : -1.0f;
    const float headBase = tip - dir * headWidth * 0.55f;
    return Union(
        {Segment({x, tail}, {x, headBase}, 14),
         Grow(Polygon({{x - headWidth / 2, headBase}, {x + headWidth / 2, headBase}, {x, tip}}),
              2)});
}

Shape Drop() {
    return Union({VerticalArrow(64, 14, 94, 50), Tray()});
}

Shape PickUp() {
    return Union({VerticalArrow(64, 96, 16, 50), Tray()});
}

// A pistol pointing left: slide, grip, trigger guard.
Shape Attack() {
    const Shape slide = RoundedBox({14, 34}, {112, 58}, 4);
    const Shape grip = Grow(Polygon({{74, 56}, {104, 56}, {112, 108}, {84, 108}}), 3);
    const Shape guard = Arc({68, 62}, 12, 6, 180, 360);
    const Shape sight = RoundedBox({18, 28}, {26, 36}, 1);
    return Union({slide, grip, guard, sight});
}

// A figure running to the right.
Shape Sprint() {
    return Union({Circle({80, 22}, 11), Segment({74, 38}, {60, 66}, 13),  // torso
                  Polyline({{72, 44}, {90, 58}, {104, 52}}, 9),           // front arm
                  Polyline({{72, 44}, {56, 48}, {44, 38}}, 9),            // back arm
                  Polyline({{60, 66}, {82, 80}, {78, 106}}, 11),          // front leg
                  Polyline({{60, 66}, {46, 86}, {24, 88}}, 11)});         // back leg
}

// A figure crouching above the ground line.
Shape Crouch() {
    return Union({Circle({72, 30}, 11), Segment({68, 45}, {56, 74}, 13),  // torso
                  Polyline({{66, 52}, {84, 66}, {98, 60}}, 9),            // arm
                  Polyline({{56, 74}, {84, 78}, {84, 100}}, 11),          // front leg
                  Polyline({{56, 74}, {46, 96}, {34, 100}}, 11),          // back leg
                  Segment({18, 112}, {110, 112}, 6)});
}

// A figure in the air with its arms raised, above the ground line.
Shape Jump() {
    return Union({Circle({64, 20}, 11), Segment({64, 34}, {64, 64}, 13),  // torso
                  Polyline({{64, 40}, {46, 30}, {38, 14}}, 9),            // arms
                  Polyline({{64, 40}, {82, 30}, {90, 14}}, 9),
                  Polyline({{64, 64}, {48, 76}, {52, 94}}, 11),  // legs
                  Polyline({{64, 64}, {80, 76}, {76, 94}}, 11), Segment({18, 112}, {110, 112}, 6)});
}

Shape Pause() {
    return Union({RoundedBox({36, 26}, {58, 102}, 5), RoundedBox({70, 26}, {92, 102}, 5)});
}

// A wheel of eight segments round a centre dot.
Shape Inventory() {
    std::vector<Shape> gaps;
    for (int i = 0; i < 4; ++i) {
        const float deg = 22.5f + 45.0f * i;
        gaps.push_back(Segment(OnCircle(kCentre, 60, deg), OnCircle(kCentre, 60, deg + 180), 7));
    }
    return Union({Subtract(Ring(kCentre, 40, 18), Union(gaps)), Circle(kCentre, 10)});
}

// A head and shoulders.
Shape Bust(Vec2 head, float headRadius, float shoulderRadius, float base) {
    const Shape shoulders =
        Intersect(Circle({head.x, base + shoulderRadius * 0.15f}, shoulderRadius),
                  RoundedBox({head.x - shoulderRadius, 0}, {head.x + shoulderRadius, base}, 0));
    return Union({Circle(head, headRadius), shoulders});
}

// Two people, one in front of the other.
Shape SwitchCharacter() {
    const Shape front = Bust({50, 48}, 16, 34, 108);
    const Shape back = Bust({84, 36}, 14, 28, 96);
    return Union({front, Subtract(back, Grow(front, 5))});
}

Shape Triangle(Vec2 tip, Vec2 a, Vec2 b) {
    return Grow(Polygon({tip, a, b}), 4);
}

Shape PreviousWeapon() {
    return Union({Triangle({34, 64}, {84, 30}, {84, 98}), RoundedBox({90, 30}, {102, 98}, 3)});
}

Shape NextWeapon() {
    return Union({Triangle({94, 64}, {44, 30}, {44, 98}), RoundedBox({26, 30}, {38, 98}, 3)});
}

// A plus: health.
Shape Health() {
    return Union({RoundedBox({50, 20}, {78, 108}, 6), RoundedBox({20, 50}, {108, 78}, 6)});
}

// An open hand: palm, four fingers and the thumb.
Shape Hand() {
    std::vector<Shape> parts{RoundedBox({38, 58}, {92, 108}, 14)};
    const float tops[] = {34, 24, 26, 36};
    for (int i = 0; i < 4; ++i) {
        const float x = 44 + 14 * i;
        parts.push_back(Segment({x, tops[i]}, {x, 70}, 12));
    }
    parts.push_back(Segment({40, 90}, {20, 62}, 13));
    return Union(std::move(parts));
}

Shape ChevronUp() {
    return Polyline({{28, 84}, {64, 46}, {100, 84}}, 16);
}

Shape ChevronDown() {
    return Polyline({{28, 44}, {64, 82}, {100, 44}}, 16);
}

}  // namespace

std::vector<Icon> Icons() {
    return {{"aim", Aim()},
            {"reload", Reload()},
            {"view", View()},
            {"attack_mode", AttackMode()},
            {"drop", Drop()},
            {"attack", Attack()},
            {"sprint", Sprint()},
            {"crouch", Crouch()},
            {"jump", Jump()},
            {"pause", Pause()},
            {"inventory", Inventory()},
            {"pickup", PickUp()},
            {"switch_character", SwitchCharacter()},
            {"previous_weapon", PreviousWeapon()},
            {"next_weapon", NextWeapon()},
            {"health", Health()},
            {"hand", Hand()},
            {"chevron_up", ChevronUp()},
            {"chevron_down", ChevronDown()}};
}

}  // namespace sortie::uigen
