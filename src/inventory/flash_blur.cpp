// A flash grenade's blinding as its victim sees it: a white full-screen image and the camera's
// Motion blur, which fades with the image.
#include "engine/core/world.h"
#include "engine/math/mathx.h"
#include "engine/render/motion_blur.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "src/character/controller.h"
#include "src/game/helper.h"
#include "src/inventory/inventory_manager.h"

namespace sortie {
namespace {

constexpr int kFlashSortingOrder = 100;  // over the rest of the character's screens

// The inventory's white full-screen image, made on a canvas of its own under the character
// when none was authored, so that every blinded player sees the flash.
ui::Image* FlashImageOf(InventoryManager& inventory) {
    if (ui::Image* image = inventory.FlashImage.get()) return image;
    ui::Canvas* canvas = Helper::NewCanvas("Flash Canvas", {1920, 1080}, &inventory.transform());
    canvas->sortingOrder = kFlashSortingOrder;
    GameObject* go = Helper::NewUIElement("Flash Image", &canvas->transform(), {0, 0}, {0, 0}, Vec3(1));
    auto* rect = go->GetComponent<ui::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->Apply();
    auto* image = go->AddComponent<ui::Image>();
    image->raycastTarget = false;  // the flash does not swallow touches
    go->SetActive(false);
    inventory.FlashImage = image;
    return image;
}

}  // namespace

void InventoryManager::Blind() {
    flashTimeout = 0;
    const sortie::Controller* c = Controller.get();
    if (GameObject* camera = c ? c->thisCamera.get() : nullptr) {
        auto* blur = camera->GetComponent<Motion>();
        if (!blur) blur = camera->AddComponent<Motion>();
        blur->shutterAngle = 360;
        blur->sampleCount = 10;
        blur->frameBlending = 1;
    }
    ui::Image* image = FlashImageOf(*this);
    image->color = {1, 1, 1, 1};
    image->gameObject().SetActive(true);
}

void InventoryManager::FadeFlashBlur(float alpha) {
    const sortie::Controller* c = Controller.get();
    GameObject* camera = c ? c->thisCamera.get() : nullptr;
    Motion* blur = camera ? camera->GetComponent<Motion>() : nullptr;
    if (!blur) return;
    // The smear thins out as sight comes back instead of stopping all at once at the end.
    blur->frameBlending = mathx::Clamp01(alpha);
    if (alpha > 0) return;
    blur->sampleCount = 0;
    blur->frameBlending = 0;
    blur->shutterAngle = 0;
    world().Destroy(blur);
}

}  // namespace sortie
