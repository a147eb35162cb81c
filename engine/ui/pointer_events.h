#pragma once
// Pointer and navigation events, and the handler interfaces a component implements to get
// them. The UI system finds a handler by walking up from the object under the pointer.
#include "engine/core/game_object.h"
#include "engine/math/mathx.h"

namespace sortie::ui {

inline constexpr int kMousePointerId = -1;  // touches use their finger id (>= 0)

// Keys the UI reacts to (text editing and navigation).
enum class UiKey { Backspace, Delete, Left, Right, Home, End, Return, Escape, Tab, Up, Down };

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };
enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

struct PointerEventData {
    int pointerId = kMousePointerId;
    PointerButton button = PointerButton::Left;
    Vec2 position{0, 0};  // screen pixels, origin bottom-left
    Vec2 delta{0, 0};     // since the last event of this pointer
    Vec2 pressPosition{0, 0};
    Vec2 scrollDelta{0, 0};
    int clickCount = 0;
    bool dragging = false;
    Ref<GameObject> pointerEnter;  // the object under the pointer (the hit graphic's)
    Ref<GameObject> pointerPress;  // the press handler of the current press
    Ref<GameObject> pointerDrag;
    bool used = false;
    void Use() { used = true; }
};

struct AxisEventData {
    MoveDirection moveDir = MoveDirection::None;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) {}
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData& e) {}
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};
class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit() = 0;
};
class CancelHandler {
public:
    virtual ~CancelHandler() = default;
    virtual void OnCancel() = 0;
};
class MoveHandler {
public:
    virtual ~MoveHandler() = default;
    virtual void OnMove(AxisEventData& e) = 0;
};

// A component on `go` that implements H, enabled and not being destroyed; null when none.
// Components that refuse events (a non-interactable control) answer AcceptsEvents false.
class EventFilter {
public:
    virtual ~EventFilter() = default;
    virtual bool AcceptsEvents() const = 0;
};

template <class H>
H* FindHandlerOn(GameObject& go) {
    for (const auto& c : go.components()) {
        if (c->destroyPending() || (c->isBehaviour() && !c->enabled())) continue;
        auto* h = dynamic_cast<H*>(c.get());
        if (!h) continue;
        if (auto* f = dynamic_cast<EventFilter*>(c.get()); f && !f->AcceptsEvents()) continue;
        return h;
    }
    return nullptr;
}

// The nearest object from `go` up that has an accepting H handler.
template <class H>
GameObject* FindHandlerObject(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (FindHandlerOn<H>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Calls `fn(handler)` for every accepting H handler on `go`; false when there was none.
template <class H, class F>
bool Execute(GameObject* go, F&& fn) {
    if (!go) return false;
    bool any = false;
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {  // a handler may add components
        Component* c = comps[i].get();
        if (c->destroyPending() || (c->isBehaviour() && !c->enabled())) continue;
        auto* h = dynamic_cast<H*>(c);
        if (!h) continue;
        if (auto* f = dynamic_cast<EventFilter*>(c); f && !f->AcceptsEvents()) continue;
        fn(*h);
        any = true;
    }
    return any;
}

}  // namespace sortie::ui
