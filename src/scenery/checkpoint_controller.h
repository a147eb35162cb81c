#pragma once
// CheckpointController: the course. One checkpoint is shown and listened to at a time, in
// list order, and the arrow points at it; passing the last one shows the finish (the
// controller's child kFinishChild) and hides the arrow.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_event.h"
#include "src/scenery/checkpoint.h"
#include "src/scenery/look_at_target_controller.h"

namespace sortie {

class CheckpointController final : public Behaviour {
public:
    static constexpr const char* kTypeName = "CheckpointController";
    static constexpr int kFinishChild = 10;  // the finish display: the eleventh child

    std::vector<Ref<Checkpoint>> CheckpointsList;  // in course order
    Ref<LookAtTargetController> Arrow;             // found in the scene at start

    int CheckpointId() const { return checkpointId_; }
    Checkpoint* CurrentCheckpoint() const { return current_.get(); }
    bool finished() const { return finished_; }

    // Opens `c`: the previous one is hidden and no longer listened to; the arrow points at c.
    void SetCurrentCheckpoint(Checkpoint* c);

    template <class V>
    void Visit(V& v) {
        v("CheckpointsList", CheckpointsList);
        v("Arrow", Arrow);
    }

    void Start() override;
    void OnDestroy() override;

private:
    void OnCheckpointActivated();
    void CloseCurrent();

    Ref<Checkpoint> current_;
    ui::ListenerId listener_ = 0;
    int checkpointId_ = 0;
    bool finished_ = false;
};

}  // namespace sortie
