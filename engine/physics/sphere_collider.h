#pragma once
// SphereCollider: a sphere of `radius` at `center`; the radius scales with the largest axis of
// the transform's scale.
#include "engine/physics/collider.h"

namespace sortie {

class SphereCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    Vec3 center{0};       // metres, local
    float radius = 0.5f;  // metres, > 0; may change every frame

    ShapeDesc Describe() const override {
        ShapeDesc d;
        d.type = ShapeDesc::Type::Sphere;
        d.center = center;
        d.radius = radius;
        return d;
    }
    template <class V>
    void Visit(V& v) {
        VisitCollider(v);
        v("center", center);
        v("radius", radius);
    }
};

}  // namespace sortie
