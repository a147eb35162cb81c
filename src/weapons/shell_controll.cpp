/*
 * Throws one spent casing and retires it after its first contact with a Surface. Start equips the
 * object, detaches it and gives it a random velocity and tilt. OnTriggerEnter then acts once,
 * guarded by landed_, and sets off the sound, the coming to rest and the removal. Both delays
 * count from that contact, not from the throw.
 */
#include "src/weapons/shell_controll.h"

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "src/character/surface.h"

namespace sortie {

void ShellControll::Start() {
    auto* body = GetComponent<Rigidbody>();
    if (!body) body = gameObject().AddComponent<Rigidbody>();
    _rigidbody = body;
    auto* audio = gameObject().AddComponent<AudioSource>();
    audio->playOnAwake = false;
    audio->spatialBlend = 1;
    audio->volume = 0.5f;
    audio->minDistance = 1;
    audio->maxDistance = 100;
    _audio = audio;
    // A trigger five times the casing's size finds the surface it lands on.
    const BoxCollider* solid = GetComponent<BoxCollider>();
    // The casing's own box is looked up before this add, or the lookup could return the new
    // trigger. Without such a box, the trigger's default size is enlarged instead.
    auto* trigger = gameObject().AddComponent<BoxCollider>();
    if (solid && solid != trigger) {
        trigger->center = solid->center;
        trigger->size = solid->size;
    }
    trigger->size *= 5.0f;
    trigger->isTrigger = true;
    trigger_ = trigger;

    transform().SetParent(nullptr, true);
    Random& random = world().random();
    // Without a ShellPoint the casing leaves along its own forward axis.
    const Vec3 out = ShellPoint ? ShellPoint->forward() : transform().forward();
    body->useGravity = true;
    body->isKinematic = false;
    body->SetVelocity(out * random.Range(1.0f, 3.0f));
    transform().Rotate({float(random.Range(-30, 30)), 0, 0});
    transform().Rotate({0, float(random.Range(-20, 20)), 0});
}

void ShellControll::OnTriggerEnter(Collider& other) {
    if (landed_) return;
    const Surface* surface = other.gameObject().GetComponent<Surface>();
    // Contact with anything that has no Surface is ignored and the trigger keeps waiting.
    if (!surface) return;
    landed_ = true;
    if (BoxCollider* t = trigger_.get()) world().Destroy(t);
    StartRoutine(ComeToRest());
    if (surface->ShellDropSounds && !surface->ShellDropSounds->empty())
        if (AudioSource* audio = _audio.get()) {
            const auto& sounds = *surface->ShellDropSounds;
            audio->PlayOneShot(sounds[size_t(world().random().Range(0, int(sounds.size())))]);
        }
    world().Destroy(&gameObject(), kRemoveAfterSeconds);
}

Routine ShellControll::ComeToRest() {
    // Physics keeps moving the casing during the wait, so it can drop and settle before it is
    // frozen. It then lies still for about 9.5 s of the 10 s before removal.
    co_await Wait(kRestAfterSeconds);
    if (Rigidbody* body = _rigidbody.get()) body->isKinematic = true;
}

}  // namespace sortie
