#pragma once
// Connects a world's UI system to the rest of the engine: pointer, touch, key and text input
// from the input module (and its scripted UI actions), the main camera and screen size from
// the render module, and the UI's draw lists to the renderer's 2D overlay. The app calls it
// once per world; the UI toolkit itself (sortie_ui) needs none of it and runs headless.
#include "engine/core/world.h"

namespace sortie::ui {

// Idempotent per world. Gamepad and keyboard navigation (the "Horizontal" and "Vertical"
// axes, "Submit" and "Cancel" buttons) act only while a control is selected, so that game
// controls on the same keys do not drive the UI; typed text goes to a focused input field.
void ConnectUiToEngine(World& world);

}  // namespace sortie::ui
