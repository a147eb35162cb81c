/*
 * Sets a peer's timeouts and throttle, and walks ENet's own command lists to shorten
 * retransmission waits and add up queued bytes. ENet does not lock those lists, so calls must not
 * overlap with servicing of the peer's host.
 */
#include "nexo/enet_peer.h"

#include <enet/time.h>

#include <algorithm>

namespace nexo {

namespace {

size_t ListBytes(ENetList& list) {
    size_t bytes = 0;
    // The cast relies on the list node being the first member of ENetOutgoingCommand.
    for (ENetListIterator it = enet_list_begin(&list); it != enet_list_end(&list);
         it = enet_list_next(it))
        bytes += reinterpret_cast<ENetOutgoingCommand*>(it)->fragmentLength;
    return bytes;
}

}  // namespace

void ConfigurePeer(ENetPeer* peer, uint32_t peer_timeout_ms) {
    const uint32_t t = std::max<uint32_t>(peer_timeout_ms, 200);
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, t / 2, t);
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
}

void CapRetransmissions(ENetPeer* peer, uint32_t ceiling_ms) {
    // With a ceiling of 500, a round trip of 400 and a variance of 50, the cap is 600.
    const uint32_t cap =
        std::max(ceiling_ms, peer->roundTripTime + 4 * peer->roundTripTimeVariance);
    ENetList& sent = peer->sentReliableCommands;
    for (ENetListIterator it = enet_list_begin(&sent); it != enet_list_end(&sent);
         it = enet_list_next(it)) {
        auto* c = reinterpret_cast<ENetOutgoingCommand*>(it);
        if (c->roundTripTimeout <= cap) continue;
        c->roundTripTimeout = cap;
        // ENet looks at the peer's timeouts only from nextTimeout on.
        const uint32_t due = c->sentTime + cap;
        // ENET_TIME_LESS keeps the comparison right when the millisecond clock wraps.
        if (ENET_TIME_LESS(due, peer->nextTimeout)) peer->nextTimeout = due;
    }
}

size_t QueuedBytes(ENetPeer* peer) {
    return ListBytes(peer->outgoingCommands) + ListBytes(peer->sentReliableCommands);
}

}  // namespace nexo
