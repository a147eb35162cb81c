#include "src/shell/coin_pickup.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace sortie::shell {
namespace {

// The object tagged `tag` that `collider` belongs to (itself or an ancestor, as for a limb's
// collider), or null.
GameObject* TaggedOwner(Collider& collider, const char* tag) {
    for (Transform* t = &collider.transform(); t; t = t->parent())
        if (t->gameObject().CompareTag(tag)) return &t->gameObject();
    return nullptr;
}

}  // namespace

void CoinPickup::Update() {
    if (spinSpeed == 0) return;
    transform().Rotate({0, spinSpeed * GameTime::Current().deltaTime, 0}, true);
}

void CoinPickup::OnTriggerEnter(Collider& other) {
    if (collected_) return;
    GameObject* owner = TaggedOwner(other, kPlayerTag);
    if (!owner) return;
    collected_ = true;
    Collected.Invoke();
    if (PickUpAudio)
        if (auto* audio = owner->GetComponent<AudioSource>()) audio->PlayOneShot(PickUpAudio);
    world().Destroy(&gameObject());
}

}  // namespace sortie::shell
