#pragma once
// FlyingProjectile: a body that flies by itself. A tracer (isTracer) flies straight to its
// TargetPoint at Speed, its trail fading as it goes; the other flight kinds (rockets and
// grenades) join with their attacks.
#include "engine/core/component.h"
#include "engine/math/mathx.h"

namespace sortie {

class FlyingProjectile : public Behaviour {
public:
    static constexpr const char* kTypeName = "FlyingProjectile";

    bool isTracer = false;
    Vec3 TargetPoint{0};  // world, where a tracer flies to
    float Speed = 300;    // m/s

    template <class V>
    void Visit(V& v) {
        v("isTracer", isTracer);
        v("TargetPoint", TargetPoint);
        v("Speed", Speed);
    }

    // Each physics step: a tracer turns toward its target and moves toward it.
    void FixedUpdate() override;
};

}  // namespace sortie
