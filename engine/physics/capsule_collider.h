#pragma once
// CapsuleCollider: a capsule along one local axis (`direction`: 0 X, 1 Y, 2 Z), `height` from
// end to end and `radius`, centred at `center`. A height under 2 * radius makes a sphere.
#include "engine/physics/collider.h"

namespace sortie {

class CapsuleCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    Vec3 center{0};       // metres, local
    float radius = 0.5f;  // metres, > 0
    float height = 2.0f;  // metres, end to end, > 0
    int direction = 1;    // 0 X, 1 Y, 2 Z

    ShapeDesc Describe() const override {
        ShapeDesc d;
        d.type = ShapeDesc::Type::Capsule;
        d.center = center;
        d.radius = radius;
        d.height = height;
        d.direction = direction;
        return d;
    }
    template <class V>
    void Visit(V& v) {
        VisitCollider(v);
        v("center", center);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }
};

}  // namespace sortie
