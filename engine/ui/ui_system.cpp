/*
 * Runs the UI of a world in two directions. For output, canvases are sized and laid out, their
 * object trees walked, and the graphics turned into batched triangle lists that Render passes to a
 * sink. For input, a pointer position is tested against the same walk, and the hit decides who
 * receives hover, press, click, drag and scroll events. Both begin with UpdateCanvases, so they
 * work on the same layout. Per-pointer records carry a press from down to up, and a single
 * selected object receives navigation and text.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace sortie::ui {
namespace {

// Takes a null component as disabled, so the result of a GetComponent call can be passed straight
// in.
bool Enabled(const Behaviour* b) {
    return b && b->enabled();
}

// Screen-space state inherited down a canvas tree while it is walked.
struct WalkState {
    // Product of the group alphas on the way down: a 0.5 group inside a 0.5 group gives 0.25. The
    // state is passed by value, so a change reaches descendants but not siblings.
    float alpha = 1;
    bool blocksRaycasts = true;
    bool clip = false;
    Vec4 clipRect{0, 0, 0, 0};  // x, y, w, h pixels
};

// Disjoint rectangles give a zero size, not a negative one. For example (0, 0, 100, 100) and (60,
// 20, 100, 50) give (60, 20, 40, 50).
Vec4 Intersect(const Vec4& a, const Vec4& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// Edges count as inside, and with no mask above every point passes.
bool InClip(const WalkState& s, Vec2 p) {
    return !s.clip || (p.x >= s.clipRect.x && p.y >= s.clipRect.y &&
                       p.x <= s.clipRect.x + s.clipRect.z && p.y <= s.clipRect.y + s.clipRect.w);
}

// Calls fn(graphic, state) for every drawable graphic below `go`, in draw order.
template <class F>
void Walk(GameObject& go, WalkState state, UiSystem& ui, const ScreenCamera* cam, F&& fn) {
    // An inactive object ends the walk for its whole subtree.
    if (!go.activeInHierarchy()) return;
    if (auto* g = go.GetComponent<CanvasGroup>(); Enabled(g)) {
        // The inherited values are reset before this group's own are applied. An inherited clip
        // rectangle stays in force.
        if (g->ignoreParentGroups) state.alpha = 1, state.blocksRaycasts = true;
        // A NaN or infinite alpha counts as opaque.
        state.alpha *= mathx::IsFinite(g->alpha) ? mathx::Clamp01(g->alpha) : 1.0f;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
    if (auto* m = go.GetComponent<RectMask2D>(); Enabled(m)) {
        if (auto* rt = go.GetComponent<RectTransform>()) {
            // Starts inverted, so the first corner sets both bounds. The result is the
            // axis-aligned box round the projected corners, which for a rotated mask is larger
            // than the mask itself.
            Vec2 lo(1e30f), hi(-1e30f);
            bool ok = true;
            for (const Vec3& c : rt->GetWorldCorners()) {
                Vec2 p;
                if (cam) {
                    auto s = cam->WorldToScreen(c);
                    if (!s) {
                        // One corner that cannot be projected makes the whole mask an empty
                        // rectangle, since a box from the remaining corners would be wrong.
                        ok = false;
                        break;
                    }
                    p = Vec2(*s);
                } else {
                    p = Vec2(c);
                }
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            const Vec4 r = ok ? Vec4(lo, hi - lo) : Vec4(0);
            // Nested masks can only narrow the area.
            state.clipRect = state.clip ? Intersect(state.clipRect, r) : r;
            state.clip = true;
        }
    }
    // Culling hides this object's own graphics only; its children are still walked.
    const auto* cr = go.GetComponent<CanvasRenderer>();
    if (!cr || !cr->cull)
        for (Graphic* gr : go.GetComponents<Graphic>())
            if (gr->enabled()) fn(*gr, state);
    // Children come after their parent and in sibling order, so later ones are drawn over earlier
    // ones. RaycastAll relies on this order.
    for (Transform* t : go.transform().children()) Walk(t->gameObject(), state, ui, cam, fn);
}

}  // namespace

// Picks up canvases that were enabled before this system existed.
UiSystem::UiSystem(World& world) : world_(world) {
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->enabled()) AddCanvas(*c);
}
UiSystem::~UiSystem() = default;

// Zero, negative or non-finite sizes are ignored and the last good size stays.
void UiSystem::SetScreenSize(Vec2 pixels) {
    if (pixels.x > 0 && pixels.y > 0 && mathx::IsFinite(pixels.x) && mathx::IsFinite(pixels.y))
        screen_ = pixels;
}

// Null has two meanings: an overlay canvas, or a world-space canvas while no camera is set.
// Callers check the render mode to tell them apart.
const ScreenCamera* UiSystem::CameraFor(const Canvas& canvas) const {
    return canvas.isWorldSpace() ? worldCamera() : nullptr;
}

// Keeps the list sorted by instance id through a binary search: with ids 3 and 9 present, 5 goes
// between them. Adding a canvas twice changes nothing.
void UiSystem::AddCanvas(Canvas& canvas) {
    const uint64_t id = canvas.gameObject().instanceId();
    auto at = std::lower_bound(canvases_.begin(), canvases_.end(), id, [](Canvas* c, uint64_t i) {
        return c->gameObject().instanceId() < i;
    });
    if (at != canvases_.end() && *at == &canvas) return;
    canvases_.insert(at, &canvas);
}

// The list holds plain pointers, so a canvas has to be removed before it is destroyed. Removing
// one that is not listed does nothing.
void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

// Returns a new list, which callers may reorder. The sort is stable, so canvases with equal
// sorting order keep the id order set up by AddCanvas.
std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->enabled() && c->isRootCanvas()) out.push_back(c);
    // Lowest first: world-space canvases under every overlay, then by sort order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        const bool wa = a->renderMode == RenderMode::WorldSpace;
        const bool wb = b->renderMode == RenderMode::WorldSpace;
        if (wa != wb) return wa;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void UiSystem::UpdateCanvases() {
    const double now = world_.time().unscaledTime;
    // Time since the last call, not since the last frame. A second call within a frame gets 0, so
    // hit tests do not advance control animations twice; the max keeps the step from being
    // negative.
    const float dt = static_cast<float>(std::max(now - lastUnscaled_, 0.0));
    lastUnscaled_ = now;
    for (Canvas* canvas : RootCanvases()) {
        auto* rt = canvas->GetComponent<RectTransform>();
        if (!rt) continue;
        if (canvas->renderMode != RenderMode::WorldSpace) {
            // An overlay canvas covers the screen: its units are pixels / scale.
            auto* scaler = canvas->GetComponent<CanvasScaler>();
            const float scale = Enabled(scaler) ? scaler->ComputeScale(screen_) : 1.0f;
            canvas->scaleFactor_ = scale;
            rt->anchorMin = rt->anchorMax = Vec2(0);
            rt->pivot = Vec2(0.5f);
            // On a 1280 x 720 screen, a scale of 2/3 gives a canvas of 1920 x 1080 units.
            rt->sizeDelta = screen_ / scale;
            rt->anchoredPosition = Vec2(0);
            Transform& t = canvas->transform();
            // With the pivot in the middle and placed at the screen centre, world x and y of
            // everything below equal screen pixels. Drawing and hit tests on overlay canvases use
            // world positions as pixels because of this.
            t.SetPosition(Vec3(screen_ * 0.5f, 0));
            t.SetRotation(QuatIdentity());
            Vec3 parentScale(1);
            if (Transform* p = t.parent()) parentScale = p->lossyScale();
            // Dividing by the parent's scale cancels it, leaving the canvas at the intended scale.
            // A parent scale near zero is replaced by 1 to avoid dividing by zero.
            auto safe = [](float s) { return std::abs(s) > 1e-12f ? s : 1.0f; };
            t.SetLocalScale(Vec3(scale / safe(parentScale.x), scale / safe(parentScale.y),
                                 scale / safe(parentScale.z)));
        } else {
            canvas->scaleFactor_ = 1;
        }
        // Has to follow the sizing above, since children are laid out within the canvas rectangle.
        RunLayout(*rt);
        for (Selectable* s : canvas->gameObject().GetComponentsInChildren<Selectable>())
            if (s->enabled()) s->UpdateVisualState(dt);
        for (InputField* f : canvas->gameObject().GetComponentsInChildren<InputField>())
            if (f->enabled()) f->UpdateDisplay(dt);
    }
}

// The returned reference is to a member that the next call rebuilds. A single scratch mesh is
// reused for all graphics.
const std::vector<CanvasDrawList>& UiSystem::BuildDrawLists() {
    UpdateCanvases();
    drawLists_.clear();
    UiMesh mesh;
    for (Canvas* canvas : RootCanvases()) {
        const ScreenCamera* cam = CameraFor(*canvas);
        if (canvas->renderMode == RenderMode::WorldSpace && !cam) continue;
        CanvasDrawList out;
        out.canvas = canvas;
        // The offset puts world-space lists below overlays at the sink as well: a sorting order of
        // 5 becomes -999995. This holds while sorting orders stay well under a million in size.
        out.sortOrder =
            canvas->sortingOrder + (canvas->renderMode == RenderMode::WorldSpace ? -1000000 : 0);
        DrawList2D& dl = out.list;
        Walk(canvas->gameObject(), WalkState{}, *this, cam, [&](Graphic& g, const WalkState& st) {
            mesh.Clear();
            // Screen pixels per local unit, so that glyphs rasterise at their drawn size.
            float ppu = 1;
            if (cam) {
                const Vec3 at = g.transform().position();
                const auto a = cam->WorldToScreen(at);
                // Projects the graphic's origin and a point one local unit to its right; their
                // distance in pixels is the scale. If either cannot be projected, the scale stays
                // 1.
                const auto b = cam->WorldToScreen(at + g.transform().TransformVector(vec3::right));
                if (a && b) ppu = glm::length(Vec2(*b) - Vec2(*a));
            } else {
                // Overlay world units are pixels already, so the accumulated x scale is the
                // answer, made positive for mirrored graphics.
                ppu = std::abs(g.transform().lossyScale().x);
            }
            if (!mathx::IsFinite(ppu)) ppu = 1;
            g.PopulateMesh(mesh, MeshContext{std::clamp(ppu, 1e-3f, 1e3f)});
            // Modifiers run in component order, each on the mesh left by the one before.
            // Components that are not behaviours have no enabled switch to respect, so they apply
            // regardless.
            for (const auto& c : g.gameObject().components())
                if (auto* m = dynamic_cast<MeshModifier*>(c.get()))
                    if (!c->isBehaviour() || c->enabled()) m->ModifyMesh(mesh);
            if (mesh.indices.empty()) return;
            const Mat4& m = g.transform().localToWorldMatrix();
            // Mesh indices count from 0 and are shifted by this base. It is also the point to roll
            // back to: the early returns in the loop happen before indices or commands are
            // touched, so cutting the vertices back undoes the graphic completely.
            const uint32_t base = static_cast<uint32_t>(dl.vertices.size());
            for (Vertex2D v : mesh.vertices) {
                const Vec3 w = Vec3(m * glm::vec4(v.position, 0, 1));
                if (cam) {
                    auto s = cam->WorldToScreen(w);
                    if (!s) {
                        dl.vertices.resize(base);  // behind the camera: skip the graphic
                        return;
                    }
                    v.position = Vec2(*s);
                } else {
                    v.position = Vec2(w);
                }
                if (!mathx::IsFinite(v.position.x) || !mathx::IsFinite(v.position.y)) {
                    dl.vertices.resize(base);  // NaN placement: draw nothing
                    return;
                }
                // Group alpha goes into the vertices, so graphics that differ only in alpha can
                // still share a draw command.
                v.color.a *= st.alpha;
                dl.vertices.push_back(v);
            }
            auto image = g.mainImage();
            const uint32_t rtId = g.renderTextureId();
            const uint32_t first = static_cast<uint32_t>(dl.indices.size());
            for (uint32_t i : mesh.indices) dl.indices.push_back(base + i);
            const uint32_t count = static_cast<uint32_t>(mesh.indices.size());
            // Extends the previous command when image, render texture and clipping all match: two
            // quads of 6 indices become one command of 12. Only the last command is considered,
            // because joining an earlier one would change what is drawn over what.
            if (!dl.commands.empty()) {
                DrawCommand2D& last = dl.commands.back();
                if (last.image == image && last.renderTextureId == rtId && last.clip == st.clip &&
                    (!st.clip || last.clipRect == st.clipRect) &&
                    last.firstIndex + last.indexCount == first) {
                    last.indexCount += count;
                    return;
                }
            }
            DrawCommand2D cmd;
            cmd.image = image;
            cmd.firstIndex = first;
            cmd.indexCount = count;
            cmd.clip = st.clip;
            cmd.clipRect = st.clipRect;
            cmd.renderTextureId = rtId;
            dl.commands.push_back(cmd);
        });
        drawLists_.push_back(std::move(out));
    }
    return drawLists_;
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vec2 p) {
    UpdateCanvases();
    std::vector<RaycastResult> hits;
    if (!mathx::IsFinite(p.x) || !mathx::IsFinite(p.y)) return hits;
    // Lowest first on return, hence the reversal.
    auto canvases = RootCanvases();
    std::reverse(canvases.begin(), canvases.end());  // top-most canvas first
    for (Canvas* canvas : canvases) {
        auto* raycaster = canvas->GetComponent<GraphicRaycaster>();
        if (!Enabled(raycaster)) continue;
        const ScreenCamera* cam = CameraFor(*canvas);
        if (canvas->renderMode == RenderMode::WorldSpace && !cam) continue;
        // A camera is present for world-space canvases only, so overlays skip this test.
        if (cam && raycaster->ignoreReversedGraphics) {
            // Seen from behind: the canvas's forward points away from the viewer's ray.
            Vec3 o, d;
            cam->ScreenRay(p, o, d);
            // Seen from the front, the canvas's forward runs along the ray: (0, 0, 1) against (0,
            // 0, 1) gives 1 and is kept, while a canvas turned round gives -1 and is skipped.
            if (glm::dot(canvas->transform().forward(), d) < 0) continue;
        }
        std::vector<RaycastResult> inCanvas;
        Walk(canvas->gameObject(), WalkState{}, *this, cam, [&](Graphic& g, const WalkState& st) {
            // A point outside an enclosing mask does not hit, matching what is drawn. Inherited
            // alpha plays no part here.
            if (!g.raycastTarget || !st.blocksRaycasts || !InClip(st, p)) return;
            if (g.Raycast(p, cam)) inCanvas.push_back({&g.gameObject(), &g, canvas});
        });
        // Reversed within each canvas only, so all hits of an upper canvas stay ahead of those of
        // a lower one.
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());  // last drawn on top
    }
    return hits;
}

GameObject* UiSystem::TopMostHit(Vec2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Repeats the hit test at the stored position, so UI that moved under a resting pointer is
// noticed. A pointer never seen gives false; a lifted finger answers from its last position until
// PollInput drops it.
bool UiSystem::IsPointerOverGameObject(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return false;
    return TopMostHit(it->second.position) != nullptr;
}

// Copies the pointer's state at this moment. Button, delta, scroll and click count are left for
// the caller to fill in.
PointerEventData UiSystem::MakeEvent(int id, const Pointer& p) const {
    PointerEventData e;
    e.pointerId = id;
    e.position = p.position;
    e.pressPosition = p.pressPosition;
    e.dragging = p.dragging;
    e.pointerEnter = p.enter;
    e.pointerPress = p.press;
    e.pointerDrag = p.drag;
    return e;
}

// Compares the ancestor chains of the old and new hit. Moving from a button to its neighbour on
// the same panel sends exit and enter to the buttons, while the shared panel hears nothing. Exits
// go from the innermost object outwards, enters from the outermost inwards.
void UiSystem::UpdateHover(int id, Pointer& p, GameObject* hit, PointerEventData& e) {
    if (p.enter.get() == hit) return;
    // Objects from the old hover up and from the new hover up; events go to those that differ.
    auto chain = [](GameObject* go) {
        std::vector<GameObject*> out;
        for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
            out.push_back(&t->gameObject());
        return out;
    };
    const auto oldChain = chain(p.enter.get());
    const auto newChain = chain(hit);
    auto contains = [](const std::vector<GameObject*>& v, GameObject* g) {
        return std::find(v.begin(), v.end(), g) != v.end();
    };
    // Stored before the events go out, so handlers already see the new hover.
    p.enter = hit;
    e.pointerEnter = hit;
    for (GameObject* g : oldChain)
        if (!contains(newChain, g))
            Execute<PointerExitHandler>(g, [&](PointerExitHandler& h) { h.OnPointerExit(e); });
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!contains(oldChain, *it))
            Execute<PointerEnterHandler>(*it, [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void UiSystem::PointerMove(int id, Vec2 pos) {
    if (!mathx::IsFinite(pos.x) || !mathx::IsFinite(pos.y)) return;
    Pointer& p = pointers_[id];
    // A finger id used again before the next poll must not be erased as lifted.
    p.released = false;
    // Taken before the stored position is overwritten.
    const Vec2 delta = pos - p.position;
    p.position = pos;
    PointerEventData e = MakeEvent(id, p);
    e.delta = delta;
    UpdateHover(id, p, TopMostHit(pos), e);
    if (!p.pressed || !p.drag) return;
    // Measured from the press point, so slow movement adds up: with a threshold of 10, a press at
    // (100, 100) becomes a drag at (106, 108). The move that begins a drag also delivers the first
    // OnDrag below.
    if (!p.dragging && glm::length(pos - p.pressPosition) >= config.dragThreshold) {
        p.dragging = true;
        e.dragging = true;
        Execute<DragHandler>(p.drag.get(), [&](DragHandler& h) { h.OnBeginDrag(e); });
        // A press that turns into a drag of another object is no click.
        if (p.press && p.press.get() != p.drag.get()) {
            // The press ends here, so PointerUp finds no press object later. An object that
            // handles both press and drag keeps its press until release.
            Execute<PointerUpHandler>(p.press.get(),
                                      [&](PointerUpHandler& h) { h.OnPointerUp(e); });
            p.press.reset();
            p.eligibleForClick = false;
        }
    }
    if (p.dragging) Execute<DragHandler>(p.drag.get(), [&](DragHandler& h) { h.OnDrag(e); });
}

void UiSystem::PointerDown(int id, Vec2 pos, PointerButton button) {
    if (!mathx::IsFinite(pos.x) || !mathx::IsFinite(pos.y)) return;
    // Brings the hover up to date first, since the hit used below is the hovered object.
    PointerMove(id, pos);
    Pointer& p = pointers_[id];
    GameObject* hit = p.enter.get();
    p.pressed = true;
    p.dragging = false;
    p.pressPosition = pos;
    p.rawPress = hit;
    PointerEventData e = MakeEvent(id, p);
    e.button = button;
    GameObject* press = FindHandlerObject<PointerDownHandler>(hit);
    GameObject* click = FindHandlerObject<PointerClickHandler>(hit);
    // An object that handles clicks but not presses is still recorded as pressed, because
    // PointerUp compares the two.
    if (!press) press = click;
    // Pressing selects the pressed control, or clears the selection.
    GameObject* selectable = FindHandlerObject<SelectHandler>(hit);
    // Selection changes before OnPointerDown is sent, so the old control is deselected before the
    // new one reacts. Pressing something that is not selectable clears the selection.
    SetSelectedGameObject(selectable && selectable == press ? selectable : nullptr);
    p.press = press;
    p.eligibleForClick = true;
    e.pointerPress = press;
    Execute<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
    // Only remembers the candidate; the drag begins in PointerMove once the threshold is passed.
    p.drag = FindHandlerObject<DragHandler>(hit);
}

void UiSystem::PointerUp(int id, Vec2 pos, PointerButton button) {
    if (!mathx::IsFinite(pos.x) || !mathx::IsFinite(pos.y)) return;
    // The final move may itself start a drag and cancel the click, so it comes before the press is
    // read.
    PointerMove(id, pos);
    Pointer& p = pointers_[id];
    PointerEventData e = MakeEvent(id, p);
    e.button = button;
    GameObject* press = p.press.get();
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    // Looked up again under the release point. Pressing one button and releasing over another
    // clicks neither.
    GameObject* click = FindHandlerObject<PointerClickHandler>(p.enter.get());
    if (press && p.eligibleForClick && press == click) {
        e.clickCount = 1;
        Execute<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (p.dragging) Execute<DragHandler>(p.drag.get(), [&](DragHandler& h) { h.OnEndDrag(e); });
    p.pressed = p.dragging = p.eligibleForClick = false;
    p.press.reset();
    p.drag.reset();
    p.rawPress.reset();
    if (id != kMousePointerId) {
        // A lifted finger leaves what it touched.
        UpdateHover(id, p, nullptr, e);
        // The record stays until the next poll, so queries in this frame can still find the
        // finger.
        p.released = true;
    }
}

void UiSystem::PointerCancel(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    // Cleared first, so PointerUp sends the up and end-drag events but no click.
    p.eligibleForClick = false;
    PointerUp(id, p.position);
}

void UiSystem::Scroll(Vec2 pos, Vec2 delta) {
    // Moves the mouse pointer too, so hover events may be sent before the scroll.
    PointerMove(kMousePointerId, pos);
    Pointer& p = pointers_[kMousePointerId];
    PointerEventData e = MakeEvent(kMousePointerId, p);
    e.scrollDelta = delta;
    GameObject* target = FindHandlerObject<ScrollHandler>(p.enter.get());
    Execute<ScrollHandler>(target, [&](ScrollHandler& h) { h.OnScroll(e); });
}

void UiSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Changed before the events, so a handler that asks for the selection gets the new one. The
    // old object is told before the new, and null clears the selection.
    selected_ = go;
    Execute<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
    Execute<SelectHandler>(go, [](SelectHandler& h) { h.OnSelect(); });
}

void UiSystem::Navigate(MoveDirection dir) {
    GameObject* sel = selected_.get();
    // A selected object that has become inactive counts as no selection, so navigation starts
    // afresh.
    if (sel && !sel->activeInHierarchy()) sel = nullptr;
    if (!sel) {
        // Nothing selected: the first active, interactable control takes the selection.
        for (Selectable* s : world_.FindObjectsOfType<Selectable>())
            if (s->enabled() && s->IsInteractable()) {
                SetSelectedGameObject(&s->gameObject());
                return;
            }
        return;
    }
    AxisEventData e{dir};
    Execute<MoveHandler>(sel, [&](MoveHandler& h) { h.OnMove(e); });
}

void UiSystem::Submit() {
    Execute<SubmitHandler>(selected_.get(), [](SubmitHandler& h) { h.OnSubmit(); });
}

void UiSystem::Cancel() {
    Execute<CancelHandler>(selected_.get(), [](CancelHandler& h) { h.OnCancel(); });
}

void UiSystem::TextInput(std::string_view utf8) {
    GameObject* sel = selected_.get();
    if (!sel) return;
    // Text is dropped unless the selected field is also focused.
    if (auto* f = sel->GetComponent<InputField>(); f && f->isFocused()) f->AppendText(utf8);
}

void UiSystem::KeyDown(UiKey key) {
    GameObject* sel = selected_.get();
    if (sel)
        if (auto* f = sel->GetComponent<InputField>(); f && f->isFocused()) {
            // A focused field takes every key, arrows and Escape included, so editing does not
            // move the selection.
            f->ProcessKey(key);
            return;
        }
    switch (key) {
        case UiKey::Up:
            Navigate(MoveDirection::Up);
            break;
        case UiKey::Down:
            Navigate(MoveDirection::Down);
            break;
        case UiKey::Left:
            Navigate(MoveDirection::Left);
            break;
        case UiKey::Right:
            Navigate(MoveDirection::Right);
            break;
        case UiKey::Return:
            Submit();
            break;
        case UiKey::Escape:
            Cancel();
            break;
        default:
            break;
    }
}

bool UiSystem::ElementScreenCenter(const RectTransform& rect, Vec2& out) {
    UpdateCanvases();
    // The rectangle is relative to the pivot, so its centre is not always the origin: a 560 wide
    // element with pivot (0, 0.5) has its centre at (280, 0).
    const Vec3 c = rect.transform().TransformPoint(Vec3(rect.rect().center(), 0));
    const Canvas* canvas = rect.gameObject().GetComponentInParent<Canvas>();
    const ScreenCamera* cam =
        canvas ? CameraFor(*const_cast<Canvas*>(canvas)->rootCanvas()) : nullptr;
    if (canvas && canvas->isWorldSpace()) {
        // Without a camera, or when the point cannot be projected, the output is left untouched.
        // It is meaningful only when the result is true.
        if (!cam) return false;
        auto s = cam->WorldToScreen(c);
        if (!s) return false;
        out = Vec2(*s);
    } else {
        out = Vec2(c);
    }
    return mathx::IsFinite(out.x) && mathx::IsFinite(out.y);
}

void UiSystem::PollInput(World&) {
    // Lifted fingers are dropped before new input arrives, which gives them one frame of life
    // after release.
    std::erase_if(pointers_, [](const auto& kv) { return kv.second.released; });
    if (input_) input_(*this);
}

void UiSystem::AfterLateUpdate(World&) {
    // Runs after the late updates, so the lists reflect their changes to transforms and text.
    BuildDrawLists();
}

void UiSystem::Render(World&) {
    // Without a sink nothing is submitted, though the lists are still built and can be read.
    if (!sink_) return;
    for (const CanvasDrawList& d : drawLists_)
        if (!d.list.commands.empty()) sink_(d.list, d.sortOrder);
}

}  // namespace sortie::ui
