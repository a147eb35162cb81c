#include "src/character/training_dummy.h"

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/render_types.h"
#include "src/character/controller.h"
#include "src/character/inventory_link.h"

namespace sortie {

namespace {

// What the dummy changes on its character, after every activation of the character (which
// puts it on the "Character" layer and wakes its camera rig).
void Prepare(Controller& c, const Ref<ui::Image>& bar, const Ref<ui::Image>& background) {
    c.ActiveCharacter = false;
    if (GameObject* rig = c.thisCamera.get()) rig->SetActive(false);
    if (InventoryLink* inventory = c.Inventory()) inventory->HideCanvas();
    // The bones stop shots (the capsule stays on "Character", which shots pass).
    const int enemy = Layers::NameToLayer("Enemy");
    if (enemy >= 0)
        for (const Ref<Transform>& bone : c.BodyParts)
            if (Transform* t = bone.get()) t->gameObject().SetLayer(enemy);
    // Its head mesh leaves "Head", which the player's first-person view leaves out (that layer
    // is for a character's own head): the dummy is never seen through its own eyes.
    const int head = Layers::NameToLayer("Head");
    if (enemy >= 0 && head >= 0)
        for (Renderer* r : c.gameObject().GetComponentsInChildren<Renderer>(true))
            if (r->gameObject().layer() == head) r->gameObject().SetLayer(enemy);
    c.PlayerHealthBar = bar;
    c.PlayerHealthBarBackground = background;
    if (ui::Image* b = background.get()) b->gameObject().SetActive(true);
}

}  // namespace

void TrainingDummy::Start() {
    Controller* c = GetComponent<Controller>();
    if (!c) {
        Log::Error("TrainingDummy: no Controller on its object; it does nothing", this);
        SetEnabled(false);
        return;
    }
    if (!(resetDelay >= 0)) {
        Log::Warning("TrainingDummy: resetDelay must be 0 or more; using 5", this);
        resetDelay = 5;
    }
    Prepare(*c, healthBar, healthBarBackground);
    Repaint();
}

void TrainingDummy::Repaint() {
    if (!model || !paint) return;
    const size_t slots = std::min(model->materials.size(), paint->materials.size());
    for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true))
        for (std::shared_ptr<Material>& m : r->materials) {
            if (!m) continue;
            for (size_t i = 0; i < slots; ++i)
                if (model->materials[i].name == m->name) {
                    m = MaterialFromData(paint->materials[i], nullptr);  // its own: others keep theirs
                    break;
                }
        }
}

void TrainingDummy::Update() {
    Controller* c = GetComponent<Controller>();
    if (!c) return;
    c->GetDamageInBodyColliders();
    c->CheckHealth();
    ShowHealth(*c);
    const bool reset = Input::GetKeyDown(resetKey);
    if (c->IsDead()) {
        deadTime_ += world().time().delta();
        if (!reset && !(resetDelay > 0 && deadTime_ >= resetDelay)) return;
    } else if (!reset) {
        return;
    }
    c->Revive();
    Prepare(*c, healthBar, healthBarBackground);
    deadTime_ = 0;
}

void TrainingDummy::ShowHealth(Controller& c) {
    ui::Image* background = healthBarBackground.get();
    if (background) background->gameObject().SetActive(!c.IsDead());
    if (ui::Image* bar = healthBar.get())
        bar->fillAmount = c.PlayerHealthPercent > 0
                              ? mathx::Clamp(c.PlayerHealth / c.PlayerHealthPercent, 0.0f, 1.0f)
                              : 0.0f;
    Camera* camera = Camera::main();
    if (!background || !camera) return;
    // A world-space canvas shows its face to a viewer looking along its forward axis.
    Transform& t = background->transform();
    const Vec3 away = t.position() - camera->transform().position();
    if (glm::length(away) > 1e-4f) t.SetRotation(mathx::LookRotation(away));
}

}  // namespace sortie
