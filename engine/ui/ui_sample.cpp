/*
 * Builds a demo scene in one pass: an overlay menu, a status line beside it, and a health bar that
 * hangs in the world over a cube. The control listeners report into the single status text, which
 * makes each click or edit visible on screen. Pointers to the parts are gathered in the returned
 * struct for the caller to drive or inspect. The screen size is set at the start, and the camera
 * and a canvas update come last, once the whole tree exists.
 */
#include "engine/ui/ui_sample.h"

#include <cstdio>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/outline.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_system.h"

namespace sortie::ui {

UiSample BuildUiSample(World& world, Vec2 screen) {
    RegisterUITypes();
    UiSample s;
    UiTheme theme;
    auto& ui = world.System<UiSystem>();
    ui.SetScreenSize(screen);

    GameObject* root = world.CreateObject("UI");
    s.menu = CreateOverlayCanvas(&root->transform(), "Menu", {1920, 1080});
    s.menu->GetComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    Transform* canvas = &s.menu->transform();

    // The menu panel, left of centre, inside the phone-safe margins.
    Image* panel = CreatePanel(canvas, "Panel", theme.panel);
    RectTransform* prt = panel->rectTransform();
    // Anchor and pivot both lie on a left edge, so the x offset of 120 is the gap between canvas
    // and panel: the panel spans 120 to 680 units across and is centred vertically.
    prt->SetAnchors({0, 0.5f}, {0, 0.5f});
    prt->SetPivot({0, 0.5f});
    prt->SetSizeDelta({560, 860});
    prt->SetAnchoredPosition({120, 0});
    auto* group = panel->gameObject().AddComponent<VerticalLayoutGroup>();
    group->padding = RectOffset{48, 48, 40, 40};
    group->spacing = 22;
    group->childAlignment = TextAnchor::UpperCenter;
    group->childForceExpandHeight = false;
    // Child heights are left alone, so the height each child sets through its size delta below is
    // the one it keeps.
    group->childControlHeight = false;
    Transform* p = &panel->transform();

    Text* title = CreateText(p, "Title", "SORTIE", theme);
    title->fontSize = 72;
    title->rectTransform()->SetSizeDelta({0, 96});
    title->gameObject().AddComponent<Outline>()->effectDistance = Vec2(2, -2);

    s.play = CreateButton(p, "Play", "Play", theme);
    s.options = CreateButton(p, "Options", "Options", theme);
    s.quit = CreateButton(p, "Quit", "Quit", theme);
    for (Button* b : {s.play, s.options, s.quit})
        b->GetComponent<RectTransform>()->SetSizeDelta({0, 76});

    Text* regionLabel = CreateText(p, "Region Label", "Region", theme, TextAnchor::LowerLeft);
    regionLabel->fontSize = 24;
    regionLabel->color = theme.placeholderText;
    regionLabel->rectTransform()->SetSizeDelta({0, 30});
    s.region = CreateDropdown(p, "Region", {"Europe", "Asia", "America", "Oceania"}, theme);
    s.region->GetComponent<RectTransform>()->SetSizeDelta({0, 68});

    s.nickname = CreateInputField(p, "Nickname", "Enter a nickname...", theme);
    s.nickname->GetComponent<RectTransform>()->SetSizeDelta({0, 68});
    s.nickname->characterLimit = 16;

    s.invert = CreateToggle(p, "Invert Y", "Invert look", theme);
    s.invert->SetIsOnWithoutNotify(false);
    s.invert->GetComponent<RectTransform>()->SetSizeDelta({0, 56});

    Text* energyLabel = CreateText(p, "Energy Label", "Energy 70%", theme, TextAnchor::LowerLeft);
    energyLabel->fontSize = 24;
    energyLabel->rectTransform()->SetSizeDelta({0, 30});
    s.energyFill = CreateFilledBar(p, "Energy", theme.accent, theme);
    s.energyFill->fillAmount = 0.7f;
    // The returned image is only the fill. Its parent is the bar as a whole, and that is the
    // object the layout group places, so the height goes there.
    s.energyFill->transform().parent()->gameObject().GetComponent<RectTransform>()->SetSizeDelta(
        {0, 30});

    // Status line at the top right, inside the safe margins, on a dark backing.
    Image* statusBack = CreatePanel(canvas, "Status Backing", theme.panel);
    // Takes the backing out of hit tests, so it does not catch the pointer.
    statusBack->raycastTarget = false;
    RectTransform* brt = statusBack->rectTransform();
    brt->SetAnchors({1, 1}, {1, 1});
    brt->SetPivot({1, 1});
    brt->SetSizeDelta({720, 72});
    // Offsets run from the top right corner, so negative values move inwards: the right edge lies
    // 120 units in and the top edge 110 down.
    brt->SetAnchoredPosition({-120, -110});
    s.status = CreateText(&statusBack->transform(), "Status", "Click a button", theme);
    s.status->fontSize = 30;
    s.status->rectTransform()->Stretch();

    Text* status = s.status;
    // Copies the Text pointer instead of referring to s, which is a local that is gone once the
    // function returns. The listeners keep plain pointers, so the text must live as long as the
    // controls.
    auto say = [status](std::string text) { status->text = std::move(text); };
    s.play->onClick.AddListener([say] { say("Play clicked"); });
    s.options->onClick.AddListener([say] { say("Options clicked"); });
    s.quit->onClick.AddListener([say] { say("Quit clicked"); });
    Dropdown* region = s.region;
    s.region->onValueChanged.AddListener(
        [say, region](int v) { say("Region: " + region->options[v].text); });
    s.nickname->onEndEdit.AddListener([say](const std::string& t) { say("Nickname: " + t); });
    s.invert->onValueChanged.AddListener([say](bool on) { say(on ? "Invert on" : "Invert off"); });

    // The cube and its world-space health bar 1.4 m above its centre.
    s.cube = world.CreateObject("Cube");
    s.cube->transform().SetPosition({1.2f, 0.5f, 0});
    GameObject* hc = world.CreateObject("Health Canvas", &s.cube->transform());
    hc->SetLayer(kUiLayer);
    auto* hrt = hc->AddComponent<RectTransform>();
    hrt->SetSizeDelta({200, 28});
    s.healthCanvas = hc->AddComponent<Canvas>();
    s.healthCanvas->renderMode = RenderMode::WorldSpace;
    // With the cube's centre at y 0.5, the offset of 0.9 puts the canvas at world height 1.4.
    hc->transform().SetLocalPosition({0, 0.9f, 0});
    // Turns canvas units into world units: 200 x 28 becomes 1.0 x 0.14.
    hc->transform().SetLocalScale(Vec3(0.005f));
    s.healthFill = CreateFilledBar(&hc->transform(), "Health", Vec4(0.35f, 0.85f, 0.35f, 1), theme);
    RectTransform* hb =
        s.healthFill->transform().parent()->gameObject().GetComponent<RectTransform>();
    hb->Stretch();
    s.healthFill->fillAmount = 0.75f;
    Text* name = CreateText(&hc->transform(), "Name", "Target", theme);
    name->fontSize = 30;
    name->horizontalOverflow = HorizontalWrapMode::Overflow;
    name->gameObject().AddComponent<Outline>()->effectDistance = Vec2(1.5f, -1.5f);
    RectTransform* nrt = name->rectTransform();
    nrt->SetAnchors({0.5f, 1}, {0.5f, 1});
    // The pivot at the bottom centre, on an anchor at the top centre, makes the name stand 4 units
    // above the bar.
    nrt->SetPivot({0.5f, 0});
    nrt->SetSizeDelta({200, 40});
    nrt->SetAnchoredPosition({0, 4});

    s.cameraRotation = mathx::LookRotation(Vec3(1.2f, 0.9f, 0) - s.cameraPosition);
    ui.SetWorldCamera(
        ScreenCamera::Perspective(s.cameraPosition, s.cameraRotation, s.cameraFov, screen));
    // Sizes and layout are settled before returning, so callers can read positions at once.
    ui.UpdateCanvases();
    return s;
}

}  // namespace sortie::ui
