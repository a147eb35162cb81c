#include "src/scenery/checkpoint.h"

namespace sortie {

void Checkpoint::OnTriggerEnter(Collider&) {
    if (CheckpointActivated.listenerCount() > 0 || !CheckpointActivated.persistentCalls.empty())
        CheckpointActivated.Invoke();
}

}  // namespace sortie
