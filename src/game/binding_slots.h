#pragma once
// Which binding slot of the game's settings serves which action. The keyboard slot and the
// status slot share numbers; gamepad slots number on their own from 12 (the gamepad moves
// with axes). -1: the action has no binding of that kind, or no status gates it.
namespace sortie::game {

struct ActionSlots {
    int keyboard = -1;  // index into KeyBoardCodes, 0..19
    int gamepad = -1;   // index into GamepadCodes and AxisButtonValues, 0..17
    int status = -1;    // index into ButtonsActivityStatuses, 0..19
};

namespace Actions {
inline constexpr ActionSlots Sprint{0, 0, 0};
inline constexpr ActionSlots Crouch{1, 1, 1};
inline constexpr ActionSlots Jump{2, 2, 2};
inline constexpr ActionSlots Attack{3, 3, 3};
inline constexpr ActionSlots Reload{4, 4, 4};
inline constexpr ActionSlots Aim{5, 5, 5};
inline constexpr ActionSlots InventoryWheel{7, 7, 7};
inline constexpr ActionSlots PickUp{8, 8, -1};
inline constexpr ActionSlots DropWeapon{9, 9, 9};
inline constexpr ActionSlots Pause{10, 10, 10};
inline constexpr ActionSlots ChangeView{11, 11, 11};
inline constexpr ActionSlots MoveForward{12, -1, -1};
inline constexpr ActionSlots MoveBackward{13, -1, -1};
inline constexpr ActionSlots MoveRight{14, -1, -1};
inline constexpr ActionSlots MoveLeft{15, -1, -1};
inline constexpr ActionSlots UseHealthKit{-1, 12, -1};
inline constexpr ActionSlots UseAmmoKit{-1, 13, -1};
inline constexpr ActionSlots NextWeapon{16, 14, 16};
inline constexpr ActionSlots PreviousWeapon{17, 15, 16};  // shares the next weapon's status
inline constexpr ActionSlots SwitchCharacter{18, 16, 18};
inline constexpr ActionSlots ChangeAttackMode{19, 17, 19};
}  // namespace Actions

// Gamepad axis slots (GamepadAxes and invertAxes).
namespace AxisSlots {
inline constexpr int MoveRight = 0;    // movement right (+) / left
inline constexpr int MoveForward = 1;  // movement forward (+) / back
inline constexpr int CameraYaw = 2;
inline constexpr int CameraPitch = 3;
inline constexpr int SwitchInSlot = 4;  // weapon within the current slot, full deflection
}  // namespace AxisSlots

}  // namespace sortie::game
