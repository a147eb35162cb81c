#pragma once
// Builders for the standard controls with the game's look (white text on dark translucent
// rounded boxes, one accent colour), each a small tree of UI objects ready to use. All take
// the parent to build under; the returned component lives on the new root object.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace sortie::ui {

// The built-in "UI" layer (engine/core/layers.h), which the builders put their objects on.
inline constexpr int kUiLayer = 5;

struct UiTheme {
    Vec4 panel{0.07f, 0.08f, 0.10f, 0.80f};
    Vec4 control{0.15f, 0.17f, 0.20f, 0.92f};
    Vec4 accent{0.96f, 0.64f, 0.20f, 1};
    Vec4 text{0.95f, 0.95f, 0.93f, 1};
    Vec4 placeholderText{0.62f, 0.64f, 0.66f, 1};
    float fontSize = 28;  // canvas units at the 1920 x 1080 reference
};

// A white rounded box with 12-pixel nine-slice borders (generated once, shared).
std::shared_ptr<Sprite> RoundedBoxSprite();
// A white disc, transparent outside the circle (round buttons, hit-mask tests).
std::shared_ptr<Sprite> CircleSprite();

GameObject* CreateUiObject(Transform* parent, const std::string& name, Vec2 size = {100, 100});
// A screen-space overlay canvas `name` (RectTransform, Canvas, a CanvasScaler scaling with the
// screen from `referenceResolution`, GraphicRaycaster), parented to `parent` keeping its world
// placement; in the current world (World::Current()) when `parent` is null.
Canvas* CreateOverlayCanvas(Transform* parent, const std::string& name, Vec2 referenceResolution);
Image* CreatePanel(Transform* parent, const std::string& name, Vec4 color, bool sliced = true);
Text* CreateText(Transform* parent, const std::string& name, const std::string& text,
                 const UiTheme& theme = {}, TextAnchor alignment = TextAnchor::MiddleCenter);
Button* CreateButton(Transform* parent, const std::string& name, const std::string& label,
                     const UiTheme& theme = {});
Toggle* CreateToggle(Transform* parent, const std::string& name, const std::string& label,
                     const UiTheme& theme = {});
Dropdown* CreateDropdown(Transform* parent, const std::string& name,
                         const std::vector<std::string>& options, const UiTheme& theme = {});
InputField* CreateInputField(Transform* parent, const std::string& name,
                             const std::string& placeholder, const UiTheme& theme = {});
// A scroll view with a vertical list: Viewport (clipping) / Content (VerticalLayoutGroup and a
// ContentSizeFitter); add entries under scroll->content.
ScrollRect* CreateScrollView(Transform* parent, const std::string& name, const UiTheme& theme = {});
// A bar: a sliced background with a horizontally filled child "Fill"; returns the fill image.
Image* CreateFilledBar(Transform* parent, const std::string& name, Vec4 fillColor,
                       const UiTheme& theme = {});

}  // namespace sortie::ui
