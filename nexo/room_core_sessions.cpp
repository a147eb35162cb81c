// The room core's sessions: connecting, the rate limit, the handshake, nicknames, the clock,
// and the dispatch of each parsed request to its handler.
#include <algorithm>

#include "nexo/room_core.h"

namespace nexo {

RoomCore::RoomCore(const ServerConfig& config, Transport& transport)
    : cfg_(config), transport_(transport), writer_(config.limits), rng_(std::random_device{}()) {
    // One byte budget for the whole server; the per-room bound is a separate setting.
    cache_bytes_.max = config.max_cache_bytes_total;
}

RoomCore::~RoomCore() = default;

// Seconds between start_ and now_. It does not read the clock itself, so everything answered
// between two updates of now_ carries the same time.
double RoomCore::ServerTime() const {
    return std::chrono::duration<double>(now_ - start_).count();
}

const RoomState* RoomCore::FindRoom(const std::string& name) const {
    auto it = rooms_by_name_.find(name);
    return it == rooms_by_name_.end() ? nullptr : it->second;
}

// Returns nullptr for a refusal and leaves closing the link to the caller. The session is held in
// sessions_ through a unique_ptr, so the returned pointer stays valid until Disconnected or Reset
// erases it.
Session* RoomCore::Connect(void* link, uint32_t address) {
    if (sessions_.size() >= cfg_.max_clients) return nullptr;
    auto known = per_address_.find(address);
    const uint32_t from_address = known == per_address_.end() ? 0 : known->second;
    if (cfg_.max_connections_per_address && from_address >= cfg_.max_connections_per_address) {
        Log(LogLevel::Warning, "refused a connection: %u already from its address", from_address);
        return nullptr;
    }
    // With 256 clients at most and 8 reserved slots, this starts to bite at 248 sessions: 256 -
    // 248 = 8, so an address that already has a connection is refused while a new address can
    // still get in. The subtraction cannot wrap, because a full server has returned above.
    if (from_address > 0 && cfg_.max_clients - sessions_.size() <= cfg_.reserved_slots) {
        Log(LogLevel::Info, "refused a connection: the last slots are kept for new addresses");
        return nullptr;
    }
    // Counted only after every refusal, so that each count is matched by exactly one decrement in
    // Disconnected.
    ++per_address_[address];
    auto s = std::make_unique<Session>();
    s->link = link;
    s->address = address;
    s->id = next_session_id_++;
    s->connected_at = now_;
    Session* out = s.get();
    Log(LogLevel::Debug, "client %u connected", s->id);
    // The key is read through a reference into the heap object, which stays where it is when the
    // unique_ptr moves, so s->id is still good here.
    sessions_.emplace(s->id, std::move(s));
    stats.clients = sessions_.size();
    return out;
}

void RoomCore::Disconnected(Session& s) {
    s.closing = true;  // nothing more is sent to it
    LeaveCurrentRoom(s, false);
    // marked_ holds plain pointers, so the session has to leave it before it is destroyed below.
    std::erase(marked_, &s);
    // The entry goes when its count reaches zero; otherwise the map would keep growing with every
    // address ever seen.
    if (auto it = per_address_.find(s.address); it != per_address_.end() && --it->second == 0)
        per_address_.erase(it);
    Log(LogLevel::Info, "client %u disconnected", s.id);
    // Destroys the session: s is a dangling reference from here on.
    sessions_.erase(s.id);
    stats.clients = sessions_.size();
}

void RoomCore::Housekeeping() {
    // The loop only marks sessions; they are disconnected together once the iteration is over.
    for (auto& [id, s] : sessions_) {
        if (!s->hello && !s->closing &&
            now_ - s->connected_at > std::chrono::milliseconds(cfg_.handshake_timeout_ms)) {
            Log(LogLevel::Info, "client %u: no hello in time", s->id);
            Mark(*s, DisconnectReason::HandshakeTimeout);
        }
    }
    ApplyDisconnects();
}

// Drops all rooms but keeps the sessions, marked as closing, so that the transport can still match
// its remaining disconnect events to them. Each session's room pointer is cleared before the rooms
// are destroyed, so none is left dangling.
void RoomCore::CloseAll() {
    for (auto& [id, s] : sessions_) {
        s->closing = true;
        s->room = nullptr;
        s->in_lobby = false;
    }
    marked_.clear();
    rooms_.clear();
    rooms_by_name_.clear();
    removed_rooms_.clear();
    room_members_ = 0;
    stats.rooms = 0;
}

// Also frees the sessions. Call it only when the transport no longer holds pointers to them; the
// ENet server destroys its host first.
void RoomCore::Reset() {
    CloseAll();
    sessions_.clear();
    per_address_.clear();
    stats.clients = 0;
}

// Token bucket, refilled from the time since the last message rather than by a timer. At 1000
// messages a second and a burst of 2000, a pause of 5 ms adds 5 tokens, and a long pause never
// fills it past 2000.
bool RoomCore::TakeToken(Session& s) {
    if (cfg_.rate_limit_per_s == 0) return true;
    double dt = std::chrono::duration<double>(now_ - s.last_refill).count();
    s.last_refill = now_;
    s.tokens = std::min<double>(cfg_.rate_burst, s.tokens + dt * cfg_.rate_limit_per_s);
    // A new window opens with the first message that comes more than a second after the last one
    // opened. Clearing the flag here limits the client to one RateLimited answer per window, so a
    // flood does not cause a flood of replies.
    if (now_ - s.window_start > std::chrono::seconds(1)) {
        s.window_start = now_;
        s.dropped_in_window = 0;
        s.told_rate_limited = false;
    }
    if (s.tokens >= 1) {
        s.tokens -= 1;
        return true;
    }
    ++stats.rate_limited;
    if (!s.told_rate_limited) {
        s.told_rate_limited = true;
        Fail(s, MsgKind::Hello, ErrorCode::RateLimited);
    }
    // At a rate of 1000, the 1001st message dropped in one window marks the client. A kick that is
    // already set keeps its reason.
    if (++s.dropped_in_window > cfg_.rate_limit_per_s && !s.kick) {
        Log(LogLevel::Warning, "client %u: flooding, disconnecting", s.id);
        Mark(s, DisconnectReason::RateLimited);
    }
    return false;
}

void RoomCore::Receive(Session& s, uint8_t channel, uint8_t* data, size_t size) {
    // A marked session may still deliver packets before it is closed; they are ignored and not
    // counted.
    if (s.closing || s.kick) return;
    ++stats.in;
    // The bucket is empty until OnHello fills it, so messages before the hello must not be charged
    // or the hello itself would be dropped.
    if (s.hello && !TakeToken(s)) return;
    if (size > cfg_.limits.max_packet_bytes) {
        // Refused before decoding, and the sender is told at once.
        ++stats.malformed;
        // The packet has not been parsed, so the kind is taken from its first byte; a packet over
        // the limit has at least one.
        const auto op = static_cast<MsgKind>(data[0]);
        if (!s.hello) return Mark(s, DisconnectReason::ProtocolViolation);
        return Strike(s, op, ErrorCode::LimitExceeded,
                      "packet over " + std::to_string(cfg_.limits.max_packet_bytes) + " bytes");
    }
    DecodeError err;
    // in_ is reused for every packet, so a handler must copy whatever it wants to keep. After a
    // failed parse its kind still labels the error.
    if (!ParseClientMessage(data, size, cfg_.limits, in_, &err)) {
        ++stats.malformed;
        Log(LogLevel::Debug, "client %u: malformed message (%s)", s.id, DecodeErrorName(err));
        if (!s.hello) return Mark(s, DisconnectReason::ProtocolViolation);
        return Strike(s, in_.kind, ErrorCode::Malformed, DecodeErrorName(err));
    }
    // Before the hello a wrong message ends the connection; after it, mistakes only cost strikes.
    if (!s.hello && in_.kind != MsgKind::Hello) return Mark(s, DisconnectReason::ProtocolViolation);
    // Streams come on the stream channel, everything else on the reliable one.
    if (channel != (in_.kind == MsgKind::Stream ? kChannelStream : kChannelReliable))
        return Strike(s, in_.kind, ErrorCode::Malformed, "wrong channel");
    Dispatch(s, in_, data, size);
}

void RoomCore::Dispatch(Session& s, ClientMessage& m, uint8_t* data, size_t size) {
    switch (m.kind) {
        case MsgKind::Hello:
            return OnHello(s, m);
        case MsgKind::TimeRequest:
            return OnTimeRequest(s, m);
        case MsgKind::JoinLobby:
            return OnJoinLobby(s, m);
        case MsgKind::LeaveLobby:
            return OnLeaveLobby(s);
        case MsgKind::SetNickname:
            return OnSetNickname(s, m);
        case MsgKind::CreateRoom:
            return OnCreateRoom(s, m);
        case MsgKind::JoinRoom:
            return OnJoinRoom(s, m);
        case MsgKind::JoinRandom:
            return OnJoinRandom(s, m);
        case MsgKind::LeaveRoom:
            return OnLeaveRoom(s, m);
        case MsgKind::SetProperties:
            return OnSetProperties(s, m);
        case MsgKind::SetRoomFlags:
            return OnSetRoomFlags(s, m);
        case MsgKind::RaiseEvent:
            return OnRaiseEvent(s, m);
        case MsgKind::Instantiate:
            return OnInstantiate(s, m);
        case MsgKind::Destroy:
            return OnDestroy(s, m);
        case MsgKind::Stream:
            return OnStream(s, m, data, size);
        // Kinds that only the server sends, such as Welcome, have no case and would end here.
        default:
            return Strike(s, m.kind, ErrorCode::Malformed, "not a client message");
    }
}

// Every check comes before s.hello is set, so a rejected client never counts as greeted.
void RoomCore::OnHello(Session& s, const ClientMessage& m) {
    if (s.hello) return Strike(s, m.kind, ErrorCode::InvalidOperation, "hello twice");
    if (m.magic != kProtocolMagic || m.version != kProtocolVersion)
        return Reject(s, DisconnectReason::VersionRejected, "protocol version");
    if (!cfg_.app_id.empty() && m.app_id != cfg_.app_id)
        return Reject(s, DisconnectReason::AppRejected, "application id");
    if (!cfg_.app_version.empty() && m.app_version != cfg_.app_version)
        return Reject(s, DisconnectReason::VersionRejected, "application version");
    if (!cfg_.regions.empty() &&
        std::find(cfg_.regions.begin(), cfg_.regions.end(), m.region) == cfg_.regions.end())
        return Reject(s, DisconnectReason::RegionRejected, "region");
    s.hello = true;
    s.nickname = m.name;
    s.region = m.region;
    // The bucket starts full, and the rate window and the strike forgiveness both run from this
    // moment.
    s.tokens = cfg_.rate_burst;
    s.last_refill = s.window_start = s.last_forgive = now_;
    ServerMessage w;
    w.kind = MsgKind::Welcome;
    w.client_id = s.id;
    w.server_time = ServerTime();
    Send(s, w);
    Log(LogLevel::Info, "client %u hello: app '%s' %s, region '%s', nickname '%s'", s.id,
        m.app_id.c_str(), m.app_version.c_str(), m.region.c_str(), m.name.c_str());
}

// Sends no error message; the disconnect reason is the answer.
void RoomCore::Reject(Session& s, DisconnectReason reason, const char* what) {
    Log(LogLevel::Info, "client %u rejected: %s", s.id, what);
    Mark(s, reason);
}

void RoomCore::OnTimeRequest(Session& s, const ClientMessage& m) {
    ServerMessage r;
    r.kind = MsgKind::TimeReply;
    // Echoed unchanged, so the client can match the reply to its request.
    r.client_time = m.client_time;
    r.server_time = ServerTime();
    Send(s, r);
}

void RoomCore::OnSetNickname(Session& s, const ClientMessage& m) {
    s.nickname = m.name;
    if (!s.room) return;
    // The room member has its own copy of the name, so both must change together.
    if (Member* mem = s.room->FindMember(s.actor)) mem->nickname = m.name;
    ServerMessage n;
    n.kind = MsgKind::NicknameChanged;
    n.actor = s.actor;
    n.text = m.name;
    Broadcast(*s.room, n);
}

}  // namespace nexo
