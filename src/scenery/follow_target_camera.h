#pragma once
// FollowTargetCamera: each physics step the camera eases onto its target object and turns to
// look along the target's forward, kept level.
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace sortie {

class FollowTargetCamera final : public Behaviour {
public:
    static constexpr const char* kTypeName = "FollowTargetCamera";
    Ref<Transform> Target;
    float PositionFolowForce = 5;  // 1/s
    float RotationFolowForce = 5;  // 1/s

    template <class V>
    void Visit(V& v) {
        v("Target", Target);
        v("PositionFolowForce", PositionFolowForce);
        v("RotationFolowForce", RotationFolowForce);
    }

    void FixedUpdate() override;
};

}  // namespace sortie
