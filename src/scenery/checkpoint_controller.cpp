/*
 * Runs the course as a chain of events. Start hides the checkpoints and opens the first; each
 * activation then closes the current one and opens the next, until the list runs out and the
 * finish is shown. At most one listener is registered at a time, and current_ and listener_ change
 * together.
 */
#include "src/scenery/checkpoint_controller.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace sortie {

void CheckpointController::Start() {
    Arrow = Ref<LookAtTargetController>(world().FindObjectOfType<LookAtTargetController>());
    if (!Arrow)
        Log::Warning("(CheckpointController) " + gameObject().name() +
                         ": no LookAtTargetController in the scene; the course has no arrow.",
                     this);
    for (size_t i = 0; i < CheckpointsList.size(); ++i) {
        if (Checkpoint* c = CheckpointsList[i].get())
            c->gameObject().SetActive(false);
        else
            Log::Error("(CheckpointController) " + gameObject().name() + ": checkpoint " +
                           std::to_string(i) + " is missing.",
                       this);
    }
    checkpointId_ = 0;
    if (!CheckpointsList.empty()) SetCurrentCheckpoint(CheckpointsList[0].get());
}

void CheckpointController::OnDestroy() {
    CloseCurrent();
}

// Can be called repeatedly: with nothing open it only resets the two fields. The reference may
// also have become empty if the checkpoint was destroyed.
void CheckpointController::CloseCurrent() {
    if (Checkpoint* c = current_.get()) {
        c->gameObject().SetActive(false);
        if (listener_) c->CheckpointActivated.RemoveListener(listener_);
    }
    listener_ = 0;
    current_ = {};
}

// Leaves checkpointId_ alone, so after a direct call from outside the course still continues from
// its own index.
void CheckpointController::SetCurrentCheckpoint(Checkpoint* c) {
    CloseCurrent();
    if (!c) return;
    current_ = Ref<Checkpoint>(c);
    Ref<CheckpointController> self(this);
    // The listener holds a Ref, not `this`, so it does nothing once the controller is gone.
    listener_ = c->CheckpointActivated.AddListener([self] {
        if (CheckpointController* course = self.get()) course->OnCheckpointActivated();
    });
    if (LookAtTargetController* arrow = Arrow.get()) arrow->Target = Ref<Transform>(&c->transform());
    // Shown last, so the listener is already in place when the trigger becomes active.
    c->gameObject().SetActive(true);
}

void CheckpointController::OnCheckpointActivated() {
    if (finished_) return;
    // With entry 1 of 4 missing, passing checkpoint 0 moves the index to 1 and the loop then takes
    // it to 2.
    ++checkpointId_;
    const int count = static_cast<int>(CheckpointsList.size());
    // A missing entry is skipped rather than ending the course early.
    while (checkpointId_ < count && !CheckpointsList[checkpointId_]) ++checkpointId_;
    if (checkpointId_ < count) {
        SetCurrentCheckpoint(CheckpointsList[checkpointId_].get());
        return;
    }
    finished_ = true;
    CloseCurrent();
    if (Transform* finish = transform().GetChild(kFinishChild))
        finish->gameObject().SetActive(true);
    else
        Log::Error("(CheckpointController) " + gameObject().name() + ": no child " +
                       std::to_string(kFinishChild) + " to show at the finish.",
                   this);
    if (LookAtTargetController* arrow = Arrow.get()) arrow->gameObject().SetActive(false);
}

}  // namespace sortie
