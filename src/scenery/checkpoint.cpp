/*
 * Passes each trigger entry on to the event's listeners, whatever entered.
 */
#include "src/scenery/checkpoint.h"

namespace sortie {

void Checkpoint::OnTriggerEnter(Collider&) {
    CheckpointActivated.Invoke();
}

}  // namespace sortie
