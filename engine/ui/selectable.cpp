/*
 * Combines hover, press and selection flags into one state, shows it on a graphic, and finds the
 * next control when navigation moves. The pointer and selection callbacks just set flags;
 * UpdateVisualState later reads them through currentState and drives the tint or the override
 * sprite. OnMove picks a neighbour by explicit link or by a search on screen, then selects it
 * through the UI system. Interactability is worked out afresh on each query by walking up the
 * hierarchy, so changes to a CanvasGroup need no notification.
 */
#include "engine/ui/selectable.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

namespace sortie::ui {

// A graphic assigned beforehand wins. If none is found either, UpdateVisualState has nothing to
// draw on and returns early.
void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// Clears the flags and the look together, so a control disabled in mid-press does not come back
// pressed. With fadeT_ at 1, the next update shows an unchanged target colour at once instead of
// fading to it.
void Selectable::OnDisable() {
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    if (Graphic* g = targetGraphic.get()) {
        g->SetTint(Vec4(1));
        if (auto* img = dynamic_cast<Image*>(g); img && transition == Transition::SpriteSwap)
            img->overrideSprite.reset();
    }
    fadeT_ = 1;
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // The walk starts at this object, so a CanvasGroup on the control itself counts. Disabled
    // groups are skipped. A group with ignoreParentGroups is still asked first and then ends the
    // walk, so it shields the control from groups above it but not from itself.
    for (Transform* t = &transform(); t; t = t->parent()) {
        auto* g = t->gameObject().GetComponent<CanvasGroup>();
        if (g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

// The order of the tests is the priority. A selected control under the pointer shows Selected
// rather than Highlighted, and a press overrides both.
SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisualState(float dt) {
    // A control that refuses events may not receive the exit or release that would clear these
    // flags. Selection is kept, so the control shows Selected again once it is interactable.
    if (!IsInteractable()) pointerInside_ = pointerDown_ = false;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    const SelectionState s = currentState();
    if (transition == Transition::ColorTint) {
        Vec4 c = colors.normalColor;
        switch (s) {
            case SelectionState::Highlighted:
                c = colors.highlightedColor;
                break;
            case SelectionState::Pressed:
                c = colors.pressedColor;
                break;
            case SelectionState::Selected:
                c = colors.selectedColor;
                break;
            case SelectionState::Disabled:
                c = colors.disabledColor;
                break;
            default:
                break;
        }
        // The multiplier scales alpha too: at 2, the default disabled alpha of 0.5 becomes 1, and
        // its 0.784 channels reach 1.568 and are cut to 1.
        c *= mathx::Clamp(colors.colorMultiplier, 1, 5);
        c = glm::clamp(c, Vec4(0), Vec4(1));
        // A new target starts from the tint now on screen, so a fade interrupted halfway turns
        // without a jump.
        if (c != fadeTo_) {
            fadeFrom_ = g->tint;
            fadeTo_ = c;
            fadeT_ = 0;
        }
        // With a duration of 0.1 and dt of 0.025, fadeT_ grows by 0.25 and the fade takes four
        // updates. A dt of 0, the default, leaves progress as it is; a zero duration or a negative
        // dt finishes the fade at once.
        if (colors.fadeDuration > 0 && dt >= 0)
            fadeT_ += dt / colors.fadeDuration;
        else
            fadeT_ = 1;
        fadeT_ = mathx::Clamp01(fadeT_);
        g->SetTint(fadeFrom_ + (fadeTo_ - fadeFrom_) * fadeT_);
    } else if (transition == Transition::SpriteSwap) {
        g->SetTint(Vec4(1));
        if (auto* img = dynamic_cast<Image*>(g)) {
            // Stays null for Normal and for states with no sprite assigned, which clears the
            // override below.
            std::shared_ptr<Sprite> sp;
            switch (s) {
                case SelectionState::Highlighted:
                    sp = spriteState.highlightedSprite;
                    break;
                case SelectionState::Pressed:
                    sp = spriteState.pressedSprite;
                    break;
                case SelectionState::Selected:
                    sp = spriteState.selectedSprite;
                    break;
                case SelectionState::Disabled:
                    sp = spriteState.disabledSprite;
                    break;
                default:
                    break;
            }
            img->overrideSprite = sp;
        }
    } else {
        // None and Animation hold the tint at white, so a tint set from elsewhere lasts only until
        // the next update.
        g->SetTint(Vec4(1));
    }
}

// Leaves hasSelection_ alone; that flag follows from OnSelect and OnDeselect.
void Selectable::Select() {
    if (auto* ui = world().FindSystem<UiSystem>())
        ui->SetSelectedGameObject(&gameObject());
    else
        world().System<UiSystem>().SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}
void Selectable::OnPointerDown(PointerEventData& e) {
    // Other buttons are ignored on press and release alike, so letting go of the right button does
    // not end a left press.
    if (e.button != PointerButton::Left) return;
    pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
}

// Returns false when there is no RectTransform or the UI system can't place it; out should then
// not be used.
bool Selectable::ScreenCenter(Vec2& out) const {
    auto* rt = GetComponent<RectTransform>();
    return rt && world().System<UiSystem>().ElementScreenCenter(*rt, out);
}

// Searches the whole world for the best control in a screen direction, y up. Going right, a target
// 100 pixels straight ahead scores 100 / 10000 = 0.01, while one at (100, 100) scores 100 / 20000
// = 0.005 and loses. On a tie the first one found stays.
Selectable* Selectable::FindSelectable(Vec2 dir) {
    Vec2 from;
    if (!ScreenCenter(from) || glm::length(dir) < 1e-6f) return nullptr;
    dir = glm::normalize(dir);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : world().FindObjectsOfType<Selectable>()) {
        if (s == this || !s->enabled() || !s->IsInteractable() ||
            s->navigation.mode == NavigationMode::None)
            continue;
        Vec2 to;
        if (!s->ScreenCenter(to)) continue;
        const Vec2 d = to - from;
        const float along = glm::dot(d, dir);
        // Drops targets behind or exactly to the side. It also drops one with the same centre,
        // which would otherwise divide by zero below.
        if (along <= 0) continue;
        // Prefers near targets straight ahead: cos(angle) / distance.
        const float score = along / glm::dot(d, d);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Selectable* Selectable::FindSelectableOnLeft() {
    // An explicit link is returned as it is, even when null, with no fallback to the search. The
    // other three directions do the same.
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnLeft.get();
    if (navigation.mode == NavigationMode::None || navigation.mode == NavigationMode::Vertical)
        return nullptr;
    return FindSelectable({-1, 0});
}
Selectable* Selectable::FindSelectableOnRight() {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnRight.get();
    if (navigation.mode == NavigationMode::None || navigation.mode == NavigationMode::Vertical)
        return nullptr;
    return FindSelectable({1, 0});
}
Selectable* Selectable::FindSelectableOnUp() {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnUp.get();
    // Up and down are blocked by Horizontal mode, as left and right are by Vertical.
    if (navigation.mode == NavigationMode::None || navigation.mode == NavigationMode::Horizontal)
        return nullptr;
    return FindSelectable({0, 1});
}
Selectable* Selectable::FindSelectableOnDown() {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnDown.get();
    if (navigation.mode == NavigationMode::None || navigation.mode == NavigationMode::Horizontal)
        return nullptr;
    return FindSelectable({0, -1});
}

void Selectable::OnMove(AxisEventData& e) {
    Selectable* next = nullptr;
    switch (e.moveDir) {
        case MoveDirection::Left:
            next = FindSelectableOnLeft();
            break;
        case MoveDirection::Right:
            next = FindSelectableOnRight();
            break;
        case MoveDirection::Up:
            next = FindSelectableOnUp();
            break;
        case MoveDirection::Down:
            next = FindSelectableOnDown();
            break;
        default:
            break;
    }
    // Explicit links have not passed the checks in FindSelectable, so the active state is tested
    // here. With no usable neighbour the selection stays put.
    if (next && next->isActiveAndEnabled()) next->Select();
}

}  // namespace sortie::ui
