// ENet's process-wide set-up, done once for the client and the server alike.
#pragma once

namespace nexo {

// Initialises ENet the first time it is called; later calls do nothing. Thread-safe.
void InitEnetOnce();

}  // namespace nexo
