// The client's connection: configuration, connecting and disconnecting, the ENet transport and
// the per-frame service that receives, holds (while loading) and dispatches server messages.
#include "nexo/client.h"

#include <enet/enet.h>

#include "nexo/enet_init.h"
#include "nexo/enet_peer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace nexo {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds the events handled in one Service() call so that a flood cannot hold up the frame; what
// is left waits for the next call.
constexpr size_t kMaxEventsPerService = 100000;

}  // namespace

const char* DisconnectCauseName(DisconnectCause c) {
    switch (c) {
        case DisconnectCause::None:
            return "none";
        case DisconnectCause::ClientRequest:
            return "client request";
        case DisconnectCause::ConnectFailed:
            return "connect failed";
        case DisconnectCause::Timeout:
            return "timeout";
        case DisconnectCause::ServerShutdown:
            return "server shutdown";
        case DisconnectCause::VersionRejected:
            return "version rejected";
        case DisconnectCause::AppRejected:
            return "application rejected";
        case DisconnectCause::RegionRejected:
            return "region rejected";
        case DisconnectCause::Kicked:
            return "kicked";
        case DisconnectCause::ServerFull:
            return "server full";
        case DisconnectCause::InvalidRegion:
            return "invalid region";
    }
    return "?";
}

// The transport: one ENet host with its one peer, the server.
struct Client::Impl {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    // Zero point of Now(). It is set once per client and not per connection, so times stay
    // comparable across reconnects.
    Clock::time_point start = Clock::now();

    // The peer lives inside the host's memory, so both pointers are cleared together. Calling this
    // again without a host does nothing.
    void DestroyHost() {
        if (host) enet_host_destroy(host);
        host = nullptr;
        peer = nullptr;
    }
};

Client::Client(ClientConfig config) : config_(std::move(config)), impl_(std::make_unique<Impl>()) {
    // Reads config_ because the parameter has already been moved from.
    nickname_ = config_.nickname.substr(0, config_.limits.max_nickname_bytes);
}

// Sends one disconnect notice without waiting for an answer, and runs no callbacks. If the notice
// is lost, the server has to notice the silence by itself.
Client::~Client() {
    if (impl_->peer && state_ != State::Disconnected) {
        enet_peer_disconnect_now(impl_->peer, 0);
        enet_host_flush(impl_->host);
    }
    impl_->DestroyHost();
}

// ---- connection ---------------------------------------------------------------------------

bool Client::Connect() {
    return Connect(config_.server, config_.region);
}

bool Client::ConnectToRegion(const std::string& region) {
    auto it = config_.regions.find(region);
    if (it == config_.regions.end()) {
        // The cause is queued only when there is no connection; otherwise the next Service() would
        // report the end of a connection that is still alive.
        if (state_ == State::Disconnected) deferred_disconnect_ = DisconnectCause::InvalidRegion;
        return false;
    }
    return Connect(it->second, region);
}

// Returns the first problem found. Later checks lean on earlier ones: with peer_timeout_ms at its
// minimum of 200, the retransmit ceiling may still lie between 20 and 100.
std::string ValidateClientConfig(const ClientConfig& c) {
    if (c.app_id.empty()) return "app_id must not be empty";
    if (c.connect_timeout_ms < 100) return "connect_timeout_ms must be at least 100";
    if (c.peer_timeout_ms < 200) return "peer_timeout_ms must be at least 200";
    if (c.retransmit_ceiling_ms < 20 || c.retransmit_ceiling_ms > c.peer_timeout_ms / 2)
        return "retransmit_ceiling_ms must be 20 to half of peer_timeout_ms";
    if (c.time_sync_samples < 1) return "time_sync_samples must be at least 1";
    // Written as a negated comparison so that NaN is refused too, as in the rate check below.
    if (!(c.time_resync_interval_s > 0)) return "time_resync_interval_s must be above 0";
    if (!(c.stream_send_rate_hz >= 0 && c.stream_send_rate_hz <= 240))
        return "stream_send_rate_hz must be 0 to 240";
    if (c.stream_keyframe_interval < 1) return "stream_keyframe_interval must be at least 1";
    return ValidateLimits(c.limits);
}

bool Client::Connect(const Endpoint& server, const std::string& region) {
    // Checked on every attempt, because mutable_config() lets the caller change the settings after
    // construction.
    if (!ValidateClientConfig(config_).empty()) return false;
    if (state_ == State::Disconnecting) {
        // Only one request is parked, so a later Connect() replaces an earlier one.
        // FinishDisconnect carries it out once the old host is gone.
        pending_connect_ = std::make_pair(server, region);
        return true;
    }
    if (state_ != State::Disconnected) return false;
    target_ = server;
    region_ = region;
    StartConnect();
    return true;
}

// Failures in here do not reach Connect()'s return value. The state stays Disconnected and the
// cause is left for the next Service(), which keeps the callback out of the caller's Connect()
// call.
void Client::StartConnect() {
    InitEnetOnce();
    impl_->DestroyHost();
    ENetAddress addr{};
    // A numeric address is tried first because it needs no name lookup, which could block the
    // thread.
    if (enet_address_set_host_ip(&addr, target_.host.c_str()) != 0 &&
        enet_address_set_host(&addr, target_.host.c_str()) != 0) {
        deferred_disconnect_ = DisconnectCause::ConnectFailed;
        return;
    }
    addr.port = target_.port;
    // No address to listen on, room for a single peer, and no bandwidth limits (the two zeros).
    impl_->host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!impl_->host) {
        deferred_disconnect_ = DisconnectCause::ConnectFailed;
        return;
    }
    impl_->host->maximumPacketSize = config_.limits.max_packet_bytes;
    // Undelivered data may reach sixteen full packets but never less than 1 MiB: a 32768-byte
    // limit gives 524288, so 1048576 is used.
    impl_->host->maximumWaitingData =
        std::max<size_t>(16u * config_.limits.max_packet_bytes, 1024 * 1024);
    impl_->peer = enet_host_connect(impl_->host, &addr, kChannelCount, 0);
    if (!impl_->peer) {
        impl_->DestroyHost();
        deferred_disconnect_ = DisconnectCause::ConnectFailed;
        return;
    }
    uint32_t t = std::max<uint32_t>(config_.peer_timeout_ms, 200);
    // The last two values are ENet's minimum and maximum timeout, so 5000 ms gives 2500 and 5000.
    // A zero would select ENet's own defaults, which the lower bound above rules out.
    enet_peer_timeout(impl_->peer, ENET_PEER_TIMEOUT_LIMIT, t / 2, t);
    state_ = State::Connecting;
    state_since_ = Now();
    // Clock samples belong to one server. A request still marked as in flight from the previous
    // connection would also keep Service() from sending new ones.
    time_samples_ = 0;
    clock_.Reset();
    sync_in_flight_ = false;
}

// Also cancels a parked Connect(), so the latest call decides.
void Client::Disconnect() {
    pending_connect_.reset();
    switch (state_) {
        case State::Disconnected:
        case State::Disconnecting:
            return;
        case State::Connecting:
            // No session exists yet that would need a goodbye, so the attempt is dropped on the
            // spot and only the callback waits for Service().
            enet_peer_reset(impl_->peer);
            impl_->DestroyHost();
            state_ = State::Disconnected;
            deferred_disconnect_ = DisconnectCause::ClientRequest;
            return;
        default:
            // The host must stay alive here: Service() waits for ENet's disconnect event, or for
            // disconnect_timeout_ms to pass, before it finishes. The flush sends the notice now
            // instead of with the next frame.
            enet_peer_disconnect(impl_->peer, 0);
            enet_host_flush(impl_->host);
            state_ = State::Disconnecting;
            state_since_ = Now();
            return;
    }
}

// Tears down silently: enet_peer_reset notifies nobody, no callback runs for the room or its
// views, and a queued disconnect report is discarded.
void Client::Abandon() {
    if (impl_->peer) enet_peer_reset(impl_->peer);
    impl_->DestroyHost();
    state_ = State::Disconnected;
    room_.reset();
    views_.Clear();
    shadows_.Clear();
    held_.clear();
    in_lobby_ = false;
    leaving_ = false;
    op_pending_ = false;
    pending_connect_.reset();
    deferred_disconnect_.reset();
}

bool Client::IsConnected() const {
    return state_ == State::Connected;
}

bool Client::IsConnecting() const {
    return state_ == State::Connecting || state_ == State::Handshaking || state_ == State::Syncing;
}

int Client::Ping() const {
    // Seconds to whole milliseconds, rounded to nearest: 0.0426 becomes 43.
    return static_cast<int>(std::lround(clock_.last_rtt() * 1000.0));
}

double Client::ServerTime() const {
    return clock_.ServerTime(Now());
}

// Uses the steady clock, so changes to the system time cannot disturb timeouts or clock samples.
double Client::Now() const {
    return std::chrono::duration<double>(Clock::now() - impl_->start).count();
}

// The counter belongs to the ENet host, so it starts over with each connection and reads 0 when
// there is none.
uint64_t Client::BytesSent() const {
    return impl_->host ? impl_->host->totalSentData : 0;
}
uint64_t Client::BytesReceived() const {
    return impl_->host ? impl_->host->totalReceivedData : 0;
}

bool Client::SendMsg(const ClientMessage& m, uint8_t channel) {
    if (!impl_->peer) return false;
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return false;
    // ENet copies the bytes, so the writer may go out of scope. Streams go out unreliably because
    // a newer state replaces a lost one; everything else is resent until acknowledged.
    ENetPacket* p = enet_packet_create(w.data().data(), w.size(),
                                       channel == kChannelStream ? 0 : ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(impl_->peer, channel, p) == 0) return true;
    // ENet takes over the packet only when the send succeeds; after a failure it is still ours to
    // free.
    enet_packet_destroy(p);
    return false;
}

// The send time spaces the periodic requests, and the flag makes Service() hold back another one
// while this is unanswered.
void Client::SendTimeRequest() {
    ClientMessage m;
    m.kind = MsgKind::TimeRequest;
    m.client_time = Now();
    last_sync_sent_ = m.client_time;
    sync_in_flight_ = true;
    SendMsg(m);
}

// Once Disconnect() has been called, any ending counts as the client's request, even one that
// carries a server reason. ENet reports 0 when a peer times out, so 0 means a failed connect while
// still Connecting and a lost connection later. Nonzero codes without a case of their own become
// Kicked.
void Client::OnTransportDisconnect(uint32_t data) {
    DisconnectCause cause = DisconnectCause::Timeout;
    if (state_ == State::Disconnecting) {
        cause = DisconnectCause::ClientRequest;
    } else if (data == 0) {
        cause =
            state_ == State::Connecting ? DisconnectCause::ConnectFailed : DisconnectCause::Timeout;
    } else {
        switch (static_cast<DisconnectReason>(data)) {
            case DisconnectReason::ServerShutdown:
                cause = DisconnectCause::ServerShutdown;
                break;
            case DisconnectReason::VersionRejected:
                cause = DisconnectCause::VersionRejected;
                break;
            case DisconnectReason::AppRejected:
                cause = DisconnectCause::AppRejected;
                break;
            case DisconnectReason::RegionRejected:
                cause = DisconnectCause::RegionRejected;
                break;
            case DisconnectReason::ServerFull:
                cause = DisconnectCause::ServerFull;
                break;
            default:
                cause = DisconnectCause::Kicked;
                break;
        }
    }
    FinishDisconnect(cause);
}

// The host and the state are dealt with first, so callbacks already see a disconnected client and
// may start a new connection. The room is cleared before `disconnected` runs, which gives the
// order of callbacks the header promises.
void Client::FinishDisconnect(DisconnectCause cause) {
    impl_->DestroyHost();
    state_ = State::Disconnected;
    held_.clear();
    if (room_) ClearRoom(true);
    in_lobby_ = false;
    op_pending_ = false;
    room_list_.clear();
    if (callbacks.disconnected) callbacks.disconnected(cause);
    if (pending_connect_ && state_ == State::Disconnected) {
        // Copied out before the reset, since Connect() takes references and would otherwise read a
        // destroyed value. If the callback has already begun a new connection, the parked one is
        // not started here.
        auto [ep, region] = *pending_connect_;
        pending_connect_.reset();
        Connect(ep, region);
    }
}

// `notify` governs only `left_room`; `destroy` runs for every view either way. During those calls
// the views are already out of the table but the room can still be read, whereas `left_room` runs
// after the room is gone.
void Client::ClearRoom(bool notify) {
    std::vector<int32_t> ids = views_.Clear();
    if (callbacks.destroy)
        for (int32_t id : ids) callbacks.destroy(id);
    room_.reset();
    shadows_.Clear();
    actor_ = 0;
    leaving_ = false;
    held_.clear();
    if (notify) Fire(callbacks.left_room);
}

void Client::Service() {
    if (deferred_disconnect_) {
        DisconnectCause c = *deferred_disconnect_;
        // Cleared before the callback, because a Connect() made inside it can fail at once and
        // queue a new cause that must survive.
        deferred_disconnect_.reset();
        if (callbacks.disconnected) callbacks.disconnected(c);
        if (pending_connect_ && state_ == State::Disconnected) {
            auto [ep, region] = *pending_connect_;
            pending_connect_.reset();
            Connect(ep, region);
        }
    }
    // Traffic held while loading, in the order it came.
    while (!loading_ && !held_.empty() && impl_->host) {
        std::vector<uint8_t> bytes = std::move(held_.front());
        held_.pop_front();
        if (ParseServerMessage(bytes.data(), bytes.size(), config_.limits, msg_)) Dispatch(msg_);
    }
    if (!impl_->host) return;

    // Done ahead of enet_host_service so that it already works with the ceiling applied.
    if (impl_->peer) CapRetransmissions(impl_->peer, config_.retransmit_ceiling_ms);
    ENetEvent ev;
    size_t handled = 0;
    // The host is checked each time round, as the previous event may have destroyed it. The zero
    // timeout keeps the call from waiting for traffic.
    while (impl_->host && handled++ < kMaxEventsPerService &&
           enet_host_service(impl_->host, &ev, 0) > 0) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // Only the transport is up at this point. The hello starts the handshake, and
                // `connected` has to wait for that and for the clock samples.
                ConfigurePeer(impl_->peer, config_.peer_timeout_ms);
                state_ = State::Handshaking;
                state_since_ = Now();
                ClientMessage h;
                h.kind = MsgKind::Hello;
                h.app_id = config_.app_id;
                h.app_version = config_.app_version;
                h.name = nickname_;
                h.region = region_;
                SendMsg(h);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                if (state_ != State::Disconnecting)
                    HandlePacket(ev.packet->data, ev.packet->dataLength, ev.channelID);
                // A received packet belongs to the receiver, so it is freed even when its content
                // is ignored during a disconnect.
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                OnTransportDisconnect(ev.data);
                break;
            default:
                break;
        }
    }
    // A disconnect event or a callback may have removed the host, and the timeouts below use its
    // peer.
    if (!impl_->host) return;

    double now = Now();
    switch (state_) {
        case State::Connecting:
        case State::Handshaking:
        case State::Syncing:
            if (now - state_since_ > config_.connect_timeout_ms / 1000.0) {
                enet_peer_reset(impl_->peer);
                FinishDisconnect(DisconnectCause::ConnectFailed);
                return;
            }
            break;
        case State::Disconnecting:
            if (now - state_since_ > config_.disconnect_timeout_ms / 1000.0) {
                enet_peer_reset(impl_->peer);
                // The server's acknowledgement never came, but the caller asked to leave, so the
                // cause stays ClientRequest.
                FinishDisconnect(DisconnectCause::ClientRequest);
                return;
            }
            break;
        case State::Connected:
            if (!sync_in_flight_ && now - last_sync_sent_ > config_.time_resync_interval_s)
                SendTimeRequest();
            if (room_ && !leaving_ && !loading_) SendStreams();
            break;
        default:
            break;
    }
    // Sends what this call queued now instead of one frame later. The host is checked again
    // because callbacks may have dropped the connection in the meantime.
    if (impl_->host) enet_host_flush(impl_->host);
}

void Client::HandlePacket(const uint8_t* data, size_t size, uint8_t channel) {
    // Guards the read of data[0] below.
    if (size == 0) return;
    ServerMessage& m = msg_;
    auto kind = static_cast<MsgKind>(data[0]);
    // Time replies overtake held traffic: waiting in the queue would be counted as network delay
    // and spoil the clock and the ping.
    if (kind == MsgKind::TimeReply) {
        if (ParseServerMessage(data, size, config_.limits, m)) OnTimeReply(m);
        return;
    }
    if (channel != kChannelReliable) {
        if (loading_ || !held_.empty()) return;  // a stream is only worth its newest state
        if (ParseServerMessage(data, size, config_.limits, m)) Dispatch(m);
        return;
    }
    // The queue counts even after loading has ended. If A and B are still waiting when C arrives,
    // handling C at once would put it ahead of them. The raw bytes are copied because the caller
    // frees the packet on return.
    if (loading_ || !held_.empty()) {
        held_.emplace_back(data, data + size);
        return;
    }
    // A message that does not parse is dropped without ending the connection.
    if (ParseServerMessage(data, size, config_.limits, m)) Dispatch(m);
}


}  // namespace nexo
