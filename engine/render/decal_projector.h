#pragma once
// DecalProjector: a textured quad laid onto the surface in front of it (bullet holes, blood).
// The quad spans `size.x` by `size.y` metres in the object's XY plane and is drawn over the
// surface it lies on (depth-tested, offset toward the camera). With a lifetime it fades over
// its last `fadeDuration` seconds and then destroys its object.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/ribbon.h"

namespace sortie {

class DecalProjector : public Behaviour {
public:
    static constexpr const char* kTypeName = "DecalProjector";

    std::shared_ptr<Material> material;  // "_MainTex" and "_Color"; null draws a dark spot
    Vec3 size{0.2f, 0.2f, 0.2f};         // metres; z is the projection depth (unused by quads)
    float lifetime = 0;                  // seconds; 0 lives forever
    float fadeDuration = 1;              // seconds of fading before the end of life
    float fadeFactor = 1;                // 0..1 opacity the owner may set

    template <class V>
    void Visit(V& v) {
        v("material", material);
        v("size", size);
        v("lifetime", lifetime);
        v("fadeDuration", fadeDuration);
        v("fadeFactor", fadeFactor);
    }

    // Opacity now: fadeFactor times the lifetime fade.
    float opacity() const;
    float age() const { return age_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void BuildGeometry(EffectGeometry& out) const;

private:
    float age_ = 0;
};

}  // namespace sortie
