#pragma once
// Selectable: the base of controls (Button, Toggle, Dropdown, InputField). It tracks hover,
// press and selection, shows them on its target graphic by colour tint or sprite swap, and
// links to neighbours for gamepad and keyboard navigation. A non-interactable control (or
// one under a non-interactable CanvasGroup) takes no events: they go on to its parents.
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/sprite.h"

namespace sortie::ui {

enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

struct ColorBlock {
    Vec4 normalColor{1, 1, 1, 1};
    Vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Vec4 pressedColor{0.784f, 0.784f, 0.784f, 1};
    Vec4 selectedColor{0.96f, 0.96f, 0.96f, 1};
    Vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;  // 1..5
    float fadeDuration = 0.1f;  // seconds of unscaled time; 0 switches at once
    template <class V>
    void Visit(V& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("selectedColor", selectedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
        v("fadeDuration", fadeDuration);
    }
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    template <class V>
    void Visit(V& v) {
        v("highlightedSprite", highlightedSprite);
        v("pressedSprite", pressedSprite);
        v("selectedSprite", selectedSprite);
        v("disabledSprite", disabledSprite);
    }
};

class Selectable;

enum class NavigationMode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };

struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // Explicit only
    template <class V>
    void Visit(V& v) {
        v("mode", mode);
        v("selectOnUp", selectOnUp);
        v("selectOnDown", selectOnDown);
        v("selectOnLeft", selectOnLeft);
        v("selectOnRight", selectOnRight);
    }
};

enum class SelectionState { Normal = 0, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Behaviour,
                   public EventFilter,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public MoveHandler {
public:
    static constexpr const char* kTypeName = "Selectable";
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;  // found on the object at Awake when empty
    Navigation navigation;

    template <class V>
    void Visit(V& v) {
        v("interactable", interactable);
        v("transition", transition);
        v("colors", colors);
        v("spriteState", spriteState);
        v("targetGraphic", targetGraphic);
        v("navigation", navigation);
    }

    void Awake() override;
    void OnDisable() override;

    // Interactable and every CanvasGroup above allows interaction.
    bool IsInteractable() const;
    bool AcceptsEvents() const override { return IsInteractable(); }
    SelectionState currentState() const;
    // Shows the current state on the target graphic (the UI pass calls it every frame).
    void UpdateVisualState(float unscaledDelta = 0);
    void Select();

    // Neighbours for navigation (null when none).
    Selectable* FindSelectableOnLeft();
    Selectable* FindSelectableOnRight();
    Selectable* FindSelectableOnUp();
    Selectable* FindSelectableOnDown();
    Selectable* FindSelectable(Vec2 screenDirection);

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override { hasSelection_ = true; }
    void OnDeselect() override { hasSelection_ = false; }
    void OnMove(AxisEventData& e) override;

    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return hasSelection_; }

protected:
    // The centre of this control in screen pixels (navigation, test hook).
    bool ScreenCenter(Vec2& out) const;

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    Vec4 fadeFrom_{1}, fadeTo_{1};
    float fadeT_ = 1;
};

}  // namespace sortie::ui
