#pragma once
// LookAtTargetController: the course arrow. Late in each frame it turns toward its target,
// eased by `damping` or at once.
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace sortie {

class LookAtTargetController final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LookAtTargetController";
    Ref<Transform> Target;
    bool smooth = true;
    float damping = 6;  // 1/s

    template <class V>
    void Visit(V& v) {
        v("Target", Target);
        v("smooth", smooth);
        v("damping", damping);
    }

    void LateUpdate() override;
};

}  // namespace sortie
