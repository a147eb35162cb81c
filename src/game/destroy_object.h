#pragma once
// DestroyObject: removes its object a set time after its first frame (dropped magazines and
// similar debris).
#include "engine/core/component.h"

namespace sortie {

class DestroyObject final : public Behaviour {
public:
    static constexpr const char* kTypeName = "DestroyObject";
    float DestroyTime = 0;  // seconds of game time from the first frame, >= 0

    // Schedules the destruction; a negative or non-finite time is reported and taken as 0.
    void Start() override;

    template <class V>
    void Visit(V& v) {
        v("DestroyTime", DestroyTime);
    }
};

}  // namespace sortie
