// The magazine shown in a weapon: the model in the weapon stays hidden and a live copy of it
// is shown; reload clips hide it, replace it and drop it through their animation events.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/particle_system.h"
#include "src/game/destroy_object.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;

constexpr float kDroppedMagazineSeconds = 10;  // a dropped magazine lies this long
constexpr float kMinColliderSize = 0.02f;      // metres, for a magazine without a mesh

// A copy still seated where the magazine sits (not dropped, not flown off as a rocket).
bool Seated(const Ref<GameObject>& copy, const GameObject& magazine) {
    return copy && copy->transform().parent() == magazine.transform().parent();
}

// A falling magazine needs a shape: a box around its mesh when it has no collider.
void GiveFallingBody(GameObject& copy) {
    if (!copy.GetComponent<Collider>()) {
        auto* box = copy.AddComponent<BoxCollider>();
        const MeshFilter* filter = copy.GetComponent<MeshFilter>();
        if (filter && filter->sharedMesh) {
            box->center = filter->sharedMesh->bounds().center;
            box->size = glm::max(filter->sharedMesh->bounds().size(), Vec3(kMinColliderSize));
        } else {
            box->size = Vec3(kMinColliderSize);
        }
    }
    for (Collider* c : copy.GetComponents<Collider>()) c->isTrigger = false;
    auto* body = copy.GetComponent<Rigidbody>();
    if (!body) body = copy.AddComponent<Rigidbody>();
    body->isKinematic = false;
    body->useGravity = true;
}

}  // namespace

void WeaponController::CreateMagazineCopy(WeaponsHelper::Attack& a) {
    GameObject* magazine = a.Magazine.get();
    if (!magazine) return;
    magazine->SetActive(false);
    if (a.AttackType == TypeOfAttack::Rockets)
        for (const Ref<ParticleSystem>& effect : a.AttackEffects)
            if (effect && effect->isEmitting()) effect->emissionEnabled = false;
    // A copy still in the weapon is replaced, not kept beside the new one: a clip that hides
    // the magazine and then creates one would otherwise show both and pile copies up.
    std::erase_if(a.TempMagazine, [&](const Ref<GameObject>& copy) {
        if (!Seated(copy, *magazine)) return !copy;  // dropped or flown: no longer tracked when gone
        world().Destroy(copy.get());
        return true;
    });
    Transform& original = magazine->transform();
    GameObject* copy = world().Instantiate(*magazine, original.parent());
    copy->transform().SetLocalPosition(original.localPosition());
    copy->transform().SetLocalRotation(original.localRotation());
    copy->SetActive(true);
    a.TempMagazine.push_back(Ref<GameObject>(copy));
}

void WeaponController::HideAndCreateNewMagazine() {
    if (WeaponsHelper::Attack* a = CurrentAttack()) CreateMagazineCopy(*a);
}

void WeaponController::ChangeMagazineVisibility(const std::string& value) {
    WeaponsHelper::Attack* a = CurrentAttack();
    if (!a || !a->Magazine) return;
    GameObject& magazine = *a->Magazine;
    if (value == "hideAndCreate") {
        CreateMagazineCopy(*a);
        return;
    }
    if (value != "show" && value != "hide") return;
    const bool show = value == "show";
    // What the weapon shows is its seated copy; the model itself only while there is none.
    bool seatedCopy = false;
    for (const Ref<GameObject>& copy : a->TempMagazine)
        if (Seated(copy, magazine)) {
            copy->SetActive(show);
            seatedCopy = true;
        }
    magazine.SetActive(show && !seatedCopy);
}

void WeaponController::DropMagazine() {
    WeaponsHelper::Attack* a = CurrentAttack();
    if (!a) return;
    for (const Ref<GameObject>& ref : a->TempMagazine) {
        GameObject* copy = ref.get();
        if (!copy) continue;
        copy->transform().SetParent(nullptr, true);
        GiveFallingBody(*copy);
        copy->AddComponent<DestroyObject>()->DestroyTime = kDroppedMagazineSeconds;
    }
    a->TempMagazine.clear();
}

}  // namespace sortie
