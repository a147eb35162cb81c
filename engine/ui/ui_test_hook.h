#pragma once
// The UI test hook: find a control by its object path ("Menu/Buttons/Play") and click, hold
// or type into it through the same pointer and key events a player produces. Tests call it
// directly; scripted input files reach it through HandleScriptedUiAction.
#include <string_view>

#include "engine/core/world.h"

namespace sortie::ui {

// The pointer id the hook presses with (a finger no device uses).
inline constexpr int kScriptPointerId = 1000;

// The active object at `path` (World::Find), or null.
GameObject* FindUiObject(World& world, std::string_view path);
// Presses and releases at the centre of the object's rectangle. Returns false (with a
// warning) when the object is missing or something else is on top there; the press is
// delivered to whatever is on top all the same, as a player's would be.
bool ClickUi(World& world, std::string_view path);
// Presses (down true) or releases (down false) at the centre of the object's rectangle.
bool HoldUi(World& world, std::string_view path, bool down);
// Focuses the input field at `path`, types `text` at its end and, with submit, presses Return.
bool TypeUi(World& world, std::string_view path, std::string_view text, bool submit = false);
// Opens the drop-down at `path` and clicks its option `index`.
bool ChooseUiOption(World& world, std::string_view path, int index);

// kind: "click", "down", "up", "type" (argument: text), "submit" (argument: text, then
// Return), "choose" (argument: option index). False for an unknown kind or a failed action.
bool HandleScriptedUiAction(World& world, std::string_view kind, std::string_view path,
                            std::string_view argument = {});

}  // namespace sortie::ui
