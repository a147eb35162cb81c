/*
 * Runs ENet's global initialisation under a once_flag, so concurrent first callers wait.
 */
#include "nexo/enet_init.h"

#include <enet/enet.h>

#include <mutex>

namespace nexo {

void InitEnetOnce() {
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

}  // namespace nexo
