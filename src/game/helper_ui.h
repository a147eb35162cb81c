#pragma once
// The UI factories behind the game's Helper: the level's canvases and UI elements.
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace sortie::helper_ui {

// A new object `name` with a RectTransform, a screen-space overlay Canvas, a CanvasScaler
// scaling with the screen from the reference resolution `size`, and a GraphicRaycaster;
// then parented to `parent` keeping its world placement. With a null parent it is created
// in the current world (World::Current()).
ui::Canvas* NewCanvas(const std::string& name, Vec2 size, Transform* parent);

// A new object `name` parented to `parent` keeping its world placement, with a RectTransform
// and a CanvasRenderer; anchored position `position`, size `size`, local scale `scale`; on the
// UI layer (5).
GameObject* NewUIElement(const std::string& name, Transform* parent, Vec2 position, Vec2 size,
                         Vec3 scale);

}  // namespace sortie::helper_ui
