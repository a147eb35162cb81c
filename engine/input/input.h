#pragma once
// Input: what gameplay code asks of the input, for the current world (World::Current).
// Every call reads that world's InputSystem (created on first use); with no current world,
// keys read as up, axes as 0 and there are no touches.
#include <string_view>

#include "engine/input/input_system.h"

namespace sortie {

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By code or key name ("Space", "left shift"); an unknown name warns once and reads false.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle, up to 6
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetButton(std::string_view name);  // named buttons of the axis table
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();
    static std::string inputString();  // text typed this frame ("\b" backspace, "\n" return)

    static Vec3 mousePosition();     // pixels, origin bottom-left, z 0
    static Vec2 mouseScrollDelta();  // wheel ticks this frame
    static bool mousePresent() { return true; }

    static int touchCount();
    static Touch GetTouch(int index);
    static bool touchSupported();
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);
    // The left mouse button and the mouse position play one finger (touch controls on a desktop).
    static bool simulateTouchWithMouse();
    static void SetSimulateTouchWithMouse(bool on);

    // The current world's input system, or null without a current world.
    static InputSystem* system();
};

}  // namespace sortie
