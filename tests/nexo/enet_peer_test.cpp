// The peer tuning over real ENet hosts on loopback: a reliable message whose acknowledgements
// stop coming is sent again at the retransmission ceiling instead of ENet's doubling back-off;
// and the ceiling's bounds in both configurations.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "nexo/client.h"
#include "nexo/enet_init.h"
#include "nexo/enet_peer.h"
#include "nexo/server_config.h"

namespace nexo {
namespace {

using Clock = std::chrono::steady_clock;

struct Link {
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* to_server = nullptr;
    ENetPeer* to_client = nullptr;

    ~Link() {
        if (client) enet_host_destroy(client);
        if (server) enet_host_destroy(server);
    }

    void Service(ENetHost* host) {
        ENetEvent ev;
        while (enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT && host == server) to_client = ev.peer;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                // The server answers every message, so the round trip estimate settles.
                if (host == server) {
                    ENetPacket* p = enet_packet_create(ev.packet->data, ev.packet->dataLength,
                                                       ENET_PACKET_FLAG_RELIABLE);
                    enet_peer_send(ev.peer, 0, p);
                }
                enet_packet_destroy(ev.packet);
            }
        }
    }

    // Connects, then trades messages until the client's round-trip estimate is near the real
    // (loopback) one rather than ENet's initial 500 ms.
    bool Open() {
        InitEnetOnce();
        ENetAddress addr{};
        enet_address_set_host_ip(&addr, "127.0.0.1");
        server = enet_host_create(&addr, 1, 1, 0, 0);
        client = enet_host_create(nullptr, 1, 1, 0, 0);
        if (!server || !client) return false;
        ENetAddress bound{};
        enet_socket_get_address(server->socket, &bound);
        addr.port = bound.port;
        to_server = enet_host_connect(client, &addr, 1, 0);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline &&
               (to_server->state != ENET_PEER_STATE_CONNECTED || to_server->roundTripTime > 20)) {
            if (to_server->state == ENET_PEER_STATE_CONNECTED &&
                enet_list_empty(&to_server->sentReliableCommands)) {
                uint8_t byte = 1;
                enet_peer_send(to_server, 0, enet_packet_create(&byte, 1, ENET_PACKET_FLAG_RELIABLE));
            }
            Service(client);
            Service(server);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return to_server->state == ENET_PEER_STATE_CONNECTED && to_server->roundTripTime <= 20;
    }
};

// Sends one reliable message while the server has stopped answering, services the client for
// `window`, and returns how often ENet sent the message.
uint32_t SendAttemptsWhileUnanswered(std::chrono::milliseconds window, uint32_t ceiling_ms) {
    Link link;
    EXPECT_TRUE(link.Open());
    if (!link.to_server || link.to_server->state != ENET_PEER_STATE_CONNECTED) return 0;
    const uint32_t rto = link.to_server->roundTripTime + 4 * link.to_server->roundTripTimeVariance;
    uint8_t byte = 2;
    enet_peer_send(link.to_server, 0, enet_packet_create(&byte, 1, ENET_PACKET_FLAG_RELIABLE));
    const auto end = Clock::now() + window;
    uint32_t attempts = 0;
    while (Clock::now() < end) {
        if (ceiling_ms > 0) CapRetransmissions(link.to_server, ceiling_ms);
        link.Service(link.client);  // the server is not serviced: nothing is acknowledged
        ENetList& sent = link.to_server->sentReliableCommands;
        for (ENetListIterator it = enet_list_begin(&sent); it != enet_list_end(&sent);
             it = enet_list_next(it)) {
            auto* c = reinterpret_cast<ENetOutgoingCommand*>(it);
            if (c->packet && c->packet->dataLength == 1 && c->packet->data[0] == 2) {
                attempts = std::max<uint32_t>(attempts, c->sendAttempts);
                if (ceiling_ms > 0) {
                    // Never backed off past the ceiling (or the peer's own first timeout).
                    EXPECT_LE(c->roundTripTimeout, 2 * std::max(ceiling_ms, rto));
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(link.to_server->state, ENET_PEER_STATE_ZOMBIE) << "timed out within the window";
    return attempts;
}

TEST(NexoEnetPeer, AnUnansweredReliableMessageIsRetriedAtTheCeilingNotBackedOff) {
    constexpr auto kWindow = std::chrono::milliseconds(1200);
    const uint32_t backed_off = SendAttemptsWhileUnanswered(kWindow, 0);
    const uint32_t capped = SendAttemptsWhileUnanswered(kWindow, 40);
    // Doubling from a few milliseconds reaches a second within about ten attempts; at a 40 ms
    // ceiling the same time holds about thirty.
    EXPECT_GE(backed_off, 3u);
    EXPECT_GE(capped, backed_off + backed_off / 2) << "backed off: " << backed_off;
}

TEST(NexoEnetPeer, TheRetransmitCeilingIsBoundedByThePeerTimeout) {
    struct Case {
        uint32_t peer_timeout_ms, ceiling_ms;
        bool ok;
    };
    for (const Case& c : {Case{1000, 500, true}, Case{1000, 501, false}, Case{5000, 20, true},
                          Case{5000, 19, false}, Case{30000, 15000, true}}) {
        ServerConfig server;
        server.peer_timeout_ms = c.peer_timeout_ms;
        server.retransmit_ceiling_ms = c.ceiling_ms;
        EXPECT_EQ(ValidateServerConfig(server).empty(), c.ok)
            << c.peer_timeout_ms << " / " << c.ceiling_ms << ": " << ValidateServerConfig(server);
        ClientConfig client;
        client.peer_timeout_ms = c.peer_timeout_ms;
        client.retransmit_ceiling_ms = c.ceiling_ms;
        EXPECT_EQ(ValidateClientConfig(client).empty(), c.ok)
            << c.peer_timeout_ms << " / " << c.ceiling_ms << ": " << ValidateClientConfig(client);
    }
}

}  // namespace
}  // namespace nexo
