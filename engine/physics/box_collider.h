#pragma once
// BoxCollider: a box of `size` centred at `center` (local space, scaled by the transform).
#include "engine/physics/collider.h"

namespace sortie {

class BoxCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    Vec3 center{0};  // metres, local
    Vec3 size{1};    // metres, full size on each axis, > 0

    ShapeDesc Describe() const override {
        ShapeDesc d;
        d.type = ShapeDesc::Type::Box;
        d.center = center;
        d.size = size;
        return d;
    }
    template <class V>
    void Visit(V& v) {
        VisitCollider(v);
        v("center", center);
        v("size", size);
    }
};

}  // namespace sortie
