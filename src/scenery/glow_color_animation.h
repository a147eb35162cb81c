#pragma once
// GlowColorAnimation: pulses the "_GlowColorMult" colour of a shared material between two
// colours, a triangle wave with a period of 2 / speed seconds.
#include <memory>

#include "engine/core/component.h"
#include "engine/math/mathx.h"
#include "engine/render/material.h"

namespace sortie {

class GlowColorAnimation final : public Behaviour {
public:
    static constexpr const char* kTypeName = "GlowColorAnimation";
    static constexpr const char* kProperty = "_GlowColorMult";
    Vec4 colorA{0, 0, 0, 1}, colorB{1, 1, 1, 1};
    float speed = 1;
    std::shared_ptr<Material> glowMaterial;

    template <class V>
    void Visit(V& v) {
        v("colorA", colorA);
        v("colorB", colorB);
        v("speed", speed);
        v("glowMaterial", glowMaterial);
    }

    void Update() override;
};

}  // namespace sortie
