#pragma once
// UiSystem: the world's UI service, obtained with world.System<ui::UiSystem>(). Each frame it
// scales the canvases to the screen, runs layout, shows control states, builds one DrawList2D
// per root canvas and hands it to the overlay sink (the renderer). It is also the event
// system: pointer input (mouse and touches, fed by the input bridge or directly by tests) is
// hit-tested against the canvases and dispatched as enter, exit, down, up, click, drag and
// scroll events; it keeps the selected control and routes navigation and typed text.
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/overlay.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/screen_camera.h"

namespace sortie::ui {

class Canvas;
class Graphic;
class RectTransform;

struct RaycastResult {
    GameObject* gameObject = nullptr;  // the hit graphic's object
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // its root canvas
};

struct CanvasDrawList {
    Canvas* canvas = nullptr;
    int sortOrder = 0;  // world-space canvases come below every overlay canvas
    DrawList2D list;
};

struct UiSystemConfig {
    float dragThreshold = 10;  // pixels a press moves before it becomes a drag
};

class UiSystem final : public WorldSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    World& world() const { return world_; }
    UiSystemConfig config;

    // --- screen and camera ---
    void SetScreenSize(Vec2 pixels);  // > 0; the default is 1280 x 720
    Vec2 screenSize() const { return screen_; }
    // The camera world-space canvases are seen through; without one they are not drawn.
    void SetWorldCamera(std::optional<ScreenCamera> camera) { camera_ = camera; }
    const ScreenCamera* worldCamera() const { return camera_ ? &*camera_ : nullptr; }
    // The camera to hit-test and project a canvas with (null for overlay canvases).
    const ScreenCamera* CameraFor(const Canvas& canvas) const;

    // --- frame ---
    // Scales overlay canvases, runs layout and control states. Idempotent; hit tests and
    // drawing call it first.
    void UpdateCanvases();
    // Builds the draw lists of every active root canvas, lowest sort order first.
    const std::vector<CanvasDrawList>& BuildDrawLists();
    const std::vector<CanvasDrawList>& drawLists() const { return drawLists_; }
    // Where draw lists go each frame (the renderer's SubmitOverlay); none by default.
    using OverlaySink = std::function<void(const DrawList2D&, int sortOrder)>;
    void SetOverlaySink(OverlaySink sink) { sink_ = std::move(sink); }
    // Called at the start of each frame to feed pointer and key input (the input bridge).
    using InputSource = std::function<void(UiSystem&)>;
    void SetInputSource(InputSource source) { input_ = std::move(source); }

    // --- hit testing ---
    // Every raycast target under the point, top-most first.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
    GameObject* TopMostHit(Vec2 screenPoint);
    // Whether the pointer (mouse, or a finger id) is over a UI raycast target now.
    bool IsPointerOverGameObject(int pointerId = kMousePointerId);
    bool IsPointOverUi(Vec2 screenPoint) { return TopMostHit(screenPoint) != nullptr; }

    // --- pointer input (screen pixels, origin bottom-left) ---
    void PointerMove(int pointerId, Vec2 position);
    void PointerDown(int pointerId, Vec2 position, PointerButton button = PointerButton::Left);
    void PointerUp(int pointerId, Vec2 position, PointerButton button = PointerButton::Left);
    // A press the system took away (a cancelled touch): released without a click.
    void PointerCancel(int pointerId);
    void Scroll(Vec2 position, Vec2 delta);

    // --- selection, navigation and keyboard ---
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    void Navigate(MoveDirection direction);
    void Submit();
    void Cancel();
    // Typed text (UTF-8) and editing keys go to the focused input field, if any.
    void TextInput(std::string_view utf8);
    void KeyDown(UiKey key);

    // Screen position of an element's centre (projected for world-space canvases).
    bool ElementScreenCenter(const RectTransform& rect, Vec2& out);

    // The canvases enabled on active objects, kept by Canvas::OnEnable/OnDisable (instead of a
    // search of the world each frame), in the order their objects were made.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // WorldSystem phases.
    void PollInput(World& world) override;
    void AfterLateUpdate(World& world) override;
    void Render(World& world) override;
    SystemOrder order() const override { return SystemOrder::Ui; }

private:
    struct Pointer {
        Vec2 position{0};
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        bool released = false;  // a lifted finger, forgotten at the next poll
        Vec2 pressPosition{0};
        Ref<GameObject> enter, press, rawPress, drag;
    };
    std::vector<Canvas*> RootCanvases() const;
    void UpdateHover(int id, Pointer& p, GameObject* hit, PointerEventData& e);
    PointerEventData MakeEvent(int id, const Pointer& p) const;

    World& world_;
    Vec2 screen_{1280, 720};
    std::optional<ScreenCamera> camera_;
    std::map<int, Pointer> pointers_;
    Ref<GameObject> selected_;
    std::vector<CanvasDrawList> drawLists_;
    std::vector<Canvas*> canvases_;
    OverlaySink sink_;
    InputSource input_;
    double lastUnscaled_ = 0;
};

}  // namespace sortie::ui
