// The room server over ENet: the host, receiving, polling, housekeeping and shutdown. The room
// rules live in the transport-free RoomCore; this file carries its packets.
#include "nexo/server.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>

#include "nexo/enet_init.h"
#include "nexo/enet_peer.h"
#include "nexo/room_core.h"

namespace nexo {

namespace {

// Sends through ENet. A message for several receivers is one shared packet; the packet being
// handled (a relayed stream) is forwarded itself rather than copied.
class EnetTransport final : public Transport {
public:
    ENetPacket* current = nullptr;  // the received packet being handled

    // Returns how many receivers ENet accepted the packet for, and 0 when no packet could be
    // created.
    size_t Send(std::span<Session* const> to, uint8_t channel, const uint8_t* data,
                size_t size) override {
        ENetPacket* p = nullptr;
        // Both address and length must match: a handler that passes on only part of the received
        // data gets a new packet.
        if (current && data == current->data && size == current->dataLength) {
            p = current;
        } else {
            p = enet_packet_create(data, size,
                                   channel == kChannelReliable ? ENET_PACKET_FLAG_RELIABLE : 0);
            if (!p) return 0;
        }
        size_t sent = 0;
        for (Session* s : to) {
            auto* peer = static_cast<ENetPeer*>(s->link);
            // A peer that opened fewer channels gets every stream on the first stream channel.
            const uint8_t ch = channel < peer->channelCount ? channel : kChannelStream;
            // A successful send makes the peer's queue hold a reference to the packet; a failed
            // one leaves the count alone and is skipped.
            if (enet_peer_send(peer, ch, p) == 0) {
                // Keeps the figure current between the recounts in Housekeeping.
                s->queued_bytes += size;
                ++sent;
            }
        }
        // If no peer took the new packet, nothing else will free it. The received packet is left
        // to OnReceive, which still owns it.
        if (p != current && p->referenceCount == 0) enet_packet_destroy(p);
        return sent;
    }

    void Close(Session& s, DisconnectReason reason) override {
        // The "later" variant lets packets already queued go out first, so an error sent just
        // before the disconnect can still arrive. The reason travels as ENet's disconnect data.
        enet_peer_disconnect_later(static_cast<ENetPeer*>(s.link), static_cast<uint32_t>(reason));
    }
};

}  // namespace

// The member order matters: core is given a reference to transport, so transport must be
// constructed before it and destroyed after it. cfg refers to the server's own configuration,
// which must outlive this object.
struct Server::Impl {
    explicit Impl(const ServerConfig& c) : cfg(c), core(c, transport) {}

    const ServerConfig& cfg;
    EnetTransport transport;
    RoomCore core;
    ENetHost* host = nullptr;
    Clock::time_point last_housekeeping = Clock::now();
    std::atomic<uint64_t> datagrams_sent{0}, datagrams_received{0};

    void OnConnect(ENetPeer* peer) {
        core.SetNow(Clock::now());
        Session* s = core.Connect(peer, peer->address.host);
        if (!s) {
            // Every refusal by Connect is reported as ServerFull, the per-address ones included.
            // The peer gets no session, so its later disconnect event finds a null pointer and
            // does nothing.
            enet_peer_disconnect(peer, static_cast<uint32_t>(DisconnectReason::ServerFull));
            return;
        }
        peer->data = s;
        ConfigurePeer(peer, cfg.peer_timeout_ms);
    }

    void OnDisconnect(ENetPeer* peer) {
        auto* s = static_cast<Session*>(peer->data);
        // ENet reuses peer slots, so a pointer left here could hand a freed session to the next
        // connection.
        peer->data = nullptr;
        if (s) core.Disconnected(*s);
    }

    // Takes over the packet from ENet and must free it on every path, including when the peer has
    // no session or is closing.
    void OnReceive(ENetPeer* peer, uint8_t channel, ENetPacket* packet) {
        auto* s = static_cast<Session*>(peer->data);
        if (s && !s->closing) {
            core.SetNow(Clock::now());
            transport.current = packet;
            core.Receive(*s, channel, packet->data, packet->dataLength);
            // Cleared before the disconnects are applied, so that sends outside the handler never
            // compare against this packet.
            transport.current = nullptr;
            core.ApplyDisconnects();
        }
        // A relayed stream keeps the packet alive in the receivers' queues.
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    void Handle(ENetEvent& ev) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnect(ev.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnReceive(ev.peer, ev.channelID, ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                OnDisconnect(ev.peer);
                break;
            default:
                break;
        }
    }

    void Housekeeping() {
        auto now = Clock::now();
        // Poll calls this on every turn; the work itself runs at most once per 100 ms.
        if (now - last_housekeeping < std::chrono::milliseconds(100)) return;
        last_housekeeping = now;
        core.SetNow(now);
        for (auto& [id, s] : core.sessions()) {
            auto* peer = static_cast<ENetPeer*>(s->link);
            // ENet lengthens its wait after each loss, so the ceiling has to be applied again and
            // again.
            CapRetransmissions(peer, cfg.retransmit_ceiling_ms);
            s->queued_bytes = QueuedBytes(peer);
        }
        core.Housekeeping();
    }

    // Only the first call waits for the network; the loop then takes events that are already
    // queued. A service error gives a negative result, which skips the loop but not the
    // housekeeping.
    void Poll(uint32_t timeout_ms) {
        if (!host) return;
        ENetEvent ev;
        int r = enet_host_service(host, &ev, timeout_ms);
        int handled = 0;
        while (r > 0) {
            Handle(ev);
            // Stops after the 4097th event; the rest stay in ENet for the next turn.
            if (++handled > 4096) break;  // let the housekeeping and flush run
            r = enet_host_check_events(host, &ev);
        }
        Housekeeping();
        core.FlushRoomList();
        // Sends what this turn queued now rather than at the next service call.
        enet_host_flush(host);
        // Copied into atomics so that stats() can read them from another thread without touching
        // the host.
        datagrams_sent = host->totalSentPackets;
        datagrams_received = host->totalReceivedPackets;
    }

    // Does nothing without a host, so repeated calls are harmless. While it waits, each disconnect
    // event removes a session through OnDisconnect; the wait ends when none are left or after 300
    // ms.
    void Shutdown() {
        if (!host) return;
        core.CloseAll();
        for (auto& [id, s] : core.sessions())
            enet_peer_disconnect(static_cast<ENetPeer*>(s->link),
                                 static_cast<uint32_t>(DisconnectReason::ServerShutdown));
        // Give the notices a moment to go out and be acknowledged.
        auto deadline = Clock::now() + std::chrono::milliseconds(300);
        ENetEvent ev;
        while (core.session_count() > 0 && Clock::now() < deadline) {
            int r = enet_host_service(host, &ev, 10);
            while (r > 0) {
                if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                    OnDisconnect(ev.peer);
                } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    // No longer handled, but ENet has handed over ownership, so it still has to be
                    // freed.
                    enet_packet_destroy(ev.packet);
                }
                r = enet_host_check_events(host, &ev);
            }
        }
        enet_host_flush(host);
        // The host goes before Reset, because its peers still point to the sessions that Reset
        // frees.
        enet_host_destroy(host);
        host = nullptr;
        core.Reset();
        core.Log(LogLevel::Info, "stopped");
    }
};

Server::Server(ServerConfig config) : config_(std::move(config)) {
    impl_ = std::make_unique<Impl>(config_);
}

Server::~Server() {
    // Joins the serving thread, which shuts down on its way out; the call below covers a server
    // driven through Poll.
    Stop();
    if (impl_) impl_->Shutdown();
}

bool Server::Open() {
    if (impl_->host) return true;
    if (std::string why = ValidateServerConfig(config_); !why.empty()) {
        error_ = "bad configuration: " + why;
        return false;
    }
    InitEnetOnce();
    ENetAddress addr{};
    // Tries a numeric address first and looks up a host name only if that fails.
    if (enet_address_set_host_ip(&addr, config_.bind_address.c_str()) != 0 &&
        enet_address_set_host(&addr, config_.bind_address.c_str()) != 0) {
        error_ = "cannot resolve bind address '" + config_.bind_address + "'";
        return false;
    }
    addr.port = config_.port;
    // A few spare peers so that a full server can still say why it refuses.
    size_t peers = std::min<size_t>(config_.max_clients + 8, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    // The two zeros leave incoming and outgoing bandwidth unlimited.
    ENetHost* host = enet_host_create(&addr, peers, kChannelCount, 0, 0);
    if (!host) {
        error_ = "cannot bind " + config_.bind_address + ":" + std::to_string(config_.port);
        return false;
    }
    // Packets somewhat over the message bound still arrive whole, so that the core can refuse
    // them with an answer; ENet drops larger ones (and their sender times out).
    host->maximumPacketSize = 4u * config_.limits.max_packet_bytes;
    // ENet applies the same bound on its own: at 32, it ignores a 33rd connection attempt from one
    // address before OnConnect sees it.
    if (config_.max_connections_per_address > 0)
        host->duplicatePeers = config_.max_connections_per_address;
    // Bounds the received data a peer may have waiting. The packet term wins only when
    // max_packet_bytes is over 64 KiB.
    host->maximumWaitingData = std::max<size_t>(4u * config_.limits.max_packet_bytes, 256 * 1024);
    ENetAddress bound{};
    // With port 0 the system picks one, so the real port is read back from the socket.
    if (enet_socket_get_address(host->socket, &bound) == 0)
        bound_port_ = bound.port;
    else
        bound_port_ = config_.port;
    impl_->host = host;
    impl_->core.StartClock(Clock::now());
    impl_->core.Log(LogLevel::Info, "listening on %s:%u", config_.bind_address.c_str(),
               unsigned(bound_port_));
    return true;
}

// Opens on the calling thread, so a failure to bind is returned to the caller. From then on the
// new thread does the polling and the shutdown. Clearing the stop flag allows a start after a
// Stop().
bool Server::Start() {
    if (thread_.joinable()) return true;
    if (!Open()) return false;
    stop_requested_ = false;
    thread_ = std::thread([this] {
        while (!stop_requested_.load()) impl_->Poll(config_.service_timeout_ms);
        impl_->Shutdown();
    });
    return true;
}

void Server::Stop() {
    if (!thread_.joinable()) return;
    stop_requested_ = true;
    thread_.join();
}

// A stop requested before this call is honoured: the loop ends before its first turn. The wait is
// at least 1 ms so that an idle server does not spin.
bool Server::Run() {
    if (!Open()) return false;
    while (!stop_requested_.load()) impl_->Poll(std::max<uint32_t>(config_.service_timeout_ms, 1));
    impl_->Shutdown();
    return true;
}

void Server::Poll(uint32_t timeout_ms) {
    impl_->Poll(timeout_ms);
}

void Server::Shutdown() {
    // The thread must have ended before the host is touched from here.
    Stop();
    impl_->Shutdown();
}

ServerStats Server::stats() const {
    ServerStats s;
    const CoreCounters& c = impl_->core.stats;
    s.clients = c.clients;
    s.rooms = c.rooms;
    s.messages_in = c.in;
    s.messages_out = c.out;
    s.malformed = c.malformed;
    s.rejected = c.rejected;
    s.rate_limited = c.rate_limited;
    s.disconnects_forced = c.forced;
    // As of the end of the last Poll.
    s.datagrams_sent = impl_->datagrams_sent;
    s.datagrams_received = impl_->datagrams_received;
    return s;
}

}  // namespace nexo
