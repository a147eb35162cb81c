#pragma once
// The UI sample screen: a menu with buttons, a drop-down, an input field and a filled bar on
// an overlay canvas, and a world-space health bar above a cube. Used by tools/uisample and by
// the UI screenshot test.
#include "engine/core/world.h"
#include "engine/ui/default_controls.h"

namespace sortie::ui {

struct UiSample {
    Canvas* menu = nullptr;
    Button* play = nullptr;
    Button* options = nullptr;
    Button* quit = nullptr;
    Dropdown* region = nullptr;
    InputField* nickname = nullptr;
    Toggle* invert = nullptr;
    Image* energyFill = nullptr;     // the filled bar of the menu
    Text* status = nullptr;          // says what was last clicked or typed
    GameObject* cube = nullptr;      // the object the world-space bar floats above
    Canvas* healthCanvas = nullptr;  // world space
    Image* healthFill = nullptr;
    // The camera the sample is seen through (also set as the UI system's world camera).
    Vec3 cameraPosition{0, 1.6f, -4.0f};
    Quat cameraRotation{1, 0, 0, 0};
    float cameraFov = 60;
};

// Builds the sample in `world` for a screen of `screen` pixels. The cube is a plain object
// with no renderer: the caller adds one when it draws 3D.
UiSample BuildUiSample(World& world, Vec2 screen = {1280, 720});

}  // namespace sortie::ui
