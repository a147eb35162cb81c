#include "nexo/client.h"

#include <enet/enet.h>

#include "nexo/enet_init.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace nexo {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kStreamPacketBudget = 1100;  // keep unreliable packets inside one datagram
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

struct Client::Impl {
    struct Pending {
        uint32_t seq;
        Value value;
    };
    struct ShadowTable {
        Table confirmed;                         // the server's table, in the server's order
        std::map<std::string, Pending> pending;  // own writes not yet echoed
    };

    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    Clock::time_point start = Clock::now();
    std::map<int32_t, ShadowTable> shadows;  // 0: the room; else an actor
    ServerMessage msg;

    double Now() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    void DestroyHost() {
        if (host) enet_host_destroy(host);
        host = nullptr;
        peer = nullptr;
    }
};

Client::Client(ClientConfig config) : config_(std::move(config)), impl_(std::make_unique<Impl>()) {
    nickname_ = config_.nickname.substr(0, config_.limits.max_nickname_bytes);
}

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
        if (state_ == State::Disconnected) deferred_disconnect_ = DisconnectCause::InvalidRegion;
        return false;
    }
    return Connect(it->second, region);
}

std::string ValidateClientConfig(const ClientConfig& c) {
    if (c.app_id.empty()) return "app_id must not be empty";
    if (c.connect_timeout_ms < 100) return "connect_timeout_ms must be at least 100";
    if (c.peer_timeout_ms < 200) return "peer_timeout_ms must be at least 200";
    if (c.time_sync_samples < 1) return "time_sync_samples must be at least 1";
    if (!(c.time_resync_interval_s > 0)) return "time_resync_interval_s must be above 0";
    if (!(c.stream_send_rate_hz >= 0 && c.stream_send_rate_hz <= 240))
        return "stream_send_rate_hz must be 0 to 240";
    if (c.stream_keyframe_interval < 1) return "stream_keyframe_interval must be at least 1";
    return ValidateLimits(c.limits);
}

bool Client::Connect(const Endpoint& server, const std::string& region) {
    if (!ValidateClientConfig(config_).empty()) return false;
    if (state_ == State::Disconnecting) {
        pending_connect_ = std::make_pair(server, region);
        return true;
    }
    if (state_ != State::Disconnected) return false;
    target_ = server;
    region_ = region;
    StartConnect();
    return true;
}

void Client::StartConnect() {
    InitEnetOnce();
    impl_->DestroyHost();
    ENetAddress addr{};
    if (enet_address_set_host_ip(&addr, target_.host.c_str()) != 0 &&
        enet_address_set_host(&addr, target_.host.c_str()) != 0) {
        deferred_disconnect_ = DisconnectCause::ConnectFailed;
        return;
    }
    addr.port = target_.port;
    impl_->host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!impl_->host) {
        deferred_disconnect_ = DisconnectCause::ConnectFailed;
        return;
    }
    impl_->host->maximumPacketSize = config_.limits.max_packet_bytes;
    impl_->host->maximumWaitingData =
        std::max<size_t>(16u * config_.limits.max_packet_bytes, 1024 * 1024);
    impl_->peer = enet_host_connect(impl_->host, &addr, kChannelCount, 0);
    if (!impl_->peer) {
        impl_->DestroyHost();
        deferred_disconnect_ = DisconnectCause::ConnectFailed;
        return;
    }
    uint32_t t = std::max<uint32_t>(config_.peer_timeout_ms, 200);
    enet_peer_timeout(impl_->peer, ENET_PEER_TIMEOUT_LIMIT, t / 2, t);
    state_ = State::Connecting;
    state_since_ = impl_->Now();
    time_samples_ = 0;
    clock_samples_.clear();
    sync_in_flight_ = false;
}

void Client::Disconnect() {
    pending_connect_.reset();
    switch (state_) {
        case State::Disconnected:
        case State::Disconnecting:
            return;
        case State::Connecting:
            enet_peer_reset(impl_->peer);
            impl_->DestroyHost();
            state_ = State::Disconnected;
            deferred_disconnect_ = DisconnectCause::ClientRequest;
            return;
        default:
            enet_peer_disconnect(impl_->peer, 0);
            enet_host_flush(impl_->host);
            state_ = State::Disconnecting;
            state_since_ = impl_->Now();
            return;
    }
}

void Client::Abandon() {
    if (impl_->peer) enet_peer_reset(impl_->peer);
    impl_->DestroyHost();
    state_ = State::Disconnected;
    room_.reset();
    views_.clear();
    impl_->shadows.clear();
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
    return static_cast<int>(std::lround(last_rtt_ * 1000.0));
}

double Client::ServerTime() const {
    if (clock_samples_.empty()) return last_server_time_;
    double t = impl_->Now() + offset_;
    if (t > last_server_time_) last_server_time_ = t;
    return last_server_time_;
}

uint64_t Client::BytesSent() const {
    return impl_->host ? impl_->host->totalSentData : 0;
}
uint64_t Client::BytesReceived() const {
    return impl_->host ? impl_->host->totalReceivedData : 0;
}

void Client::SendMsg(const ClientMessage& m, uint8_t channel) {
    if (!impl_->peer) return;
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return;
    ENetPacket* p = enet_packet_create(w.data().data(), w.size(),
                                       channel == kChannelStream ? 0 : ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(impl_->peer, channel, p) != 0) enet_packet_destroy(p);
}

void Client::SendTimeRequest() {
    ClientMessage m;
    m.kind = MsgKind::TimeRequest;
    m.client_time = impl_->Now();
    last_sync_sent_ = m.client_time;
    sync_in_flight_ = true;
    SendMsg(m);
}

void Client::OnTimeReply(const ServerMessage& m) {
    double now = impl_->Now();
    double rtt = now - m.client_time;
    sync_in_flight_ = false;
    if (rtt < 0 || rtt > 30) return;
    last_rtt_ = rtt;
    clock_samples_.push_back({rtt, m.server_time + rtt / 2 - now});
    while (clock_samples_.size() > 8) clock_samples_.pop_front();
    auto best =
        std::min_element(clock_samples_.begin(), clock_samples_.end(),
                         [](const ClockSample& a, const ClockSample& b) { return a.rtt < b.rtt; });
    offset_ = best->offset;
    if (state_ == State::Syncing) {
        if (++time_samples_ < std::max(1, config_.time_sync_samples)) {
            SendTimeRequest();
        } else {
            state_ = State::Connected;
            Fire(callbacks.connected);
        }
    }
}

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
        auto [ep, region] = *pending_connect_;
        pending_connect_.reset();
        Connect(ep, region);
    }
}

void Client::ClearRoom(bool notify) {
    std::vector<int32_t> ids;
    for (auto& [id, v] : views_) ids.push_back(id);
    views_.clear();
    stream_state_.clear();
    if (callbacks.destroy)
        for (int32_t id : ids) callbacks.destroy(id);
    room_.reset();
    impl_->shadows.clear();
    actor_ = 0;
    leaving_ = false;
    held_.clear();
    if (notify) Fire(callbacks.left_room);
}

void Client::Service() {
    if (deferred_disconnect_) {
        DisconnectCause c = *deferred_disconnect_;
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
        ServerMessage& m = impl_->msg;
        if (ParseServerMessage(bytes.data(), bytes.size(), config_.limits, m)) Dispatch(m);
    }
    if (!impl_->host) return;

    ENetEvent ev;
    size_t handled = 0;
    while (impl_->host && handled++ < kMaxEventsPerService &&
           enet_host_service(impl_->host, &ev, 0) > 0) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // Streams are small and paced by the sender; ENet's unreliable throttle reads
                // the round-trip jitter of frame-paced servicing as congestion and would drop
                // them on an idle link.
                enet_peer_throttle_configure(impl_->peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
                state_ = State::Handshaking;
                state_since_ = impl_->Now();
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
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                OnTransportDisconnect(ev.data);
                break;
            default:
                break;
        }
    }
    if (!impl_->host) return;

    double now = impl_->Now();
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
    if (impl_->host) enet_host_flush(impl_->host);
}

void Client::HandlePacket(const uint8_t* data, size_t size, uint8_t channel) {
    if (size == 0) return;
    ServerMessage& m = impl_->msg;
    auto kind = static_cast<MsgKind>(data[0]);
    if (kind == MsgKind::TimeReply) {
        if (ParseServerMessage(data, size, config_.limits, m)) OnTimeReply(m);
        return;
    }
    if (channel == kChannelStream) {
        if (loading_ || !held_.empty()) return;  // a stream is only worth its newest state
        if (ParseServerMessage(data, size, config_.limits, m)) Dispatch(m);
        return;
    }
    if (loading_ || !held_.empty()) {
        held_.emplace_back(data, data + size);
        return;
    }
    if (ParseServerMessage(data, size, config_.limits, m)) Dispatch(m);
}

Player* Client::FindPlayer(int32_t actor) {
    if (!room_) return nullptr;
    for (auto& p : room_->players)
        if (p.actor == actor) return &p;
    return nullptr;
}

const Player* Client::GetPlayer(int32_t actor) const {
    return const_cast<Client*>(this)->FindPlayer(actor);
}

const Player* Client::LocalPlayer() const {
    return GetPlayer(actor_);
}

const Player* Client::MasterClient() const {
    return room_ ? GetPlayer(room_->master_actor) : nullptr;
}

bool Client::IsMasterClient() const {
    return room_ && actor_ != 0 && room_->master_actor == actor_;
}

namespace {

void SetDisplay(Table& display, const std::string& key, const Value* v) {
    if (!v || v->IsNull()) {
        auto it = display.find(key);
        if (it != display.end()) display.erase(it);
    } else {
        display.insert_or_assign(key, *v);
    }
}

}  // namespace

void Client::ApplyRemoteChange(int32_t target, int32_t writer, uint32_t seq, const Table& props) {
    Table* display = nullptr;
    if (target == 0) {
        display = &room_->properties;
    } else if (Player* p = FindPlayer(target)) {
        display = &p->properties;
    } else {
        return;
    }
    auto& sh = impl_->shadows[target];
    ApplyChanges(sh.confirmed, props);
    for (const auto& [k, v] : props) {
        auto pit = sh.pending.find(k);
        if (pit != sh.pending.end() && writer == actor_ && pit->second.seq <= seq)
            sh.pending.erase(pit), pit = sh.pending.end();
        if (pit != sh.pending.end()) continue;  // a later own write still shows
        SetDisplay(*display, k, Find(sh.confirmed, k));
    }
}

void Client::DropPending(int32_t target, uint32_t seq) {
    Table* display = nullptr;
    if (target == 0) {
        display = room_ ? &room_->properties : nullptr;
    } else if (Player* p = FindPlayer(target)) {
        display = &p->properties;
    }
    auto sit = impl_->shadows.find(target);
    if (!display || sit == impl_->shadows.end()) return;
    auto& sh = sit->second;
    for (auto it = sh.pending.begin(); it != sh.pending.end();) {
        if (it->second.seq == seq) {
            std::string k = it->first;
            it = sh.pending.erase(it);
            SetDisplay(*display, k, Find(sh.confirmed, k));
        } else {
            ++it;
        }
    }
}

void Client::Dispatch(ServerMessage& m) {
    const bool room_msg = m.kind >= MsgKind::PlayerEntered && m.kind <= MsgKind::NicknameChanged;
    if (room_msg && (!room_ || leaving_)) return;
    switch (m.kind) {
        case MsgKind::Welcome:
            if (state_ != State::Handshaking) return;
            client_id_ = m.client_id;
            state_ = State::Syncing;
            state_since_ = impl_->Now();
            SendTimeRequest();
            break;
        case MsgKind::OpFailed: {
            switch (m.failed_op) {
                case MsgKind::CreateRoom:
                    op_pending_ = false;
                    if (callbacks.create_room_failed) callbacks.create_room_failed(m.error, m.text);
                    break;
                case MsgKind::JoinRoom:
                    op_pending_ = false;
                    if (callbacks.join_room_failed) callbacks.join_room_failed(m.error, m.text);
                    break;
                case MsgKind::JoinRandom:
                    op_pending_ = false;
                    if (callbacks.join_random_failed) callbacks.join_random_failed(m.error, m.text);
                    break;
                default:
                    if (callbacks.error) callbacks.error(m.failed_op, m.error, m.text);
                    break;
            }
            break;
        }
        case MsgKind::LobbyJoined:
            in_lobby_ = true;
            room_list_.clear();
            Fire(callbacks.joined_lobby);
            break;
        case MsgKind::LobbyLeft:
            in_lobby_ = false;
            room_list_.clear();
            Fire(callbacks.left_lobby);
            break;
        case MsgKind::RoomList: {
            if (m.full) room_list_.clear();
            std::vector<RoomInfo> changed;
            changed.reserve(m.rooms.size());
            for (auto& e : m.rooms) {
                RoomInfo info;
                info.name = e.name;
                info.player_count = e.player_count;
                info.max_players = e.max_players;
                info.open = e.flags & kFlagOpen;
                info.visible = e.flags & kFlagVisible;
                info.properties = std::move(e.properties);
                if (info.player_count <= 0)
                    room_list_.erase(info.name);
                else
                    room_list_[info.name] = info;
                changed.push_back(std::move(info));
            }
            if (callbacks.room_list_update) callbacks.room_list_update(changed);
            break;
        }
        case MsgKind::RoomJoined: {
            op_pending_ = false;
            in_lobby_ = false;
            room_list_.clear();
            Room r;
            r.name = m.room_name;
            r.max_players = m.max_players;
            r.open = m.flags & kFlagOpen;
            r.visible = m.flags & kFlagVisible;
            r.lobby_keys = m.lobby_keys;
            r.properties = m.props;
            r.master_actor = m.master;
            impl_->shadows.clear();
            impl_->shadows[0].confirmed = std::move(m.props);
            actor_ = m.actor;
            for (auto& pe : m.players) {
                Player p;
                p.actor = pe.actor;
                p.nickname = pe.nickname;
                p.properties = pe.properties;
                p.is_local = pe.actor == m.actor;
                impl_->shadows[pe.actor].confirmed = std::move(pe.properties);
                r.players.push_back(std::move(p));
            }
            room_ = std::move(r);
            leaving_ = false;
            next_view_ = 1;
            views_.clear();
            stream_state_.clear();
            if (m.created) Fire(callbacks.created_room);
            Fire(callbacks.joined_room);
            break;
        }
        case MsgKind::PlayerEntered: {
            Player p;
            p.actor = m.actor;
            p.nickname = m.nickname;
            p.properties = m.props;
            impl_->shadows[m.actor].confirmed = std::move(m.props);
            room_->players.push_back(std::move(p));
            if (callbacks.player_entered) callbacks.player_entered(room_->players.back());
            break;
        }
        case MsgKind::PlayerLeft: {
            auto& ps = room_->players;
            auto it = std::find_if(ps.begin(), ps.end(),
                                   [&](const Player& p) { return p.actor == m.actor; });
            if (it == ps.end()) return;
            Player gone = std::move(*it);
            ps.erase(it);
            impl_->shadows.erase(m.actor);
            if (callbacks.player_left) callbacks.player_left(gone);
            break;
        }
        case MsgKind::MasterChanged:
            room_->master_actor = m.actor;
            if (const Player* p = GetPlayer(m.actor))
                if (callbacks.master_client_switched) callbacks.master_client_switched(*p);
            break;
        case MsgKind::PropertiesChanged:
            ApplyRemoteChange(m.target, m.writer, m.seq, m.props);
            if (m.target == 0) {
                if (callbacks.room_properties_changed) callbacks.room_properties_changed(m.props);
            } else if (const Player* p = GetPlayer(m.target)) {
                if (callbacks.player_properties_changed)
                    callbacks.player_properties_changed(*p, m.props);
            }
            break;
        case MsgKind::PropertiesRejected:
            DropPending(m.target, m.seq);
            if (callbacks.property_write_failed)
                callbacks.property_write_failed({m.target, m.error, m.props});
            break;
        case MsgKind::RoomFlagsChanged:
            room_->open = m.flags & kFlagOpen;
            room_->visible = m.flags & kFlagVisible;
            if (callbacks.room_flags_changed)
                callbacks.room_flags_changed(room_->open, room_->visible);
            break;
        case MsgKind::Event: {
            EventData e{m.code, m.actor, &m.payload};
            Value payload = std::move(m.payload);  // m is reused if a listener re-enters
            e.payload = &payload;
            ++dispatch_depth_;
            size_t n = listeners_.size();
            for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
                if (!listeners_[i].fn) continue;
                auto fn = listeners_[i].fn;  // the slot may go while it runs
                fn(e);
                if (!room_ || leaving_) break;
            }
            if (--dispatch_depth_ == 0)
                std::erase_if(listeners_, [](const ListenerSlot& s) { return !s.fn; });
            break;
        }
        case MsgKind::Instantiated: {
            if (ViewOwnerActor(m.view_id) != m.owner || views_.count(m.view_id)) return;
            ViewInfo info;
            info.view_id = m.view_id;
            info.owner = m.owner;
            info.prefab = m.prefab;
            info.position = m.position;
            info.rotation = m.rotation;
            info.data = std::move(m.payload);
            info.is_mine = m.owner == actor_;
            auto& stored = views_[m.view_id] = std::move(info);
            if (callbacks.instantiate) callbacks.instantiate(ViewInfo(stored));
            break;
        }
        case MsgKind::Destroyed: {
            auto it = views_.find(m.view_id);
            if (it == views_.end()) return;
            views_.erase(it);
            stream_state_.erase(m.view_id);
            if (callbacks.destroy) callbacks.destroy(m.view_id);
            break;
        }
        case MsgKind::StreamData: {
            if (!callbacks.stream) return;
            for (auto& item : m.streams) {
                auto it = views_.find(item.view_id);
                if (it == views_.end() || it->second.is_mine) continue;
                const Array* a = item.payload.If<Array>();
                if (!a) continue;
                Array elements = std::move(*item.payload.If<Array>());
                callbacks.stream(item.view_id, elements);
                if (!room_ || leaving_) break;
            }
            break;
        }
        case MsgKind::NicknameChanged:
            if (Player* p = FindPlayer(m.actor)) {
                p->nickname = m.text;
                if (callbacks.nickname_changed) callbacks.nickname_changed(*p);
            }
            break;
        case MsgKind::LeftRoom:
            ClearRoom(true);
            if (state_ == State::Connected) Fire(callbacks.connected);
            break;
        default:
            break;
    }
}

// ---- lobby and rooms ----------------------------------------------------------------------

void Client::SetNickname(const std::string& name) {
    nickname_ = name.substr(0, config_.limits.max_nickname_bytes);
    if (Player* p = FindPlayer(actor_)) p->nickname = nickname_;
    if (state_ == State::Connected) {
        ClientMessage m;
        m.kind = MsgKind::SetNickname;
        m.name = nickname_;
        SendMsg(m);
    }
}

bool Client::JoinLobby() {
    if (state_ != State::Connected || room_) return false;
    ClientMessage m;
    m.kind = MsgKind::JoinLobby;
    SendMsg(m);
    return true;
}

bool Client::LeaveLobby() {
    if (state_ != State::Connected || !in_lobby_) return false;
    ClientMessage m;
    m.kind = MsgKind::LeaveLobby;
    SendMsg(m);
    return true;
}

bool Client::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (state_ != State::Connected || room_ || op_pending_) return false;
    if (options.max_players < 0 || options.max_players > 255) return false;
    ClientMessage m;
    m.kind = MsgKind::CreateRoom;
    m.name = name;
    m.max_players = static_cast<uint8_t>(options.max_players);
    m.flags =
        static_cast<uint8_t>((options.open ? kFlagOpen : 0) | (options.visible ? kFlagVisible : 0));
    m.lobby_keys = options.lobby_keys;
    m.props = options.properties;
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return false;
    SendMsg(m);
    op_pending_ = true;
    return true;
}

bool Client::JoinRoom(const std::string& name) {
    if (state_ != State::Connected || room_ || op_pending_) return false;
    if (name.size() > config_.limits.max_name_bytes) return false;
    ClientMessage m;
    m.kind = MsgKind::JoinRoom;
    m.name = name;
    SendMsg(m);
    op_pending_ = true;
    return true;
}

bool Client::JoinRandomRoom(const Table& expected, int max_players) {
    if (state_ != State::Connected || room_ || op_pending_) return false;
    if (max_players < 0 || max_players > 255) return false;
    ClientMessage m;
    m.kind = MsgKind::JoinRandom;
    m.max_players = static_cast<uint8_t>(max_players);
    m.props = expected;
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return false;
    SendMsg(m);
    op_pending_ = true;
    return true;
}

bool Client::LeaveRoom() {
    if (!room_ || leaving_ || state_ != State::Connected) return false;
    ClientMessage m;
    m.kind = MsgKind::LeaveRoom;
    SendMsg(m);
    leaving_ = true;  // room traffic from now on is dropped
    return true;
}

// ---- properties ---------------------------------------------------------------------------

bool Client::SetRoomProperties(const Table& changes, const Table* expected) {
    return SetPlayerProperties(0, changes, expected);
}

bool Client::SetPlayerProperties(int32_t actor, const Table& changes, const Table* expected) {
    if (!room_ || leaving_ || state_ != State::Connected) return false;
    Table* display = nullptr;
    if (actor == 0) {
        display = &room_->properties;
    } else if (Player* p = FindPlayer(actor)) {
        display = &p->properties;
    } else {
        return false;
    }
    ClientMessage m;
    m.kind = MsgKind::SetProperties;
    m.seq = next_seq_++;
    m.target = actor;
    m.props = changes;
    m.has_expected = expected != nullptr;
    if (expected) m.expected = *expected;
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return false;
    ENetPacket* p = enet_packet_create(w.data().data(), w.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(impl_->peer, kChannelReliable, p) != 0) {
        enet_packet_destroy(p);
        return false;
    }
    if (!expected) {
        auto& sh = impl_->shadows[actor];
        for (const auto& [k, v] : changes) {
            sh.pending.insert_or_assign(k, Impl::Pending{m.seq, v});
            SetDisplay(*display, k, &v);
        }
    }
    return true;
}

bool Client::SetRoomOpen(bool open) {
    if (!SendRoomFlag(kFlagOpen, open)) return false;
    room_->open = open;
    return true;
}

bool Client::SetRoomVisible(bool visible) {
    if (!SendRoomFlag(kFlagVisible, visible)) return false;
    room_->visible = visible;
    return true;
}

bool Client::SendRoomFlag(uint8_t flag, bool on) {
    if (!room_ || leaving_ || state_ != State::Connected) return false;
    ClientMessage m;
    m.kind = MsgKind::SetRoomFlags;
    m.flags_mask = flag;
    m.flags = on ? flag : 0;
    SendMsg(m);
    return true;
}

// ---- events -------------------------------------------------------------------------------

bool Client::RaiseEvent(uint8_t code, const Value& payload, const EventOptions& options) {
    if (!room_ || leaving_ || state_ != State::Connected) return false;
    ClientMessage m;
    m.kind = MsgKind::RaiseEvent;
    m.code = code;
    m.receivers = options.receivers;
    m.cache = options.cache;
    m.linked_view = options.linked_view;
    m.payload = payload;
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return false;
    ENetPacket* p = enet_packet_create(w.data().data(), w.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(impl_->peer, kChannelReliable, p) != 0) {
        enet_packet_destroy(p);
        return false;
    }
    return true;
}

Client::ListenerId Client::AddEventListener(std::function<void(const EventData&)> listener) {
    ListenerId id = next_listener_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Client::RemoveEventListener(ListenerId id) {
    for (auto& s : listeners_)
        if (s.id == id) s.fn = nullptr;
    if (dispatch_depth_ == 0)
        std::erase_if(listeners_, [](const ListenerSlot& s) { return !s.fn; });
}

// ---- networked objects --------------------------------------------------------------------

int32_t Client::Instantiate(const std::string& prefab, const Vector3& position,
                            const Quaternion& rotation, const Value& data) {
    if (!room_ || leaving_ || state_ != State::Connected) return 0;
    if (next_view_ >= kViewIdsPerActor || actor_ > kMaxActor) return 0;
    ClientMessage m;
    m.kind = MsgKind::Instantiate;
    m.view_id = actor_ * kViewIdsPerActor + next_view_;
    m.name = prefab;
    m.position = position;
    m.rotation = rotation;
    m.payload = data;
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return 0;
    ++next_view_;
    SendMsg(m);
    ViewInfo info;
    info.view_id = m.view_id;
    info.owner = actor_;
    info.prefab = prefab;
    info.position = position;
    info.rotation = rotation;
    info.data = data;
    info.is_mine = true;
    views_[info.view_id] = info;
    if (callbacks.instantiate) callbacks.instantiate(info);
    return m.view_id;
}

bool Client::Destroy(int32_t view_id) {
    if (!room_ || leaving_ || state_ != State::Connected) return false;
    auto it = views_.find(view_id);
    if (it == views_.end()) return false;
    if (!it->second.is_mine && !IsMasterClient()) return false;
    ClientMessage m;
    m.kind = MsgKind::Destroy;
    m.view_id = view_id;
    SendMsg(m);
    views_.erase(it);
    stream_state_.erase(view_id);
    if (callbacks.destroy) callbacks.destroy(view_id);
    return true;
}

bool Client::IsMine(int32_t view_id) const {
    auto it = views_.find(view_id);
    return it != views_.end() && it->second.is_mine;
}

int32_t Client::OwnerOf(int32_t view_id) const {
    auto it = views_.find(view_id);
    return it == views_.end() ? 0 : it->second.owner;
}

const ViewInfo* Client::GetView(int32_t view_id) const {
    auto it = views_.find(view_id);
    return it == views_.end() ? nullptr : &it->second;
}

bool Client::SendStream(int32_t view_id, const Array& elements, bool keyframe) {
    if (!room_ || leaving_ || state_ != State::Connected || !IsMine(view_id)) return false;
    ClientMessage m;
    m.kind = MsgKind::Stream;
    StreamItem item;
    item.view_id = view_id;
    item.flags = keyframe ? kStreamKeyframe : 0;
    item.payload = Value(elements);
    m.streams.push_back(std::move(item));
    Writer w(config_.limits);
    if (!EncodeClientMessage(m, w)) return false;
    SendMsg(m, kChannelStream);
    return true;
}

void Client::SendStreams() {
    if (!callbacks.serialize_view || config_.stream_send_rate_hz <= 0) return;
    double now = impl_->Now();
    if (now < next_stream_send_) return;
    double interval = 1.0 / config_.stream_send_rate_hz;
    next_stream_send_ =
        (now - next_stream_send_ > interval) ? now + interval : next_stream_send_ + interval;
    ClientMessage m;
    m.kind = MsgKind::Stream;
    size_t budget = 0;
    Writer enc(config_.limits);
    std::vector<int32_t> mine;
    for (auto& [id, v] : views_)
        if (v.is_mine) mine.push_back(id);
    for (int32_t id : mine) {
        Array elements;
        callbacks.serialize_view(id, elements);
        if (!room_ || leaving_) return;  // the callback left the room
        if (elements.empty()) continue;
        Value value(std::move(elements));
        enc.Clear();
        enc.WriteValue(value);
        if (!enc.ok()) continue;
        StreamState& st = stream_state_[id];
        bool key = ++st.sends_since_key >= std::max(1, config_.stream_keyframe_interval);
        if (!key && enc.data() == st.last) continue;  // nothing changed
        if (key) st.sends_since_key = 0;
        st.last = enc.data();
        if (budget + enc.size() + 6 > kStreamPacketBudget && !m.streams.empty()) {
            SendMsg(m, kChannelStream);
            m.streams.clear();
            budget = 0;
        }
        StreamItem item;
        item.view_id = id;
        item.flags = key ? kStreamKeyframe : 0;
        item.payload = std::move(value);
        budget += enc.size() + 6;
        m.streams.push_back(std::move(item));
    }
    if (!m.streams.empty()) SendMsg(m, kChannelStream);
}

}  // namespace nexo
