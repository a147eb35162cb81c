#pragma once
// The weapons' enumerations. Values are explicit: weapon files store them as integers.
namespace sortie::WeaponsHelper {

// How heavy a weapon is to carry: the speed divider on taking it (1, 1.1, 1.2), the
// first-person sway limit (3, 4, 5 degrees) and the wall transition's hand speed.
enum class WeaponWeight { Light = 0, Medium = 1, Heavy = 2 };

// The kind of one attack mode; it selects the attack routine.
enum class TypeOfAttack {
    Bullets = 0,
    Rockets = 1,
    GrenadeLauncher = 2,
    Flame = 3,
    Melee = 4,
    Grenade = 5,
    Minigun = 6,
};
inline constexpr int kAttackTypeCount = 7;

// Which crosshair parts show: middle only; middle, left and right; all five.
enum class CrosshairType { OnePart = 0, TwoParts = 1, FourParts = 2 };

// The local axis a minigun barrel spins about.
enum class RotationAxes { X = 0, Y = 1, Z = 2 };

}  // namespace sortie::WeaponsHelper
