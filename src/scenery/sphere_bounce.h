#pragma once
// SphereBounce: a ball kicked about at random. Every `interval` + a random 0..4 s it gets a
// push and a spin; when it hits something its vertex colours fade, each over its own 0.35..1 s,
// toward the glow colour of what it hit (a random colour where that has none or black).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/math/mathx.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"

namespace sortie {

class SphereBounce final : public Behaviour {
public:
    static constexpr const char* kTypeName = "SphereBounce";
    static constexpr const char* kGlowProperty = "_GlowColor";

    float force = 0;     // scale of the random push (N)
    float torque = 0;    // scale of the random spin (rad/s)
    float interval = 0;  // base pause between pushes, seconds
    Ref<Rigidbody> thisRigidbody;
    Mesh* thisMesh = nullptr;  // this object's own mesh instance
    std::vector<Vec4> startColor;
    std::vector<float> startTime, duration;
    Vec4 targetColor{1, 1, 1, 1};
    bool needToLerp = false;
    float delay = 0;  // seconds between pushes, drawn once at start

    template <class V>
    void Visit(V& v) {
        v("force", force);
        v("torque", torque);
        v("interval", interval);
    }

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Routine Push();
};

}  // namespace sortie
