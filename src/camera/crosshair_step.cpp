// The rig's crosshair step: the system cursor (visibility, lock, image), whether the crosshair
// shows, its spread and parts, its place for the view, and the pick-up hint.
#include <algorithm>

#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/outline.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "src/camera/camera_controller.h"
#include "src/camera/crosshair_rules.h"
#include "src/camera/rig_queries.h"
#include "src/character/inventory_link.h"
#include "src/game/ui_manager.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;
using Sight = CrosshairQuery::Sight;

constexpr int kPickUpControl = 11;

// The cursor picture of a sprite: its rectangle's pixels, top row first.
bool CursorPixels(const ui::Sprite& sprite, CursorImage& out) {
    const ui::Texture* texture = sprite.texture.get();
    const Image2D* image = texture ? texture->image.get() : nullptr;
    if (!image || image->rgba.size() < size_t(image->width) * size_t(image->height) * 4) return false;
    const int x0 = int(sprite.rect.x), w = int(sprite.rect.z), h = int(sprite.rect.w);
    const int top = image->height - int(sprite.rect.y) - h;  // rect y counts from the bottom
    const bool whole = w <= 0 || h <= 0;
    out.width = whole ? image->width : w;
    out.height = whole ? image->height : h;
    const int left = whole ? 0 : x0, first = whole ? 0 : top;
    if (left < 0 || first < 0 || left + out.width > image->width || first + out.height > image->height)
        return false;
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    for (int row = 0; row < out.height; ++row)
        std::copy_n(&image->rgba[(size_t(first + row) * size_t(image->width) + size_t(left)) * 4],
                    size_t(out.width) * 4, &out.rgba[size_t(row) * size_t(out.width) * 4]);
    return true;
}

void Show(ui::Image* part, bool on) {
    if (part) part->gameObject().SetActive(on);
}

void ShowPickUpHint(UIManager* ui, bool touch, bool on) {
    if (!ui) return;
    if (touch) {
        if (GameObject* control = ui->uiButtons[kPickUpControl].get()) control->SetActive(on);
    } else if (ui::RawImage* image = ui->CharacterUI.PickupImage.get()) {
        image->gameObject().SetActive(on);
    }
}

// Anchors the crosshair at `anchor` and places it at `position`; shown afresh when the anchors
// change so that the layout takes them at once.
void PlaceCrosshair(Transform* crosshair, Vec2 anchor, Vec2 position) {
    auto* rect = crosshair ? crosshair->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    if (!rect) return;
    const bool anchorsChange = rect->anchorMin != anchor || rect->anchorMax != anchor;
    if (!anchorsChange && rect->anchoredPosition == position) return;  // where it was: the layout keeps it
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(position);
    if (anchorsChange && crosshair->gameObject().activeSelf()) {
        crosshair->gameObject().SetActive(false);
        crosshair->gameObject().SetActive(true);
    }
}

}  // namespace

void CameraController::CrosshairStep() {
    if (!Controller) return;
    sortie::Controller& c = *Controller;
    if (!c.ActiveCharacter || c.AdjustmentScene) return;
    const bool mobileDebug = c.projectSettings && c.projectSettings->mobileDebug;
    const bool touch = TouchScreen();
    const InventoryLink* inventory = c.Inventory();
    const CrosshairQuery q = inventory ? inventory->Crosshair() : CrosshairQuery{};
    const bool paused = c.isPause || cameraPause;
    const bool topDownLocked = c.TypeOfCamera == CameraType::TopDown && c.CameraParameters.LockCamera;
    auto* ui = c.UIManager.As<UIManager>().get();
    ReportMissingCrosshairParts();

    // The cursor shows where it is the aim or the UI needs it.
    Cursor::SetVisible((topDownLocked && !useGamepad) || (paused && canUseCursorInPause) ||
                       mobileDebug || q.wheelOpen || c.IsDead());

    // The view's own cursor picture in the locked top-down view.
    const auto& picture = c.CameraParameters.CursorImage;
    if (topDownLocked && !paused && !q.wheelOpen && !c.IsDead()) {
        if (picture && !cursorImageHasChanged) {
            CursorImage pixels;
            if (CursorPixels(*picture, pixels)) {
                Cursor::SetCursor(&pixels, {0, 0});
            } else {
                Log::Warning("(Camera) CameraParameters.CursorImage has no readable pixels; the "
                             "system cursor stays.",
                             this);
            }
            cursorImageHasChanged = true;
        }
    } else if (cursorImageHasChanged) {
        Cursor::SetCursor(nullptr);
        cursorImageHasChanged = false;
    }

    // Nothing of the crosshair while paused, in the wheel or on a remote copy.
    if (paused || q.wheelOpen || c.isMultiplayerCharacter) {
        if (Crosshair) Crosshair->gameObject().SetActive(false);
        ShowPickUpHint(ui, touch, false);
        if ((paused || q.wheelOpen || mobileDebug) && Cursor::lockState() != CursorLockMode::None)
            Cursor::SetLockState(CursorLockMode::None);
        return;
    }

    // Whether it shows: what the view wants, unless the held weapon is blocked by a wall,
    // reloading (outside the top-down view) or aiming a throw.
    camera::CrosshairViewState view;
    view.view = c.TypeOfCamera;
    view.aiming = CameraAim;
    view.occluded = cameraOcclusion;
    view.sprintMoving = c.isSprint && camera::AnimBool(c, "Move");
    view.cursorAims = topDownLocked && !useGamepad;
    view.pickUp = q.pickUp;
    view.armedEntry = q.armedEntry;
    const bool viewWants = camera::ViewWantsCrosshair(view);
    const bool weaponAllows = !q.weaponHeld ||
                              !(q.wallBlocked || (c.TypeOfCamera != CameraType::TopDown && q.reloading) ||
                                q.aimingThrow);
    if (Crosshair) Crosshair->gameObject().SetActive(viewWants && weaponAllows);

    // The spread: the parts ease toward the weapon's positions, pushed out by attacking
    // and moving.
    crosshairMultiplier = camera::CrosshairSpread(camera::AnimBool(c, "Attack"),
                                                   camera::AnimFloat(c, "Horizontal"),
                                                   camera::AnimFloat(c, "Vertical"));
    const float dt = world().time().deltaTime;
    ui::Image* parts[5] = {nullptr, upPart.get(), downPart.get(), rightPart.get(), leftPart.get()};
    if (q.weaponHeld)
        for (int k = 1; k <= 4; ++k) {
            currentCrosshairPositions[size_t(k)] = camera::EaseCrosshairPart(
                currentCrosshairPositions[size_t(k)], q.partsPositions[size_t(k)],
                crosshairMultiplier, dt);
            if (parts[k])
                if (auto* rect = parts[k]->GetComponent<ui::RectTransform>();
                    rect && rect->anchoredPosition != currentCrosshairPositions[size_t(k)])
                    rect->SetAnchoredPosition(currentCrosshairPositions[size_t(k)]);
        }

    // The parts the sight uses.
    ui::Image* middle = middlePart.get();
    const bool middleHasSprite = middle && middle->sprite;
    if (!q.weaponHeld) {
        for (ui::Image* part : {upPart.get(), downPart.get(), rightPart.get(), leftPart.get(), middle})
            Show(part, false);
    } else if (c.TypeOfCamera == CameraType::TopDown) {
        for (ui::Image* part : {upPart.get(), downPart.get(), rightPart.get(), leftPart.get()})
            Show(part, false);
        Show(middle, true);
        if (middle)
            if (auto* outline = middle->GetComponent<ui::Outline>()) outline->SetEnabled(false);
    } else {
        Show(middle, middleHasSprite);
        Show(rightPart.get(), q.sight != Sight::OnePart);
        Show(leftPart.get(), q.sight != Sight::OnePart);
        Show(upPart.get(), q.sight == Sight::FourParts);
        Show(downPart.get(), q.sight == Sight::FourParts);
    }

    // Its place, and the cursor's lock (never changed with mobileDebug, nor for a dead
    // character, whose death screen needs the cursor).
    const bool mayLock = !mobileDebug && !c.IsDead();
    if (c.TypeOfCamera == CameraType::TopDown && c.CameraParameters.LockCamera) {
        if (mayLock) Cursor::SetLockState(CursorLockMode::Confined);
        if (useGamepad && BodyLookAt && Camera) {
            const Vec3 screen = Camera->WorldToScreenPoint(BodyLookAt->position());
            PlaceCrosshair(Crosshair.get(), {0, 0}, {screen.x, screen.y});
        }
    } else if (c.TypeOfCamera == CameraType::TopDown) {
        if (mayLock) Cursor::SetLockState(CursorLockMode::Locked);
        PlaceCrosshair(Crosshair.get(), {0.5f, 0.5f}, {CrosshairOffsetX, CrosshairOffsetY});
    } else {
        if (mayLock) Cursor::SetLockState(CursorLockMode::Locked);
        PlaceCrosshair(Crosshair.get(), {0.5f, 0.5f}, {0, 0});
    }

    ShowPickUpHint(ui, touch, q.pickUp);
}

void CameraController::ReportMissingCrosshairParts() {
    if (crosshairPartsReported_) return;
    crosshairPartsReported_ = true;
    std::string missing;
    const std::pair<const char*, bool> fields[] = {
        {"Crosshair", bool(Crosshair)}, {"upPart", bool(upPart)},     {"downPart", bool(downPart)},
        {"rightPart", bool(rightPart)}, {"leftPart", bool(leftPart)}, {"middlePart", bool(middlePart)}};
    for (const auto& [name, present] : fields)
        if (!present) missing += std::string(missing.empty() ? "" : ", ") + name;
    if (!missing.empty())
        Log::Warning("(Camera) <color=yellow>Missing component</color> [" + missing +
                         "]: the crosshair goes without them.",
                     this);
}

}  // namespace sortie
