#pragma once
// Checkpoint: a trigger of the course. Anything entering it raises CheckpointActivated.
#include "engine/core/component.h"
#include "engine/ui/ui_event.h"

namespace sortie {

class Checkpoint final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Checkpoint";
    ui::UiEvent<> CheckpointActivated;

    template <class V>
    void Visit(V& v) {
        v("CheckpointActivated", CheckpointActivated);
    }

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace sortie
