/*
 * Joins a world's UiSystem to input, camera and renderer through callbacks set once in
 * ConnectUiToEngine. The input source first passes on screen size and main camera, then feeds
 * pointers, then keys. Pointers come before keys, so a press that changes the selection already
 * decides where the same call's keys go. Keys go either to a focused input field or to navigation,
 * not to both. A BridgeState held by the input source carries the last mouse position and the axis
 * latches from one call to the next.
 */
#include "engine/ui/engine_bridge.h"

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_test_hook.h"
#include "engine/ui/utf8.h"

namespace sortie::ui {
namespace {

// Per-world state of the bridge between frames.
struct BridgeState {
    // Far off any screen, so the first real mouse position counts as a move.
    Vec2 lastMouse{-1e9f, -1e9f};
    int latchX = 0, latchY = 0;  // navigation axes must return near 0 before moving again
};

// True only for a field being edited; one that is merely selected still leaves the keys to
// navigation.
bool FieldFocused(UiSystem& ui) {
    GameObject* sel = ui.currentSelectedGameObject();
    auto* f = sel ? sel->GetComponent<InputField>() : nullptr;
    return f && f->isFocused();
}

void FeedPointers(UiSystem& ui, InputSystem& in, BridgeState& st) {
    if (in.touchCount() > 0) {
        // Touches drive the UI on their own (the mouse only mirrors the first finger).
        for (const Touch& t : in.touches()) {
            switch (t.phase) {
                case TouchPhase::Began:
                    ui.PointerDown(t.fingerId, t.position);
                    break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    ui.PointerMove(t.fingerId, t.position);
                    break;
                case TouchPhase::Ended:
                    ui.PointerUp(t.fingerId, t.position);
                    break;
                case TouchPhase::Canceled:
                    ui.PointerCancel(t.fingerId);
                    break;
            }
        }
        // lastMouse stays as it was during touches, so the first call without them compares
        // against the position from before.
        return;
    }
    const Vec2 mouse = Vec2(in.mousePosition());
    // The move goes out before the buttons, so a press follows the pointer's arrival at its new
    // position.
    if (mouse != st.lastMouse) ui.PointerMove(kMousePointerId, mouse);
    st.lastMouse = mouse;
    const PointerButton buttons[] = {PointerButton::Left, PointerButton::Right,
                                     PointerButton::Middle};
    const KeyCode codes[] = {KeyCode::Mouse0, KeyCode::Mouse1, KeyCode::Mouse2};
    for (int i = 0; i < 3; ++i) {
        // Down is tested before up, so a press and release within one frame arrive in that order.
        if (in.GetKeyDown(codes[i])) ui.PointerDown(kMousePointerId, mouse, buttons[i]);
        if (in.GetKeyUp(codes[i])) ui.PointerUp(kMousePointerId, mouse, buttons[i]);
    }
    const Vec2 wheel = in.mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) ui.Scroll(mouse, wheel);
}

void FeedKeys(UiSystem& ui, InputSystem& in, BridgeState& st) {
    if (FieldFocused(ui)) {
        // Typed text, with backspace and return as the input module reports them.
        std::string chunk;
        // Plain characters gather in chunk and are sent before each control key, which keeps the
        // typing order: "ab", backspace, "c" becomes TextInput("ab"), Backspace, TextInput("c").
        for (char32_t c : DecodeUtf8(in.inputString())) {
            if (c == U'\b' || c == U'\n' || c == U'\r') {
                if (!chunk.empty()) ui.TextInput(chunk), chunk.clear();
                ui.KeyDown(c == U'\b' ? UiKey::Backspace : UiKey::Return);
                // The key may have ended editing; the remaining characters and the keys below are
                // then dropped.
                if (!FieldFocused(ui)) return;
            } else {
                chunk += EncodeUtf8(std::u32string(1, c));
            }
        }
        if (!chunk.empty()) ui.TextInput(chunk);
        const std::pair<KeyCode, UiKey> keys[] = {
            {KeyCode::LeftArrow, UiKey::Left}, {KeyCode::RightArrow, UiKey::Right},
            {KeyCode::Home, UiKey::Home},      {KeyCode::End, UiKey::End},
            {KeyCode::Delete, UiKey::Delete},  {KeyCode::Escape, UiKey::Escape}};
        for (auto [code, key] : keys)
            if (in.GetKeyDown(code)) ui.KeyDown(key);
        // Leaving here keeps arrows, Submit and Cancel from also driving navigation while a field
        // is edited.
        return;
    }
    if (!ui.currentSelectedGameObject()) return;
    // One push gives one move: 0.6 navigates and sets the latch, 0.3 changes nothing, 0.1 releases
    // it, and the next value above 0.5 navigates again. The gap between 0.2 and 0.5 stops a
    // wavering stick from repeating. A swing straight from 1 to -1 gives no second move until a
    // value near 0 has been seen.
    auto step = [&](float v, int& latch, MoveDirection neg, MoveDirection pos) {
        if (latch == 0 && std::abs(v) > 0.5f) {
            latch = v > 0 ? 1 : -1;
            ui.Navigate(v > 0 ? pos : neg);
        } else if (std::abs(v) < 0.2f) {
            latch = 0;
        }
    };
    step(in.GetAxisRaw("Horizontal"), st.latchX, MoveDirection::Left, MoveDirection::Right);
    step(in.GetAxisRaw("Vertical"), st.latchY, MoveDirection::Down, MoveDirection::Up);
    if (in.GetButtonDown("Submit")) ui.Submit();
    if (in.GetButtonDown("Cancel")) ui.Cancel();
}

}  // namespace

void ConnectUiToEngine(World& world) {
    UiSystem& ui = world.System<UiSystem>();
    // Owned by the input source lambda, so each connected world has its own latches and mouse
    // position.
    auto state = std::make_shared<BridgeState>();
    ui.SetInputSource([state](UiSystem& ui) {
        World& w = ui.world();
        ui.SetScreenSize(Vec2(Screen::width(), Screen::height()));
        // Looked up on each call, so a change of main camera is picked up; without one the UI's
        // world camera is cleared.
        if (Camera* cam = Camera::Main(w)) {
            ScreenCamera sc;
            sc.viewProjection = cam->viewProjectionMatrix();
            sc.viewport = Vec2(cam->pixelWidth(), cam->pixelHeight());
            ui.SetWorldCamera(sc);
        } else {
            ui.SetWorldCamera(std::nullopt);
        }
        if (InputSystem* in = w.FindSystem<InputSystem>()) {
            FeedPointers(ui, *in, *state);
            FeedKeys(ui, *in, *state);
        }
    });
    // This callback and the scripted one hold world by reference, so the world must outlive them.
    ui.SetOverlaySink([&world](const DrawList2D& list, int sortOrder) {
        world.System<RenderSystem>().SubmitOverlay(list, sortOrder);
    });
    world.System<InputSystem>().onScriptedUiAction = [&world](std::string_view kind,
                                                              std::string_view path) {
        return HandleScriptedUiAction(world, kind, path);
    };
}

}  // namespace sortie::ui
