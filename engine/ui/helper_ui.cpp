/*
 * Builds UI objects from code: a screen-overlay canvas that scales from a reference size, and a
 * plain element placed under a parent. Both create their object in the parent's world, so a tree
 * stays within one world.
 */
#include "engine/ui/helper_ui.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace sortie::ui {
namespace {
World& WorldOf(Transform* parent) {
    // A null parent needs a current world to be set before the call.
    return parent ? parent->world() : *World::Current();
}
}  // namespace

Canvas* NewCanvas(const std::string& name, Vec2 size, Transform* parent) {
    GameObject* go = WorldOf(parent).CreateObject(name);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = size;
    go->AddComponent<GraphicRaycaster>();
    if (parent) go->transform().SetParent(parent, true);
    return canvas;
}

GameObject* NewUIElement(const std::string& name, Transform* parent, Vec2 position, Vec2 size,
                         Vec3 scale) {
    GameObject* go = WorldOf(parent).CreateObject(name);
    if (parent) go->transform().SetParent(parent, true);
    auto* rt = go->AddComponent<RectTransform>();
    go->AddComponent<CanvasRenderer>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    // Position and size are written straight to the fields, so Apply has to follow them.
    rt->Apply();
    go->transform().SetLocalScale(scale);
    go->SetLayer(kUiLayer);
    return go;
}

}  // namespace sortie::ui
