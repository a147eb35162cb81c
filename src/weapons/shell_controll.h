#pragma once
// ShellControll: a spent casing thrown from the weapon. It flies off the shell point with a
// small random spin; the first surface it touches stops it after 0.5 s, plays one of the
// surface's drop sounds and removes the casing 10 s later.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace sortie {

class AudioSource;
class BoxCollider;
class Rigidbody;
class Transform;

class ShellControll : public Behaviour {
public:
    static constexpr const char* kTypeName = "ShellControll";
    static constexpr float kRestAfterSeconds = 0.5f;
    static constexpr float kRemoveAfterSeconds = 10;

    Ref<AudioSource> _audio;
    Ref<Rigidbody> _rigidbody;
    float ShellSpeed = 0;      // no reader
    Ref<Transform> ShellPoint; // the ejection point, set by the spawner before Start

    // The throw: body, sound source and contact trigger added, detached, velocity and spin.
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine ComeToRest();
    Ref<BoxCollider> trigger_;
    bool landed_ = false;
};

}  // namespace sortie
