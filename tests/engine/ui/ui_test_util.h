#pragma once
// Small fixtures for the UI tests: a world with an overlay canvas of a known screen size.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_system.h"

namespace sortie::ui::uitest {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUITypes();
        ui().SetScreenSize(screen);
        canvasObject = world.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<GraphicRaycaster>();
    }
    UiSystem& ui() { return world.System<UiSystem>(); }

    // A child element with point anchors at the canvas centre unless told otherwise.
    GameObject* Element(const std::string& name, Vec2 position, Vec2 size,
                        Transform* parent = nullptr) {
        GameObject* go = world.CreateObject(name, parent ? parent : &canvasObject->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->anchoredPosition = position;
        rt->Apply();
        return go;
    }
    Image* ImageAt(const std::string& name, Vec2 position, Vec2 size, Transform* parent = nullptr) {
        return Element(name, position, size, parent)->AddComponent<Image>();
    }
    // Canvas-centre relative position to screen pixels (no scaler: 1 unit = 1 pixel).
    Vec2 Screen(Vec2 fromCentre) const { return screen * 0.5f + fromCentre; }

    Vec2 screen{800, 600};
    World world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace sortie::ui::uitest
