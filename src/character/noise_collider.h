#pragma once
// The character's noise sphere, through which enemies hear it.
#include "engine/physics/sphere_collider.h"

namespace sortie {

class Transform;

// Makes a child object "Noise Collider" under `parent` at zero local position and rotation,
// hidden from the hierarchy, with a trigger SphereCollider and a kinematic Rigidbody without
// gravity. Returns the sphere (the caller keeps it and sets its radius each frame).
SphereCollider* CreateNoiseCollider(Transform& parent);

}  // namespace sortie
