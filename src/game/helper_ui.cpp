/*
 * Makes the game's canvases and bare UI elements; a canvas is left entirely to
 * ui::CreateOverlayCanvas, while an element is put together here.
 */
#include "src/game/helper_ui.h"

#include "engine/core/world.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/rect_transform.h"

namespace sortie::helper_ui {

ui::Canvas* NewCanvas(const std::string& name, Vec2 size, Transform* parent) {
    return ui::CreateOverlayCanvas(parent, name, size);
}

GameObject* NewUIElement(const std::string& name, Transform* parent, Vec2 position, Vec2 size,
                         Vec3 scale) {
    World& world = parent ? parent->world() : *World::Current();
    GameObject* go = world.CreateObject(name);
    if (parent) go->transform().SetParent(parent, true);
    auto* rt = go->AddComponent<ui::RectTransform>();
    go->AddComponent<ui::CanvasRenderer>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    rt->Apply();
    // The scale is set after parenting, since keeping the world placement there can rewrite local
    // values and would undo an earlier scale.
    go->transform().SetLocalScale(scale);
    go->SetLayer(ui::kUiLayer);
    return go;
}

}  // namespace sortie::helper_ui
