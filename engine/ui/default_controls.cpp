/*
 * Builds complete UI controls in code: each function creates a small tree of objects, lays it out
 * through anchors and offsets, and wires the parts into the control component it returns.
 * Everything but the overlay canvas starts from CreateUiObject, and most backgrounds come from
 * CreatePanel, which shares one generated rounded sprite. Control colours work as a pair:
 * ControlBase brightens the theme colour and ButtonColors tints it back down, so a control that
 * uses one needs the other. A null parent places the new object in the current world, which must
 * then exist.
 */
#include "engine/ui/default_controls.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace sortie::ui {
namespace {

// Anti-aliased coverage of a rounded rectangle (or a circle) at each pixel centre.
std::shared_ptr<Texture> RoundedTexture(int size, float radius, const char* name) {
    // Four bytes per pixel, row after row, with the shape held in the alpha byte alone.
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vec2 p(x + 0.5f - half, y + 0.5f - half);
            // Signed distance to the outline: the rectangle is shrunk by the radius, the distance
            // to that inner box is taken, and the radius is subtracted again. For size 32 and
            // radius 10 the inner half-extent is 6; the corner pixel has p (15.5, 15.5) and q
            // (9.5, 9.5), so dist is about 3.4, outside. The min term covers points within the
            // inner box, where both parts of q are negative.
            const Vec2 q = glm::abs(p) - Vec2(half - radius);
            const float dist =
                glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            // A ramp one pixel wide centred on the outline: dist -0.5 gives full cover, 0 gives
            // half and 0.5 gives none.
            const float cover = mathx::Clamp01(0.5f - dist);
            uint8_t* o = &px[(static_cast<size_t>(y) * size + x) * 4];
            // White, so that the image's own colour decides what is seen.
            o[0] = o[1] = o[2] = 255;
            o[3] = static_cast<uint8_t>(std::lround(cover * 255));
        }
    return MakeTexture(size, size, std::move(px), name);
}

// Controls are drawn in a brightened control colour that the normal tint darkens back to
// the theme's; under the pointer the tint lifts, pressed it darkens further.
constexpr float kNormalTint = 0.6f;

ColorBlock ButtonColors() {
    ColorBlock c;
    c.normalColor = Vec4(Vec3(kNormalTint), 1);
    c.highlightedColor = Vec4(1);
    c.pressedColor = Vec4(Vec3(0.42f), 1);
    c.selectedColor = Vec4(Vec3(0.85f), 1);
    c.disabledColor = Vec4(Vec3(0.45f), 0.5f);
    return c;
}

// Divides by the normal tint so the two cancel: a theme channel of 0.3 becomes 0.5 and is shown as
// 0.3 again. Channels above 0.6 are capped at 1. Alpha is passed through undivided because the
// normal tint leaves it alone.
Vec4 ControlBase(const UiTheme& theme) {
    return Vec4(glm::min(Vec3(theme.control) / kNormalTint, Vec3(1)), theme.control.a);
}

}  // namespace

// Made on the first call and shared by every later one. The border of 12 exceeds the corner radius
// of 10, so the curves stay inside the unstretched corners and only the straight middle 8 pixels
// stretch.
std::shared_ptr<Sprite> RoundedBoxSprite() {
    static std::shared_ptr<Sprite> s =
        Sprite::FromTexture(RoundedTexture(32, 10, "generated/rounded_box"), Vec4(12));
    return s;
}

// The radius is half the size, so the inner box shrinks to a point and the rounded rectangle
// becomes a circle.
std::shared_ptr<Sprite> CircleSprite() {
    static std::shared_ptr<Sprite> s =
        Sprite::FromTexture(RoundedTexture(64, 32, "generated/circle"));
    return s;
}

// The RectTransform is added here, so callers can fetch it with GetComponent at once and use it
// without a check.
GameObject* CreateUiObject(Transform* parent, const std::string& name, Vec2 size) {
    GameObject* go =
        parent ? parent->world().CreateObject(name, parent) : World::Current()->CreateObject(name);
    go->SetLayer(kUiLayer);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return go;
}

Canvas* CreateOverlayCanvas(Transform* parent, const std::string& name, Vec2 referenceResolution) {
    // The parent first only selects the world; the canvas is built as a root object and attached
    // once its components are in place.
    World& world = parent ? parent->world() : *World::Current();
    GameObject* go = world.CreateObject(name);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = referenceResolution;
    // Without a raycaster the controls on this canvas would be drawn but take no pointer input.
    go->AddComponent<GraphicRaycaster>();
    if (parent) go->transform().SetParent(parent, true);
    return canvas;
}

Image* CreatePanel(Transform* parent, const std::string& name, Vec4 color, bool sliced) {
    GameObject* go = CreateUiObject(parent, name);
    auto* img = go->AddComponent<Image>();
    img->color = color;
    // Unsliced panels keep the image's default sprite and type; CreateFilledBar relies on this to
    // choose its own type.
    if (sliced) {
        img->sprite = RoundedBoxSprite();
        img->type = ImageType::Sliced;
    }
    return img;
}

Text* CreateText(Transform* parent, const std::string& name, const std::string& text,
                 const UiTheme& theme, TextAnchor alignment) {
    GameObject* go = CreateUiObject(parent, name, {160, 40});
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->color = theme.text;
    t->fontSize = theme.fontSize;
    t->alignment = alignment;
    // Labels let the pointer through, so a click on a button's text reaches the background behind
    // it.
    t->raycastTarget = false;
    return t;
}

Button* CreateButton(Transform* parent, const std::string& name, const std::string& label,
                     const UiTheme& theme) {
    Image* bg = CreatePanel(parent, name, ControlBase(theme));
    bg->rectTransform()->SetSizeDelta({320, 72});
    Text* t = CreateText(&bg->transform(), "Text", label, theme);
    t->rectTransform()->Stretch();
    auto* b = bg->gameObject().AddComponent<Button>();
    // The tint is applied to the background only; the label keeps the theme's text colour in every
    // state.
    b->targetGraphic = bg;
    b->colors = ButtonColors();
    return b;
}

Toggle* CreateToggle(Transform* parent, const std::string& name, const std::string& label,
                     const UiTheme& theme) {
    // The root has no graphic of its own; the pointer reaches the toggle through the box and the
    // label below it.
    GameObject* root = CreateUiObject(parent, name, {320, 56});
    // The box is lighter than other controls so that an empty one still reads as a box.
    Image* box = CreatePanel(&root->transform(), "Background",
                             Vec4(glm::min(Vec3(ControlBase(theme)) * 1.7f, Vec3(1)), 1));
    // Anchors and pivot both sit at the middle of the left edge, so the box stays flush left
    // whatever the root's width.
    box->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    box->rectTransform()->SetPivot({0, 0.5f});
    box->rectTransform()->SetSizeDelta({44, 44});
    Image* check = CreatePanel(&box->transform(), "Checkmark", theme.accent);
    check->rectTransform()->SetSizeDelta({26, 26});
    check->raycastTarget = false;
    Text* t = CreateText(&root->transform(), "Label", label, theme, TextAnchor::MiddleLeft);
    t->rectTransform()->Stretch();
    // Leaves 44 units for the box and a gap of 16.
    t->rectTransform()->SetOffsetMin({60, 0});
    t->raycastTarget = true;  // the label toggles too
    auto* tg = root->AddComponent<Toggle>();
    tg->targetGraphic = box;
    // A theme channel of 0.3 becomes 0.5 in ControlBase and 0.85 in the box, which the normal tint
    // shows as 0.51.
    tg->colors = ButtonColors();
    tg->graphic = check;
    // Must follow the assignment of graphic, since the check mark is what it updates.
    tg->ShowGraphic();
    return tg;
}

Dropdown* CreateDropdown(Transform* parent, const std::string& name,
                         const std::vector<std::string>& options, const UiTheme& theme) {
    Image* bg = CreatePanel(parent, name, ControlBase(theme));
    RectTransform* rt = bg->rectTransform();
    rt->SetSizeDelta({320, 64});
    Transform* root = &bg->transform();
    Text* caption = CreateText(root, "Label", "", theme, TextAnchor::MiddleLeft);
    caption->rectTransform()->Stretch();
    caption->rectTransform()->SetOffsetMin({20, 0});
    // Keeps the caption clear of the arrow: with a centred pivot, 48 units wide at -32, the arrow
    // spans -56 to -8 from the right edge.
    caption->rectTransform()->SetOffsetMax({-56, 0});
    Text* arrow = CreateText(root, "Arrow", "\u25BC", theme, TextAnchor::MiddleCenter);
    arrow->color = theme.accent;
    arrow->fontSize = theme.fontSize * 0.7f;
    arrow->rectTransform()->SetAnchors({1, 0.5f}, {1, 0.5f});
    arrow->rectTransform()->SetSizeDelta({48, 48});
    arrow->rectTransform()->SetAnchoredPosition({-32, 0});

    // Template: list box / Viewport / Content / Item (Toggle) with its label and check.
    // The open list is nearly opaque: what lies under it must not show through.
    Image* tmpl = CreatePanel(root, "Template", Vec4(Vec3(theme.panel), 1.0f));
    RectTransform* trt = tmpl->rectTransform();
    // Anchored along the control's bottom edge with the pivot on top, the list hangs below it, as
    // wide as the control, with a gap of 4.
    trt->SetAnchors({0, 0}, {1, 0});
    trt->SetPivot({0.5f, 1});
    trt->SetSizeDelta({0, 300});
    trt->SetAnchoredPosition({0, -4});
    auto* scroll = tmpl->gameObject().AddComponent<ScrollRect>();
    GameObject* viewport = CreateUiObject(&tmpl->transform(), "Viewport");
    viewport->GetComponent<RectTransform>()->Stretch();
    viewport->GetComponent<RectTransform>()->SetOffsetMin({6, 6});
    viewport->GetComponent<RectTransform>()->SetOffsetMax({-6, -6});
    viewport->AddComponent<RectMask2D>();
    GameObject* content = CreateUiObject(&viewport->transform(), "Content");
    auto* crt = content->GetComponent<RectTransform>();
    // Pinned to the top of the viewport with a top pivot, so added height extends downwards and
    // the first row stays in place.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    // The height of a single item, matching the one template row below.
    crt->SetSizeDelta({0, 56});
    scroll->content = crt;
    scroll->viewport = viewport->GetComponent<RectTransform>();
    GameObject* item = CreateUiObject(&content->transform(), "Item", {0, 56});
    auto* irt = item->GetComponent<RectTransform>();
    irt->SetAnchors({0, 1}, {1, 1});
    irt->SetPivot({0.5f, 1});
    Image* itemBg = CreatePanel(&item->transform(), "Item Background", Vec4(1, 1, 1, 0.0f), false);
    itemBg->rectTransform()->Stretch();
    Image* check = CreatePanel(&item->transform(), "Item Checkmark", theme.accent);
    check->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    // With a centred pivot the mark spans 13 to 27, left of the label that starts at 40.
    check->rectTransform()->SetSizeDelta({14, 14});
    check->rectTransform()->SetAnchoredPosition({20, 0});
    check->raycastTarget = false;
    Text* itemLabel =
        CreateText(&item->transform(), "Item Label", "Option", theme, TextAnchor::MiddleLeft);
    itemLabel->rectTransform()->Stretch();
    itemLabel->rectTransform()->SetOffsetMin({40, 0});
    auto* itemToggle = item->AddComponent<Toggle>();
    itemToggle->targetGraphic = itemBg;
    itemToggle->graphic = check;
    // Rows are invisible at rest, and the accent appears only on highlight, press or selection.
    itemToggle->colors.normalColor = Vec4(1, 1, 1, 0);
    itemToggle->colors.highlightedColor =
        Vec4(theme.accent.r, theme.accent.g, theme.accent.b, 0.35f);
    itemToggle->colors.pressedColor = Vec4(theme.accent.r, theme.accent.g, theme.accent.b, 0.55f);
    itemToggle->colors.selectedColor = itemToggle->colors.highlightedColor;
    // Replaces the zero alpha given at creation. The toggle's colours multiply this one, so a
    // transparent base would hide the highlight as well.
    itemBg->color = Vec4(1);
    // The template is only a pattern for the dropdown, so it stays inactive and is neither drawn
    // nor hit.
    tmpl->gameObject().SetActive(false);

    auto* dd = bg->gameObject().AddComponent<Dropdown>();
    dd->colors = ButtonColors();
    dd->targetGraphic = bg;
    dd->templateRect = trt;
    dd->captionText = caption;
    dd->itemText = itemLabel;
    // Options go in last, when the caption and template they concern are already wired.
    dd->AddOptions(options);
    return dd;
}

InputField* CreateInputField(Transform* parent, const std::string& name,
                             const std::string& placeholder, const UiTheme& theme) {
    Image* bg = CreatePanel(parent, name, ControlBase(theme));
    bg->rectTransform()->SetSizeDelta({320, 64});
    Text* ph =
        CreateText(&bg->transform(), "Placeholder", placeholder, theme, TextAnchor::MiddleLeft);
    ph->color = theme.placeholderText;
    ph->rectTransform()->Stretch();
    ph->rectTransform()->SetOffsetMin({20, 0});
    ph->rectTransform()->SetOffsetMax({-20, 0});
    Text* t = CreateText(&bg->transform(), "Text", "", theme, TextAnchor::MiddleLeft);
    // Typed text runs on in one line instead of wrapping inside the field.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->rectTransform()->Stretch();
    // The same insets as the placeholder, so typed text starts where the hint stood.
    t->rectTransform()->SetOffsetMin({20, 0});
    t->rectTransform()->SetOffsetMax({-20, 0});
    auto* f = bg->gameObject().AddComponent<InputField>();
    f->targetGraphic = bg;
    f->textComponent = t;
    f->placeholder = ph;
    f->caretColor = theme.text;
    f->colors = ButtonColors();
    return f;
}

ScrollRect* CreateScrollView(Transform* parent, const std::string& name, const UiTheme& theme) {
    Image* bg = CreatePanel(parent, name, theme.panel);
    bg->rectTransform()->SetSizeDelta({400, 300});
    GameObject* viewport = CreateUiObject(&bg->transform(), "Viewport");
    auto* vrt = viewport->GetComponent<RectTransform>();
    vrt->Stretch();
    vrt->SetOffsetMin({8, 8});
    vrt->SetOffsetMax({-8, -8});
    viewport->AddComponent<RectMask2D>();
    GameObject* content = CreateUiObject(&viewport->transform(), "Content");
    auto* crt = content->GetComponent<RectTransform>();
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    // Height starts at zero because the fitter below sets it from the layout group. Three rows of
    // 40 with spacing 6 and no padding come to 132.
    crt->SetSizeDelta({0, 0});
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->spacing = 6;
    // Rows keep their own heights instead of being stretched to share spare space.
    group->childForceExpandHeight = false;
    auto* fitter = content->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = FitMode::PreferredSize;
    auto* scroll = bg->gameObject().AddComponent<ScrollRect>();
    // Callers add their rows under content; rows placed directly under the returned object would
    // neither scroll nor be clipped.
    scroll->content = crt;
    scroll->viewport = vrt;
    return scroll;
}

// Returns the inner fill, not the bar: callers change the fill through it, but must go to its
// parent to move or resize the whole bar.
Image* CreateFilledBar(Transform* parent, const std::string& name, Vec4 fillColor,
                       const UiTheme& theme) {
    Image* bg = CreatePanel(parent, name, theme.panel);
    bg->rectTransform()->SetSizeDelta({320, 28});
    Image* fill = CreatePanel(&bg->transform(), "Fill", fillColor, false);
    fill->rectTransform()->Stretch();
    // The inset of 4 leaves a 312 by 20 fill inside the 320 by 28 background, which shows as a
    // frame.
    fill->rectTransform()->SetOffsetMin({4, 4});
    fill->rectTransform()->SetOffsetMax({-4, -4});
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = static_cast<int>(OriginHorizontal::Left);
    fill->raycastTarget = false;
    return fill;
}

}  // namespace sortie::ui
