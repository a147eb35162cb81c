#pragma once
// Light: the directional sun. It shines along its object's forward axis; the first enabled
// light is the one the renderer uses (one sun, with a shadow map).
#include "engine/core/component.h"
#include "engine/math/mathx.h"

namespace sortie {

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
public:
    static constexpr const char* kTypeName = "Light";

    Vec4 color{1.0f, 0.95f, 0.85f, 1};  // linear RGB
    float intensity = 1;                // >= 0
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.8f;  // 0..1: how dark the shadow is
    float shadowBias = 0.04f;     // metres a surface may lie behind its own shadow-map depth

    template <class V>
    void Visit(V& v) {
        v("color", color);
        v("intensity", intensity);
        v("shadows", shadows);
        v("shadowStrength", shadowStrength);
        v("shadowBias", shadowBias);
    }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sortie
