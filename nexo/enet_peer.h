// ENet peer tuning shared by the client and the server: timeouts, the unreliable throttle, a
// ceiling on retransmission back-off, and the bytes a peer still has queued.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>

namespace nexo {

// A peer is dropped once it has acknowledged nothing for `peer_timeout_ms` (ms, at least 200).
// The unreliable throttle is switched off: streams are small and paced by their sender, and
// ENet reads the round-trip jitter of frame-paced servicing and of lossy links as congestion
// and drops them.
void ConfigurePeer(ENetPeer* peer, uint32_t peer_timeout_ms);

// ENet doubles a reliable command's retransmission timeout at every loss, without bound: under
// steady loss a command lost a few times in a row waits seconds, everything behind it on its
// channel waits too, and once the timeout outgrows the peer timeout the peer is dropped though
// its acknowledgements keep coming. This lowers the timeout of every command in flight to
// `ceiling_ms` (ms), or to the peer's own first timeout (round trip plus four deviations) where
// that is longer, so back-off stops there. A peer that answers nothing still times out.
void CapRetransmissions(ENetPeer* peer, uint32_t ceiling_ms);

// Bytes queued towards the peer and not yet acknowledged: waiting to go out, or sent reliably
// and awaiting the acknowledgement.
size_t QueuedBytes(ENetPeer* peer);

}  // namespace nexo
