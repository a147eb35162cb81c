// Pointer routing: top-most target, non-interactable controls, hit-test filters, triggers,
// hover, drags in a scroll list, touches over UI and navigation.
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/layout.h"
#include "engine/ui/raycast_mask.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_test_util.h"

namespace sortie::ui::uitest {
namespace {

// Fixture for the pointer tests. ButtonAt builds a button whose clicks are counted through the
// caller's int, and Click feeds one press and release into the UI system at a single point. The
// listener keeps the raw pointer, so the counter must stay alive as long as the button can still
// be clicked.
class Events : public UiFixture {
protected:
    Button* ButtonAt(const std::string& name, Vec2 pos, Vec2 size, int* clicks,
                     Transform* parent = nullptr) {
        // Image and Button share one object, so tests can reach the picture through the button
        // with GetComponent<Image>() and change its sprite or threshold.
        Image* img = ImageAt(name, pos, size, parent);
        auto* b = img->gameObject().AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Sends no move first, so the press itself has to find the target. A different id stands for
    // another pointer, such as a finger.
    void Click(Vec2 at, int id = kMousePointerId) {
        ui().PointerDown(id, at);
        ui().PointerUp(id, at);
    }
};

TEST_F(Events, TheTopMostTargetTakesTheClick) {
    int under = 0, over = 0;
    ButtonAt("Under", {0, 0}, {200, 200}, &under);
    ButtonAt("Over", {50, 0}, {100, 100}, &over);  // drawn later: on top where they overlap
    // Under spans x -100..100 and Over spans x 0..100, so x = 60 lies on both and x = -60 on Under
    // alone.
    Click(Screen({60, 0}));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Click(Screen({-60, 0}));
    EXPECT_EQ(under, 1);
    // A second canvas with a higher sort order is above the first everywhere.
    GameObject* top = world.CreateObject("Top Canvas");
    top->AddComponent<RectTransform>();
    top->AddComponent<Canvas>()->sortingOrder = 5;
    top->AddComponent<GraphicRaycaster>();
    int topClicks = 0;
    // Cover is parented to the second canvas and spans x -80..-40, right over the spot where Under
    // has just taken a click. Under's count must therefore stay at 1.
    ButtonAt("Cover", {-60, 0}, {40, 40}, &topClicks, &top->transform());
    Click(Screen({-60, 0}));
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(under, 1);
}

TEST_F(Events, AClickNeedsPressAndReleaseOnTheSameControl) {
    int a = 0, b = 0;
    ButtonAt("A", {-100, 0}, {80, 80}, &a);
    ButtonAt("B", {100, 0}, {80, 80}, &b);
    // The press lands on A (x -140..-60) and the release on B (x 60..140). The sum is checked, so
    // neither end of the gesture may count as a click.
    ui().PointerDown(kMousePointerId, Screen({-100, 0}));
    ui().PointerUp(kMousePointerId, Screen({100, 0}));
    EXPECT_EQ(a + b, 0);
}

TEST_F(Events, NonInteractableControlsTakeNoEventsWhichGoOnToTheirParents) {
    Image* panel = ImageAt("Panel", {0, 0}, {300, 300});
    auto* trigger = panel->gameObject().AddComponent<EventTrigger>();
    int panelClicks = 0;
    trigger->AddListener(EventTriggerType::PointerClick, [&](PointerEventData&) { ++panelClicks; });
    int clicks = 0;
    // The button is a child of the panel and both cover the origin, so one click there tests who
    // receives the event: the button, or its parent's trigger when the button is out of action.
    Button* b = ButtonAt("Disabled", {0, 0}, {100, 100}, &clicks, &panel->transform());
    b->interactable = false;
    int below = 0;
    ButtonAt("Sibling Below", {0, -150}, {100, 100}, &below);
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(panelClicks, 1);
    b->Press();  // code presses are refused too
    EXPECT_EQ(clicks, 0);
    b->interactable = true;
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    // Still 1: a button that handles the click itself keeps it from reaching the parent's trigger.
    EXPECT_EQ(panelClicks, 1);
    // A CanvasGroup that is not interactable disables everything below it.
    panel->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    // The button's own interactable flag is still true here, so only the group on its parent can
    // stop this click.
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    // Under a group that does not block raycasts, pointers pass through.
    EXPECT_EQ(ui().TopMostHit(Screen({0, 0})), &b->gameObject());
    // interactable and blocksRaycasts are separate switches: the first left the button as the
    // top-most hit, the second takes both the button and the panel out of hit testing, so nothing
    // is found at the origin.
    panel->GetComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(ui().TopMostHit(Screen({0, 0})), nullptr);
}

TEST_F(Events, RaycastMaskLetsTransparentPixelsThroughToWhatIsBelow) {
    int under = 0, round = 0;
    ButtonAt("Under", {0, 0}, {300, 300}, &under);
    Button* r = ButtonAt("Round", {0, 0}, {100, 100}, &round);
    r->GetComponent<Image>()->sprite = CircleSprite();
    r->gameObject().AddComponent<RaycastMask>();
    // (47, 47) is about 66 units from the centre: inside the 100 x 100 rectangle but beyond the
    // disc's radius of 50.
    Click(Screen({47, 47}));  // the transparent corner of the disc
    EXPECT_EQ(round, 0);
    EXPECT_EQ(under, 1);
    Click(Screen({0, 0}));
    EXPECT_EQ(round, 1);
    Click(Screen({-49, 0}));  // just inside the left edge of the disc
    EXPECT_EQ(round, 2);
}

TEST_F(Events, RaycastMaskMapsSlicedCornersOneToOneWhateverTheSize) {
    // A 32 x 32 sprite with 8-pixel borders whose lower-left 4 x 4 texels are transparent.
    std::vector<uint8_t> px(32 * 32 * 4, 255);
    for (int row = 28; row < 32; ++row)  // Image2D rows run top to bottom
        for (int col = 0; col < 4; ++col) px[(row * 32 + col) * 4 + 3] = 0;
    // The same 8-pixel border on all four sides, which leaves a 16 x 16 centre to be stretched.
    auto sprite = Sprite::FromTexture(MakeTexture(32, 32, std::move(px)), Vec4(8));
    Image* img = ImageAt("Sliced", {0, 0}, {400, 100});
    img->sprite = sprite;
    img->type = ImageType::Sliced;
    auto* mask = img->gameObject().AddComponent<RaycastMask>();
    ui().UpdateCanvases();
    // Rect spans x 200..600, y 250..350 on screen.
    EXPECT_FALSE(mask->IsRaycastLocationValid({202.5f, 252.5f}, nullptr));
    // 5.5 units from the left edge is inside the 8-unit border, so it reads texel column 5, which
    // is opaque. Stretching the whole sprite over the 400-unit width would give 5.5 / 400 * 32 =
    // 0.44, column 0, and a wrong miss.
    EXPECT_TRUE(mask->IsRaycastLocationValid({205.5f, 252.5f}, nullptr));
    // The middle of the rectangle falls in the stretched centre, far from the transparent corner.
    EXPECT_TRUE(mask->IsRaycastLocationValid({400, 300}, nullptr));
    // Out-of-range points clamp inside the sprite instead of reading past it.
    EXPECT_FALSE(mask->IsRaycastLocationValid({150, 200}, nullptr));
    img->sprite.reset();
    EXPECT_FALSE(mask->IsRaycastLocationValid({400, 300}, nullptr));  // no sprite: no hit
}

// A sprite-swap button whose highlighted sprite differs in size from its base sprite: the
// mask reads the alpha of the sprite on show, at the texel mapped from that same sprite.
TEST_F(Events, RaycastMaskReadsTheSpriteOnShowOfASpriteSwapButton) {
    int clicks = 0;
    Button* b = ButtonAt("Swap", {0, 0}, {100, 100}, &clicks);
    b->transition = Transition::SpriteSwap;
    auto* img = b->GetComponent<Image>();
    // Base: 4 x 4 with transparent corner texels; highlighted and pressed: 64 x 64 and fully
    // opaque.
    std::vector<uint8_t> base(4 * 4 * 4, 255);
    // Texels are stored row by row, so 0, 3, 12 and 15 are the four corners of the 4 x 4 image;
    // the + 3 picks the alpha byte.
    for (int texel : {0, 3, 12, 15}) base[size_t(texel) * 4 + 3] = 0;
    img->sprite = Sprite::FromTexture(MakeTexture(4, 4, std::move(base)));
    b->spriteState.highlightedSprite = b->spriteState.pressedSprite =
        Sprite::FromTexture(MakeTexture(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)));
    auto* mask = b->gameObject().AddComponent<RaycastMask>();
    // (45, 45) lies 95% of the way across and up. That is column 3 of the 4-pixel sprite, a
    // transparent corner, but column 60 of the 64-pixel one. Mixing one sprite's size with the
    // other's pixels would look for column 60 in an image 4 wide.
    const Vec2 corner = Screen({45, 45});
    LogCapture log;
    EXPECT_FALSE(mask->IsRaycastLocationValid(corner, nullptr)) << "the base sprite's corner";
    // Hover has to begin at the centre, where the base sprite is opaque. At the corner the mask
    // would still reject the pointer and the highlighted sprite would never show.
    ui().PointerMove(kMousePointerId, Screen({0, 0}));
    ui().UpdateCanvases();
    ASSERT_EQ(img->activeSprite(), b->spriteState.highlightedSprite);
    EXPECT_TRUE(mask->IsRaycastLocationValid(corner, nullptr)) << "the highlighted sprite's";
    ui().PointerMove(kMousePointerId, corner);
    Click(corner);
    EXPECT_EQ(clicks, 1) << "the opaque pressed sprite takes the click";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Events, RaycastMaskOnAnUnreadableSpriteLogsItsErrorAndRemovesItself) {
    auto sprite = Sprite::FromTexture(MakeTexture(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)));
    sprite->texture->readable = false;
    Image* img = ImageAt("Locked", {0, 0}, {100, 100});
    img->sprite = sprite;
    img->gameObject().AddComponent<Button>();
    img->gameObject().AddComponent<RaycastMask>();
    LogCapture capture;
    // The first hit test finds the texture unreadable: it logs the error and reports no hit. The
    // second one below already ignores the mask, before the component is gone.
    EXPECT_EQ(ui().TopMostHit(Screen({0, 0})), nullptr);  // this test: no hit
    EXPECT_EQ(capture.Count(LogLevel::Error, RaycastMask::kNotReadableError), 1);
    EXPECT_EQ(ui().TopMostHit(Screen({0, 0})), &img->gameObject());  // plain rectangle now
    // The mask's removal is checked only after a frame has run. The error count is taken again at
    // the end, so two hit tests and a frame together may log just one error.
    world.Frame(0.02f);
    EXPECT_EQ(img->GetComponent<RaycastMask>(), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST_F(Events, AlphaHitThresholdOnTheImageFiltersLikeAMask) {
    int clicks = 0;
    Button* b = ButtonAt("Round", {0, 0}, {100, 100}, &clicks);
    b->GetComponent<Image>()->sprite = CircleSprite();
    b->GetComponent<Image>()->alphaHitTestMinimumThreshold = 0.5f;
    // About 68 units from the centre, outside the disc, so the threshold filters this click and
    // only the next one counts.
    Click(Screen({48, 48}));
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, TriggersGetDownAndUpAndHoverEntersAndExitsInOrder) {
    Image* img = ImageAt("Hold", {0, 0}, {100, 100});
    auto* t = img->gameObject().AddComponent<EventTrigger>();
    std::vector<std::string> log;
    // One listener per event type, each appending its name to the shared log. The name is copied
    // into the lambda because the loop variables are gone by the time the events arrive.
    for (auto [type, name] : {std::pair{EventTriggerType::PointerEnter, "enter"},
                              {EventTriggerType::PointerExit, "exit"},
                              {EventTriggerType::PointerDown, "down"},
                              {EventTriggerType::PointerUp, "up"},
                              {EventTriggerType::PointerClick, "click"}})
        t->AddListener(
            type, [&log, name = std::string(name)](PointerEventData&) { log.push_back(name); });
    ui().PointerMove(kMousePointerId, Screen({0, 0}));
    ui().PointerDown(kMousePointerId, Screen({0, 0}));
    // Ten units from the press point but still on the 100-unit-wide image, so the release also
    // makes a click, reported after the up event.
    ui().PointerUp(kMousePointerId, Screen({10, 0}));
    ui().PointerMove(kMousePointerId, Screen({300, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
    // A finger that lifts leaves the control at once.
    log.clear();
    // No move comes before this press, so the press has to raise the enter event itself. The exit
    // follows the release without a move, unlike the mouse, which leaves only when it moves away.
    ui().PointerDown(3, Screen({0, 0}));
    ui().PointerUp(3, Screen({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(Events, ACancelledTouchReleasesWithoutAClick) {
    int clicks = 0;
    ButtonAt("B", {0, 0}, {100, 100}, &clicks);
    ui().PointerDown(4, Screen({0, 0}));
    ui().PointerCancel(4);
    EXPECT_EQ(clicks, 0);
    // The same finger id is used again after the cancel. Exactly one click shows that nothing of
    // the cancelled press was left behind.
    ui().PointerDown(4, Screen({0, 0}));
    ui().PointerUp(4, Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, ButtonListenersCanBeReplacedAndRemoved) {
    int first = 0, second = 0;
    Button* b = ButtonAt("B", {0, 0}, {100, 100}, &first);
    // This also drops the counter that ButtonAt registered, which is why first stays 0 from here
    // on.
    b->onClick.RemoveAllListeners();
    const ListenerId id = b->onClick.AddListener([&] { ++second; });
    b->Press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    b->onClick.RemoveListener(id);
    b->Press();
    EXPECT_EQ(second, 1);
    // A listener that removes itself while running does not break the others.
    int other = 0;
    // Declared before the listener and captured by reference, because the id is known only once
    // AddListener has returned.
    ListenerId self = 0;
    self = b->onClick.AddListener([&] { b->onClick.RemoveListener(self); });
    b->onClick.AddListener([&] { ++other; });
    // The first press runs both listeners and the first of them removes itself; the second press
    // runs only the other. Skipping an entry after the removal would leave other at 1 instead of
    // 2.
    b->Press();
    b->Press();
    EXPECT_EQ(other, 2);
    EXPECT_EQ(b->onClick.listenerCount(), 1);
}

TEST_F(Events, ColorTintShowsHoverPressAndDisabled) {
    int clicks = 0;
    Button* b = ButtonAt("B", {0, 0}, {100, 100}, &clicks);
    // With no fade the tint reaches its target in a single canvas update, so each state can be
    // compared exactly.
    b->colors.fadeDuration = 0;
    b->colors.highlightedColor = Vec4(0.5f, 0.5f, 0.5f, 1);
    b->colors.pressedColor = Vec4(0.25f, 0.25f, 0.25f, 1);
    Graphic* g = b->targetGraphic.get();
    ASSERT_NE(g, nullptr);
    ui().PointerMove(kMousePointerId, Screen({0, 0}));
    ui().UpdateCanvases();
    EXPECT_EQ(g->tint, Vec4(0.5f, 0.5f, 0.5f, 1));
    ui().PointerDown(kMousePointerId, Screen({0, 0}));
    ui().UpdateCanvases();
    EXPECT_EQ(g->tint, Vec4(0.25f, 0.25f, 0.25f, 1));
    ui().PointerUp(kMousePointerId, Screen({0, 0}));
    // The pointer is still over the button, so this also checks that the disabled colour wins over
    // the highlighted one.
    b->interactable = false;
    ui().UpdateCanvases();
    EXPECT_EQ(g->tint, b->colors.disabledColor);
}

TEST_F(Events, SpriteSwapShowsTheStateSprites) {
    int clicks = 0;
    Button* b = ButtonAt("B", {0, 0}, {100, 100}, &clicks);
    b->transition = Transition::SpriteSwap;
    b->spriteState.highlightedSprite = CircleSprite();
    auto* img = b->GetComponent<Image>();
    img->sprite = RoundedBoxSprite();
    ui().PointerMove(kMousePointerId, Screen({0, 0}));
    ui().UpdateCanvases();
    // CircleSprite() is called again for the comparison, so it has to hand out the same sprite
    // each time. The same goes for RoundedBoxSprite() below.
    EXPECT_EQ(img->activeSprite(), CircleSprite());
    ui().PointerMove(kMousePointerId, Screen({300, 0}));
    ui().UpdateCanvases();
    EXPECT_EQ(img->activeSprite(), RoundedBoxSprite());
}

TEST_F(Events, IsPointerOverUiPerFinger) {
    ImageAt("Pad", {-200, 0}, {100, 100});
    ui().PointerDown(0, Screen({-200, 0}));
    ui().PointerDown(1, Screen({200, 0}));
    EXPECT_TRUE(ui().IsPointerOverGameObject(0));
    EXPECT_FALSE(ui().IsPointerOverGameObject(1));
    EXPECT_FALSE(ui().IsPointerOverGameObject(7));  // no such finger
    // Not a raycast target: not over UI.
    ImageAt("Deco", {200, 0}, {100, 100})->raycastTarget = false;
    // Finger 1 has not moved and Deco now covers its position at x = 200, yet the answer must not
    // change.
    EXPECT_FALSE(ui().IsPointerOverGameObject(1));
}

TEST_F(Events, DraggingAListScrollsItAndCancelsTheClickOnTheEntry) {
    ScrollRect* scroll = CreateScrollView(&canvasObject->transform(), "List");
    scroll->GetComponent<RectTransform>()->sizeDelta = {300, 200};
    int clicks = 0;
    for (int i = 0; i < 10; ++i) {
        Button* b = CreateButton(&scroll->content->transform(), "Entry " + std::to_string(i), "x");
        b->GetComponent<RectTransform>()->sizeDelta = {0, 50};
        b->gameObject().AddComponent<LayoutElement>()->preferredHeight = 50;
        b->onClick.AddListener([&] { ++clicks; });
    }
    // Runs the layout, so the content height and scroll position read below are up to date.
    ui().UpdateCanvases();
    RectTransform* content = scroll->content.get();
    // Ten entries of 50 plus nine gaps of 6 make 554.
    EXPECT_NEAR(content->rect().height, 10 * 50 + 9 * 6, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
    const Vec2 start = Screen({0, 0});
    ui().PointerDown(kMousePointerId, start);
    // Screen y grows upwards, so this pulls the list up. The content ends at 80, the full distance
    // from the press point, with nothing lost to a drag threshold.
    ui().PointerMove(kMousePointerId, start + Vec2(0, 30));
    ui().PointerMove(kMousePointerId, start + Vec2(0, 80));
    ui().PointerUp(kMousePointerId, start + Vec2(0, 80));
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->anchoredPosition.y, 80, 1e-3f);
    // The list cannot be dragged past its ends.
    ui().PointerDown(kMousePointerId, start);
    // From 80 this would take the content to -420; it stops at 0, the top of the list.
    ui().PointerMove(kMousePointerId, start + Vec2(0, -500));
    ui().PointerUp(kMousePointerId, start + Vec2(0, -500));
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    // 1 is the top of the list and 0 the bottom, where the offset is the content height less the
    // visible height: 554 - 184 = 370.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 10 * 50 + 9 * 6 - (200 - 16), 1e-2f);
    // The wheel scrolls too, and a plain click still clicks.
    ui().Scroll(start, {0, 1});
    EXPECT_LT(content->anchoredPosition.y, 10 * 50 + 9 * 6 - (200 - 16) - 1);
    Click(start);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, KeyboardNavigationMovesTheSelectionAndSubmitClicks) {
    int top = 0, bottom = 0, right = 0;
    Button* a = ButtonAt("Top", {0, 100}, {100, 50}, &top);
    ButtonAt("Bottom", {0, -100}, {100, 50}, &bottom);
    ButtonAt("Right", {250, 100}, {100, 50}, &right);
    ui().Navigate(MoveDirection::Down);  // nothing selected: the first control is
    EXPECT_EQ(ui().currentSelectedGameObject(), &a->gameObject());
    ui().KeyDown(UiKey::Down);
    EXPECT_EQ(ui().currentSelectedGameObject()->name(), "Bottom");
    // Return acts on the selected object, so Bottom is clicked although no pointer has touched it.
    ui().KeyDown(UiKey::Return);
    EXPECT_EQ(bottom, 1);
    // Up leads from Bottom back towards Top; Right then goes along the row at y = 100 to the
    // button 250 units away.
    ui().KeyDown(UiKey::Up);
    ui().KeyDown(UiKey::Right);
    EXPECT_EQ(ui().currentSelectedGameObject()->name(), "Right");
    ui().Submit();
    EXPECT_EQ(right, 1);
    // Clicking empty space clears the selection.
    Click(Screen({-350, -250}));
    EXPECT_EQ(ui().currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace sortie::ui::uitest
