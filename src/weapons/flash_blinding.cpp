#include "src/weapons/flash_blinding.h"

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/motion_blur.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "src/character/controller.h"
#include "src/game/helper.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/enemy_blast_link.h"

namespace sortie {

EnemyBlastLink* EnemyOf(const GameObject& root) {
    for (const auto& component : root.components())
        if (auto* link = dynamic_cast<EnemyBlastLink*>(component.get())) return link;
    return nullptr;
}

namespace WeaponsHelper {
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

void BlindCharacter(const Controller& c, InventoryManager& inventory) {
    if (c.isMultiplayerCharacter) return;
    inventory.flashTimeout = 0;
    if (GameObject* camera = c.thisCamera.get()) {
        auto* blur = camera->GetComponent<Motion>();
        if (!blur) blur = camera->AddComponent<Motion>();
        blur->shutterAngle = 360;
        blur->sampleCount = 10;
        blur->frameBlending = 1;
    }
    ui::Image* image = FlashImageOf(inventory);
    image->color = {1, 1, 1, 1};
    image->gameObject().SetActive(true);
}

}  // namespace

void FlashAround(const Vec3& position, float range, float eyeHeight) {
    const Vec3 eye = position + Vec3{0, eyeHeight, 0};
    const int enemyMask = kAllLayers & ~Layers::GetMask({"Enemy", "Grass"});
    std::set<const GameObject*> seen;  // each character or enemy once, however many colliders
    for (const Collider* collider : Physics::OverlapSphere(position, range, kAllLayers)) {
        if (!collider) continue;
        const GameObject& root = collider->gameObject().transform().root().gameObject();
        if (!seen.insert(&root).second) continue;
        if (auto* inventory = root.GetComponent<InventoryManager>()) {
            const auto* c = root.GetComponent<Controller>();
            const Transform* head = c ? c->BodyObjects.Head.get() : nullptr;
            if (head && !Physics::Linecast(eye, head->position(), Helper::layerMask()))
                BlindCharacter(*c, *inventory);
        } else if (EnemyBlastLink* enemy = EnemyOf(root)) {
            const Transform* enemyEye = enemy->Eye();
            if (enemyEye && !Physics::Linecast(eye, enemyEye->position(), enemyMask))
                enemy->Blind();
        }
    }
}

}  // namespace WeaponsHelper
}  // namespace sortie
