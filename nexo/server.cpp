#include "nexo/server.h"

#include <enet/enet.h>

#include "nexo/event_cache.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <random>
#include <unordered_map>

namespace nexo {

namespace {

using Clock = std::chrono::steady_clock;

void InitEnetOnce() {
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

struct Room;

struct Session {
    ENetPeer* peer = nullptr;
    uint32_t id = 0;
    bool hello = false;
    bool closing = false;
    Clock::time_point connected_at;
    std::string nickname;
    std::string region;
    bool in_lobby = false;
    Room* room = nullptr;
    int32_t actor = 0;
    // rate limit
    double tokens = 0;
    Clock::time_point last_refill;
    Clock::time_point window_start;
    uint32_t dropped_in_window = 0;
    bool told_rate_limited = false;
    // strikes for malformed or out-of-state requests
    uint32_t strikes = 0;
    Clock::time_point last_forgive;
};

struct Member {
    Session* session = nullptr;
    int32_t actor = 0;
    std::string nickname;
    Table props;
    int32_t last_view = 0;  // highest view number used within the actor's block
    uint32_t views = 0;     // live views
};

struct Room {
    Room(uint32_t max_cache, uint32_t max_cache_per_sender)
        : cache(max_cache, max_cache_per_sender) {}

    std::string name;
    uint8_t max_players = 0;
    uint8_t flags = kFlagOpen | kFlagVisible;
    std::vector<std::string> lobby_keys;
    Table props;
    std::vector<Member> members;  // join order
    int32_t master = 0;
    int32_t next_actor = 1;
    EventCache cache;
    std::unordered_map<int32_t, int32_t> views;  // view id -> owner actor
    bool listed = false;                         // as the lobby last heard of it
    bool list_dirty = true;

    Member* FindMember(int32_t actor) {
        for (auto& m : members)
            if (m.actor == actor) return &m;
        return nullptr;
    }
    bool Listed() const {
        return (flags & kFlagOpen) && (flags & kFlagVisible) && !members.empty() &&
               members.size() < max_players;
    }
};

// An upper bound of a table's encoded bytes (varints counted at their widest).
size_t TableEncodedSize(const Table& t) {
    size_t s = 1 + 5;
    for (const auto& [k, v] : t) s += 5 + k.size() + v.EncodedSize();
    return s;
}

// An upper bound of the RoomJoined message for the room: the whole room must reach a joiner in
// one packet, so writes and joins that would push it over the packet bound are refused.
// Nicknames count at their longest, so that a rename never pushes it over.
size_t RoomStateBytes(const Room& r, const Limits& limits) {
    size_t s = 64 + r.name.size() + TableEncodedSize(r.props);
    for (const auto& k : r.lobby_keys) s += 5 + k.size();
    for (const auto& m : r.members) s += 16 + limits.max_nickname_bytes + TableEncodedSize(m.props);
    return s;
}

// One room-list entry's bytes at most.
size_t ListEntryBytes(const RoomListEntry& e) {
    return 16 + e.name.size() + TableEncodedSize(e.properties);
}

}  // namespace

const char* LogLevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Off:
            return "off";
    }
    return "?";
}

bool ParseLogLevel(std::string_view s, LogLevel& out) {
    for (LogLevel l :
         {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off}) {
        if (s == LogLevelName(l)) {
            out = l;
            return true;
        }
    }
    if (s == "warn") {
        out = LogLevel::Warning;
        return true;
    }
    return false;
}

struct Server::Impl {
    explicit Impl(ServerConfig& c) : cfg(c), writer(c.limits), rng(std::random_device{}()) {}

    ServerConfig& cfg;
    ENetHost* host = nullptr;
    Clock::time_point start = Clock::now();
    Clock::time_point last_housekeeping = Clock::now();
    uint32_t next_session_id = 1;
    std::unordered_map<uint32_t, std::unique_ptr<Session>> sessions;
    std::vector<std::unique_ptr<Room>> rooms;  // creation order
    std::unordered_map<std::string, Room*> rooms_by_name;
    std::vector<RoomListEntry> removed_rooms;  // pending "count 0" entries of deleted rooms
    Writer writer;
    ClientMessage in;
    std::mt19937 rng;

    std::atomic<uint64_t> n_clients{0}, n_rooms{0}, n_in{0}, n_out{0}, n_malformed{0},
        n_rejected{0}, n_rate_limited{0}, n_forced{0}, n_datagrams_sent{0}, n_datagrams_received{0};

    // ---- logging ------------------------------------------------------------------------

    void Log(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 3, 4))) {
        if (level < cfg.log_level || cfg.log_level == LogLevel::Off) return;
        char buf[512];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        if (cfg.log_sink) {
            cfg.log_sink(level, buf);
        } else {
            std::fprintf(stderr, "nexo-server %s: %s\n", LogLevelName(level), buf);
        }
    }

    double Now() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    // ---- sending ------------------------------------------------------------------------

    ENetPacket* Encode(const ServerMessage& m, bool reliable) {
        writer.Clear();
        if (!EncodeServerMessage(m, writer)) {
            Log(LogLevel::Error, "could not encode %s (over the limits)", MsgKindName(m.kind));
            return nullptr;
        }
        return enet_packet_create(writer.data().data(), writer.size(),
                                  reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    }

    void SendPacket(ENetPacket* p, std::initializer_list<Session*> to) {
        if (!p) return;
        for (Session* s : to)
            if (s && !s->closing && enet_peer_send(s->peer, kChannelReliable, p) == 0) ++n_out;
        if (p->referenceCount == 0) enet_packet_destroy(p);
    }

    void Send(Session* s, const ServerMessage& m) { SendPacket(Encode(m, true), {s}); }

    void SendRaw(Session* s, const std::vector<uint8_t>& bytes) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        SendPacket(p, {s});
    }

    // Sends one packet to every member of the room but `except`.
    void BroadcastPacket(Room& room, ENetPacket* p, const Session* except,
                         uint8_t channel = kChannelReliable) {
        if (!p) return;
        for (auto& m : room.members) {
            if (m.session == except || m.session->closing) continue;
            if (enet_peer_send(m.session->peer, channel, p) == 0) ++n_out;
        }
        if (p->referenceCount == 0) enet_packet_destroy(p);
    }

    void Broadcast(Room& room, const ServerMessage& m, const Session* except = nullptr) {
        BroadcastPacket(room, Encode(m, true), except);
    }

    void Fail(Session* s, MsgKind op, ErrorCode e, const std::string& text = {}) {
        ++n_rejected;
        ServerMessage m;
        m.kind = MsgKind::OpFailed;
        m.failed_op = op;
        m.error = e;
        m.text = text.empty() ? ErrorCodeName(e) : text;
        Send(s, m);
    }

    // A refused request that a well-behaved client does not make: answered, and counted.
    void Strike(Session* s, MsgKind op, ErrorCode e, const std::string& text = {}) {
        Fail(s, op, e, text);
        auto now = Clock::now();
        if (now - s->last_forgive > std::chrono::seconds(10)) {
            if (s->strikes > 0) --s->strikes;
            s->last_forgive = now;
        }
        if (++s->strikes > cfg.max_strikes) {
            Log(LogLevel::Warning, "client %u: too many bad requests, disconnecting", s->id);
            Disconnect(s, DisconnectReason::ProtocolViolation);
        }
    }

    void Disconnect(Session* s, DisconnectReason reason) {
        if (s->closing) return;
        ++n_forced;
        LeaveCurrentRoom(s, false);
        s->in_lobby = false;
        s->closing = true;
        enet_peer_disconnect_later(s->peer, static_cast<uint32_t>(reason));
    }

    // ---- rooms --------------------------------------------------------------------------

    std::string NewRoomName() {
        static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::uniform_int_distribution<int> d(0, 35);
        for (;;) {
            std::string n(20, 'a');
            for (char& c : n) c = kChars[d(rng)];
            if (!rooms_by_name.count(n)) return n;
        }
    }

    RoomListEntry ListEntry(const Room& r, bool listed) const {
        RoomListEntry e;
        e.name = r.name;
        e.player_count = listed ? static_cast<uint8_t>(r.members.size()) : 0;
        e.max_players = r.max_players;
        e.flags = r.flags;
        for (const auto& k : r.lobby_keys)
            if (const Value* v = Find(r.props, k)) e.properties.emplace(k, *v);
        return e;
    }

    void SendToLobby(const ServerMessage& m) {
        ENetPacket* p = nullptr;
        for (auto& [id, s] : sessions) {
            if (!s->in_lobby || s->closing) continue;
            if (!p) p = Encode(m, true);
            if (p && enet_peer_send(s->peer, kChannelReliable, p) == 0) ++n_out;
        }
        if (p && p->referenceCount == 0) enet_packet_destroy(p);
    }

    // Splits a room list into messages that each stay well inside the packet bound (an entry is
    // at most a name and one bounded table, so every part holds at least one).
    std::vector<ServerMessage> RoomListParts(std::vector<RoomListEntry> entries, bool full) const {
        std::vector<ServerMessage> parts;
        const size_t budget = cfg.limits.max_packet_bytes / 2;
        size_t bytes = 0;
        for (auto& e : entries) {
            size_t n = ListEntryBytes(e);
            if (parts.empty() || (bytes + n > budget && !parts.back().rooms.empty())) {
                parts.emplace_back();
                parts.back().kind = MsgKind::RoomList;
                parts.back().full = full && parts.size() == 1;
                bytes = 0;
            }
            bytes += n;
            parts.back().rooms.push_back(std::move(e));
        }
        if (parts.empty() && full) {  // an empty full list still tells the client so
            parts.emplace_back();
            parts.back().kind = MsgKind::RoomList;
            parts.back().full = true;
        }
        return parts;
    }

    void FlushRoomList() {
        std::vector<RoomListEntry> changed = std::move(removed_rooms);
        removed_rooms.clear();
        for (auto& r : rooms) {
            if (!r->list_dirty) continue;
            r->list_dirty = false;
            bool now = r->Listed();
            if (now || r->listed) changed.push_back(ListEntry(*r, now));
            r->listed = now;
        }
        for (const ServerMessage& part : RoomListParts(std::move(changed), false))
            SendToLobby(part);
    }

    void SendFullRoomList(Session* s) {
        FlushRoomList();
        std::vector<RoomListEntry> all;
        for (auto& r : rooms)
            if (r->listed) all.push_back(ListEntry(*r, true));
        for (const ServerMessage& part : RoomListParts(std::move(all), true)) Send(s, part);
    }

    void JoinMember(Room& room, Session* s, bool created) {
        Member mem;
        mem.session = s;
        mem.actor = room.next_actor++;
        mem.nickname = s->nickname;
        room.members.push_back(std::move(mem));
        s->room = &room;
        s->actor = room.members.back().actor;
        s->in_lobby = false;
        if (created) room.master = s->actor;
        room.list_dirty = true;

        ServerMessage j;
        j.kind = MsgKind::RoomJoined;
        j.created = created;
        j.room_name = room.name;
        j.actor = s->actor;
        j.master = room.master;
        j.max_players = room.max_players;
        j.flags = room.flags;
        j.server_time = Now();
        j.lobby_keys = room.lobby_keys;
        j.props = room.props;
        for (const auto& m : room.members) j.players.push_back({m.actor, m.nickname, m.props});
        Send(s, j);
        // The cache, in the order it was raised, then live traffic.
        for (const auto& e : room.cache.entries()) SendRaw(s, e.message);

        ServerMessage pe;
        pe.kind = MsgKind::PlayerEntered;
        pe.actor = s->actor;
        pe.nickname = s->nickname;
        Broadcast(room, pe, s);
        Log(LogLevel::Info, "client %u joined room %s as actor %d (%zu players)", s->id,
            room.name.c_str(), s->actor, room.members.size());
    }

    void LeaveCurrentRoom(Session* s, bool tell_self) {
        Room* rp = s->room;
        if (!rp) return;
        Room& room = *rp;
        int32_t actor = s->actor;
        auto mit = std::find_if(room.members.begin(), room.members.end(),
                                [&](const Member& m) { return m.session == s; });
        if (mit == room.members.end()) return;
        room.members.erase(mit);
        s->room = nullptr;
        s->actor = 0;

        // The leaver's objects go everywhere; so do its sender-cached events.
        std::vector<int32_t> gone;
        for (auto it = room.views.begin(); it != room.views.end();) {
            if (it->second == actor) {
                gone.push_back(it->first);
                it = room.views.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(gone.begin(), gone.end());
        room.cache.RemoveSender(actor);
        for (int32_t v : gone) {
            ServerMessage d;
            d.kind = MsgKind::Destroyed;
            d.view_id = v;
            Broadcast(room, d);
        }
        if (room.master == actor) {
            room.master = room.members.empty() ? 0 : room.members.front().actor;
            if (room.master) {
                ServerMessage mc;
                mc.kind = MsgKind::MasterChanged;
                mc.actor = room.master;
                Broadcast(room, mc);
            }
        }
        ServerMessage pl;
        pl.kind = MsgKind::PlayerLeft;
        pl.actor = actor;
        Broadcast(room, pl);
        room.list_dirty = true;
        Log(LogLevel::Info, "client %u left room %s (actor %d, %zu players left)", s->id,
            room.name.c_str(), actor, room.members.size());

        if (tell_self) {
            ServerMessage lr;
            lr.kind = MsgKind::LeftRoom;
            Send(s, lr);
        }
        if (room.members.empty()) {
            if (room.listed) removed_rooms.push_back(ListEntry(room, false));
            rooms_by_name.erase(room.name);
            rooms.erase(std::find_if(rooms.begin(), rooms.end(),
                                     [&](const auto& r) { return r.get() == rp; }));
            n_rooms = rooms.size();
        }
    }

    static EventCache::ViewAlive AliveIn(const Room& room) {
        return [&room](int32_t view) { return room.views.count(view) != 0; };
    }

    // ---- requests -----------------------------------------------------------------------

    bool TakeToken(Session* s) {
        if (cfg.rate_limit_per_s == 0) return true;
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - s->last_refill).count();
        s->last_refill = now;
        s->tokens = std::min<double>(cfg.rate_burst, s->tokens + dt * cfg.rate_limit_per_s);
        if (now - s->window_start > std::chrono::seconds(1)) {
            s->window_start = now;
            s->dropped_in_window = 0;
            s->told_rate_limited = false;
        }
        if (s->tokens >= 1) {
            s->tokens -= 1;
            return true;
        }
        ++n_rate_limited;
        if (!s->told_rate_limited) {
            s->told_rate_limited = true;
            Fail(s, MsgKind::Hello, ErrorCode::RateLimited);
        }
        if (++s->dropped_in_window > cfg.rate_limit_per_s) {
            Log(LogLevel::Warning, "client %u: flooding, disconnecting", s->id);
            Disconnect(s, DisconnectReason::RateLimited);
        }
        return false;
    }

    // May keep the packet (a stream is forwarded as it came): the caller destroys it only when
    // nothing holds a reference.
    void OnReceive(Session* s, uint8_t channel, ENetPacket* packet) {
        ++n_in;
        if (s->hello && !TakeToken(s)) return;
        DecodeError err;
        if (!ParseClientMessage(packet->data, packet->dataLength, cfg.limits, in, &err)) {
            ++n_malformed;
            Log(LogLevel::Debug, "client %u: malformed message (%s)", s->id, DecodeErrorName(err));
            if (!s->hello) {
                Disconnect(s, DisconnectReason::ProtocolViolation);
                return;
            }
            Strike(s, in.kind, ErrorCode::Malformed, DecodeErrorName(err));
            return;
        }
        if (!s->hello && in.kind != MsgKind::Hello) {
            Disconnect(s, DisconnectReason::ProtocolViolation);
            return;
        }
        if ((channel == kChannelStream) != (in.kind == MsgKind::Stream)) {
            Strike(s, in.kind, ErrorCode::Malformed, "wrong channel");
            return;
        }
        switch (in.kind) {
            case MsgKind::Hello:
                OnHello(s);
                break;
            case MsgKind::TimeRequest: {
                ServerMessage m;
                m.kind = MsgKind::TimeReply;
                m.client_time = in.client_time;
                m.server_time = Now();
                Send(s, m);
                break;
            }
            case MsgKind::JoinLobby:
                if (s->room) return Strike(s, in.kind, ErrorCode::InvalidOperation);
                if (!s->in_lobby) {
                    s->in_lobby = true;
                    ServerMessage m;
                    m.kind = MsgKind::LobbyJoined;
                    Send(s, m);
                    SendFullRoomList(s);
                }
                break;
            case MsgKind::LeaveLobby: {
                s->in_lobby = false;
                ServerMessage m;
                m.kind = MsgKind::LobbyLeft;
                Send(s, m);
                break;
            }
            case MsgKind::SetNickname:
                OnSetNickname(s);
                break;
            case MsgKind::CreateRoom:
                OnCreateRoom(s);
                break;
            case MsgKind::JoinRoom:
                OnJoinRoom(s);
                break;
            case MsgKind::JoinRandom:
                OnJoinRandom(s);
                break;
            case MsgKind::LeaveRoom:
                if (!s->room) return Strike(s, in.kind, ErrorCode::NotInRoom);
                LeaveCurrentRoom(s, true);
                break;
            case MsgKind::SetProperties:
                OnSetProperties(s);
                break;
            case MsgKind::SetRoomFlags:
                OnSetRoomFlags(s);
                break;
            case MsgKind::RaiseEvent:
                OnRaiseEvent(s);
                break;
            case MsgKind::Instantiate:
                OnInstantiate(s);
                break;
            case MsgKind::Destroy:
                OnDestroy(s);
                break;
            case MsgKind::Stream:
                OnStream(s, packet);
                break;
            default:
                Strike(s, in.kind, ErrorCode::Malformed, "not a client message");
                break;
        }
    }

    void OnHello(Session* s) {
        if (s->hello) return Strike(s, in.kind, ErrorCode::InvalidOperation, "hello twice");
        if (in.magic != kProtocolMagic || in.version != kProtocolVersion)
            return Reject(s, DisconnectReason::VersionRejected, "protocol version");
        if (!cfg.app_id.empty() && in.app_id != cfg.app_id)
            return Reject(s, DisconnectReason::AppRejected, "application id");
        if (!cfg.app_version.empty() && in.app_version != cfg.app_version)
            return Reject(s, DisconnectReason::VersionRejected, "application version");
        if (!cfg.regions.empty() &&
            std::find(cfg.regions.begin(), cfg.regions.end(), in.region) == cfg.regions.end())
            return Reject(s, DisconnectReason::RegionRejected, "region");
        s->hello = true;
        s->nickname = in.name;
        s->region = in.region;
        s->tokens = cfg.rate_burst;
        s->last_refill = s->window_start = s->last_forgive = Clock::now();
        ServerMessage m;
        m.kind = MsgKind::Welcome;
        m.client_id = s->id;
        m.server_time = Now();
        Send(s, m);
        Log(LogLevel::Info, "client %u hello: app '%s' %s, region '%s', nickname '%s'", s->id,
            in.app_id.c_str(), in.app_version.c_str(), in.region.c_str(), in.name.c_str());
    }

    void Reject(Session* s, DisconnectReason reason, const char* what) {
        Log(LogLevel::Info, "client %u rejected: %s", s->id, what);
        Disconnect(s, reason);
    }

    void OnSetNickname(Session* s) {
        s->nickname = in.name;
        if (!s->room) return;
        if (Member* m = s->room->FindMember(s->actor)) m->nickname = in.name;
        ServerMessage n;
        n.kind = MsgKind::NicknameChanged;
        n.actor = s->actor;
        n.text = in.name;
        Broadcast(*s->room, n);
    }

    bool TableFits(const Table& t) const {
        return t.size() <= cfg.limits.max_table_keys &&
               TableEncodedSize(t) <= cfg.limits.max_table_bytes;
    }

    void OnCreateRoom(Session* s) {
        if (s->room) return Strike(s, in.kind, ErrorCode::AlreadyInRoom);
        std::string name = in.name.empty() ? NewRoomName() : in.name;
        if (rooms_by_name.count(name)) return Fail(s, in.kind, ErrorCode::RoomExists);
        if (rooms.size() >= cfg.max_rooms) return Fail(s, in.kind, ErrorCode::TooManyRooms);
        uint8_t maxp = in.max_players ? in.max_players : cfg.max_players_per_room;
        if (maxp > cfg.max_players_per_room)
            return Fail(s, in.kind, ErrorCode::InvalidArgument, "max players over the limit");
        Table props;
        ApplyChanges(props, in.props);  // null values mean "no key"
        if (!TableFits(props)) return Fail(s, in.kind, ErrorCode::LimitExceeded);
        auto room = std::make_unique<Room>(cfg.max_cache_per_room, cfg.max_cache_per_sender);
        room->name = name;
        room->max_players = maxp;
        room->flags = in.flags;
        room->lobby_keys = in.lobby_keys;
        room->props = std::move(props);
        Room& r = *room;
        rooms_by_name[name] = room.get();
        rooms.push_back(std::move(room));
        n_rooms = rooms.size();
        Log(LogLevel::Info, "client %u created room %s (max %u)", s->id, name.c_str(),
            unsigned(maxp));
        JoinMember(r, s, true);
    }

    size_t RoomStateBudget() const { return cfg.limits.max_packet_bytes - 1024; }

    ErrorCode CanJoin(const Room& r) const {
        if (!(r.flags & kFlagOpen)) return ErrorCode::RoomClosed;
        if (r.members.size() >= r.max_players || r.next_actor > kMaxActor)
            return ErrorCode::RoomFull;
        // The joiner's own entry (an empty table) must fit the joined message as well.
        if (RoomStateBytes(r, cfg.limits) + 32 + cfg.limits.max_nickname_bytes > RoomStateBudget())
            return ErrorCode::RoomFull;
        return ErrorCode::Ok;
    }

    void OnJoinRoom(Session* s) {
        if (s->room) return Strike(s, in.kind, ErrorCode::AlreadyInRoom);
        auto it = rooms_by_name.find(in.name);
        if (it == rooms_by_name.end()) return Fail(s, in.kind, ErrorCode::RoomNotFound);
        ErrorCode e = CanJoin(*it->second);
        if (e != ErrorCode::Ok) return Fail(s, in.kind, e);
        JoinMember(*it->second, s, false);
    }

    void OnJoinRandom(Session* s) {
        if (s->room) return Strike(s, in.kind, ErrorCode::AlreadyInRoom);
        for (auto& r : rooms) {
            if (!(r->flags & kFlagVisible) || CanJoin(*r) != ErrorCode::Ok) continue;
            if (in.max_players && r->max_players != in.max_players) continue;
            bool match = true;
            for (const auto& [k, v] : in.props) {
                const Value* have = Find(r->props, k);
                if (v.IsNull() ? have != nullptr : !(have && *have == v)) {
                    match = false;
                    break;
                }
            }
            if (match) return JoinMember(*r, s, false);
        }
        Fail(s, in.kind, ErrorCode::NoMatchFound);
    }

    void RejectProps(Session* s, ErrorCode e, const Table* current) {
        ++n_rejected;
        ServerMessage m;
        m.kind = MsgKind::PropertiesRejected;
        m.target = in.target;
        m.seq = in.seq;
        m.error = e;
        if (current) {
            for (const auto& [k, v] : in.props) {
                const Value* c = Find(*current, k);
                m.props.insert_or_assign(k, c ? *c : Value());
            }
            for (const auto& [k, v] : in.expected) {
                const Value* c = Find(*current, k);
                m.props.insert_or_assign(k, c ? *c : Value());
            }
        }
        Send(s, m);
    }

    void OnSetProperties(Session* s) {
        if (!s->room) {
            RejectProps(s, ErrorCode::NotInRoom, nullptr);
            return Strike(s, in.kind, ErrorCode::NotInRoom);
        }
        Room& room = *s->room;
        Table* table = nullptr;
        if (in.target == 0) {
            table = &room.props;
        } else if (in.target > 0) {
            Member* m = room.FindMember(in.target);
            // A player who has just left: refused, but not held against the writer.
            if (!m) return RejectProps(s, ErrorCode::PlayerNotFound, nullptr);
            table = &m->props;
        } else {
            RejectProps(s, ErrorCode::InvalidArgument, nullptr);
            return Strike(s, in.kind, ErrorCode::InvalidArgument);
        }
        if (in.has_expected) {
            for (const auto& [k, v] : in.expected) {
                const Value* have = Find(*table, k);
                if (v.IsNull() ? have != nullptr : !(have && *have == v))
                    return RejectProps(s, ErrorCode::CompareFailed, table);
            }
        }
        Table next = *table;
        ApplyChanges(next, in.props);
        if (!TableFits(next) ||
            RoomStateBytes(room, cfg.limits) - TableEncodedSize(*table) + TableEncodedSize(next) >
                RoomStateBudget())
            return RejectProps(s, ErrorCode::LimitExceeded, table);
        *table = std::move(next);

        ServerMessage m;
        m.kind = MsgKind::PropertiesChanged;
        m.target = in.target;
        m.writer = s->actor;
        m.seq = in.seq;
        m.props = std::move(in.props);
        Broadcast(room, m);
        if (in.target == 0) {
            for (const auto& k : room.lobby_keys)
                if (m.props.count(k)) room.list_dirty = true;
        }
    }

    void OnSetRoomFlags(Session* s) {
        if (!s->room) return Strike(s, in.kind, ErrorCode::NotInRoom);
        Room& room = *s->room;
        room.flags =
            static_cast<uint8_t>((room.flags & ~in.flags_mask) | (in.flags & in.flags_mask));
        room.list_dirty = true;
        ServerMessage m;
        m.kind = MsgKind::RoomFlagsChanged;
        m.writer = s->actor;
        m.flags = room.flags;
        Broadcast(room, m);
    }

    void OnRaiseEvent(Session* s) {
        if (!s->room) return Strike(s, in.kind, ErrorCode::NotInRoom);
        Room& room = *s->room;
        if (in.cache == CacheOption::RemoveFromCache) return RemoveFromCache(room, s->actor);

        ServerMessage m;
        m.kind = MsgKind::Event;
        m.code = in.code;
        m.actor = s->actor;
        m.raw = in.raw;
        writer.Clear();
        if (!EncodeServerMessage(m, writer)) return Fail(s, in.kind, ErrorCode::LimitExceeded);
        const size_t payload_offset = 1 + 1 + 4;
        ENetPacket* p =
            enet_packet_create(writer.data().data(), writer.size(), ENET_PACKET_FLAG_RELIABLE);
        for (auto& mem : room.members) {
            bool to = in.receivers == Receivers::All ||
                      (in.receivers == Receivers::Others && mem.session != s) ||
                      (in.receivers == Receivers::MasterClient && mem.actor == room.master);
            if (to && !mem.session->closing &&
                enet_peer_send(mem.session->peer, kChannelReliable, p) == 0)
                ++n_out;
        }
        if (in.cache == CacheOption::Room || in.cache == CacheOption::RoomGlobal) {
            CacheEntry e;
            e.sender = s->actor;
            e.global = in.cache == CacheOption::RoomGlobal;
            e.code = in.code;
            e.view = in.linked_view > 0 ? in.linked_view : 0;
            if (in.linked_view < 0) PeekLeadingInt(in.raw.data, in.raw.size, e.view);
            e.message.assign(p->data, p->data + p->dataLength);
            e.payload_offset = payload_offset;
            e.payload_size = in.raw.size;
            if (!room.cache.Add(std::move(e), AliveIn(room)))
                Fail(s, in.kind, ErrorCode::CacheFull, "event relayed but not cached");
        }
        if (p->referenceCount == 0) enet_packet_destroy(p);
    }

    // The sender's cached events of the request's code whose payload starts with the filter's
    // elements (all of them for a null or empty filter).
    void RemoveFromCache(Room& room, int32_t sender) {
        Value filter;
        DecodeValue(in.raw.data, in.raw.size, filter, cfg.limits);
        const Array* prefix = filter.If<Array>();
        const bool everything = filter.IsNull() || (prefix && prefix->empty());
        const uint8_t code = in.code;
        room.cache.RemoveIf([&](const CacheEntry& e) {
            if (e.instantiation || e.sender != sender || e.code != code) return false;
            if (everything) return true;
            Value payload;
            DecodeValue(e.message.data() + e.payload_offset, e.payload_size, payload, cfg.limits);
            if (!prefix) return payload == filter;
            const Array* pa = payload.If<Array>();
            return pa && pa->size() >= prefix->size() &&
                   std::equal(prefix->begin(), prefix->end(), pa->begin());
        });
    }

    // Takes back an instantiation the sender already shows: its own copy goes away as a
    // destroy would remove it.
    void RefuseInstantiation(Session* s, ErrorCode e, const char* why) {
        ServerMessage d;
        d.kind = MsgKind::Destroyed;
        d.view_id = in.view_id;
        Send(s, d);
        Fail(s, in.kind, e, why);
    }

    void OnInstantiate(Session* s) {
        if (!s->room) return Strike(s, in.kind, ErrorCode::NotInRoom);
        Room& room = *s->room;
        Member* mem = room.FindMember(s->actor);
        int32_t n = in.view_id - s->actor * kViewIdsPerActor;
        if (ViewOwnerActor(in.view_id) != s->actor || n <= mem->last_view || n <= 0)
            return Strike(s, in.kind, ErrorCode::InvalidArgument, "view id not yours or reused");
        mem->last_view = n;  // refused or not, the id is used up
        if (mem->views >= cfg.max_views_per_player)
            return RefuseInstantiation(s, ErrorCode::LimitExceeded, "too many views");

        ServerMessage m;
        m.kind = MsgKind::Instantiated;
        m.view_id = in.view_id;
        m.owner = s->actor;
        m.prefab = in.name;
        m.position = in.position;
        m.rotation = in.rotation;
        m.raw = in.raw;
        writer.Clear();
        if (!EncodeServerMessage(m, writer))
            return RefuseInstantiation(s, ErrorCode::LimitExceeded, "object data too large");
        // An object late joiners would not get is not made at all.
        if (!room.cache.Reserve(s->actor, AliveIn(room)))
            return RefuseInstantiation(s, ErrorCode::CacheFull, "object cache full");
        ++mem->views;
        room.views[in.view_id] = s->actor;
        CacheEntry e;
        e.sender = s->actor;
        e.instantiation = true;
        e.view = in.view_id;
        e.message = writer.data();
        ENetPacket* p =
            enet_packet_create(writer.data().data(), writer.size(), ENET_PACKET_FLAG_RELIABLE);
        BroadcastPacket(room, p, s);
        room.cache.Push(std::move(e));
    }

    void OnDestroy(Session* s) {
        if (!s->room) return Strike(s, in.kind, ErrorCode::NotInRoom);
        Room& room = *s->room;
        auto it = room.views.find(in.view_id);
        if (it == room.views.end()) return Fail(s, in.kind, ErrorCode::ViewNotFound);
        int32_t owner = it->second;
        if (owner != s->actor && s->actor != room.master)
            return Strike(s, in.kind, ErrorCode::NotOwner);
        room.views.erase(it);
        if (Member* o = room.FindMember(owner))
            if (o->views > 0) --o->views;
        room.cache.RemoveInstantiation(in.view_id);
        ServerMessage m;
        m.kind = MsgKind::Destroyed;
        m.view_id = in.view_id;
        Broadcast(room, m, s);
    }

    void OnStream(Session* s, ENetPacket* packet) {
        if (!s->room) return;  // late packets after a leave: dropped quietly
        Room& room = *s->room;
        size_t owned = 0;
        for (const auto& item : in.streams) {
            auto it = room.views.find(item.view_id);
            if (it != room.views.end() && it->second == s->actor) ++owned;
        }
        if (owned == 0) return;
        ENetPacket* out = packet;
        if (owned == in.streams.size()) {
            // The usual case: relay the owner's packet itself, relabelled.
            packet->data[0] = static_cast<uint8_t>(MsgKind::StreamData);
        } else {
            // Items of views the sender does not own are dropped; the rest go on.
            ServerMessage m;
            m.kind = MsgKind::StreamData;
            for (auto& item : in.streams) {
                auto it = room.views.find(item.view_id);
                if (it != room.views.end() && it->second == s->actor)
                    m.streams.push_back(std::move(item));
            }
            writer.Clear();
            if (!EncodeServerMessage(m, writer)) return;
            out = enet_packet_create(writer.data().data(), writer.size(), 0);
        }
        uint64_t sent = 0;
        for (auto& mem : room.members) {
            if (mem.session == s || mem.session->closing) continue;
            if (enet_peer_send(mem.session->peer, kChannelStream, out) == 0) sent += owned;
        }
        n_out += sent;
        if (out != packet && out->referenceCount == 0) enet_packet_destroy(out);
    }

    // ---- connection events --------------------------------------------------------------

    void OnConnect(ENetPeer* peer) {
        if (sessions.size() >= cfg.max_clients) {
            enet_peer_disconnect(peer, static_cast<uint32_t>(DisconnectReason::ServerFull));
            return;
        }
        auto s = std::make_unique<Session>();
        s->peer = peer;
        s->id = next_session_id++;
        s->connected_at = Clock::now();
        peer->data = s.get();
        uint32_t t = std::max<uint32_t>(cfg.peer_timeout_ms, 200);
        enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, t / 2, t);
        // Streams are small and paced by the sender; ENet's unreliable throttle reads the
        // round-trip jitter of frame-paced servicing as congestion and would drop them on an idle
        // link.
        enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
        Log(LogLevel::Debug, "client %u connected", s->id);
        sessions.emplace(s->id, std::move(s));
        n_clients = sessions.size();
    }

    void OnDisconnect(ENetPeer* peer) {
        auto* s = static_cast<Session*>(peer->data);
        peer->data = nullptr;
        if (!s) return;
        s->closing = true;  // nothing more is sent to it
        LeaveCurrentRoom(s, false);
        Log(LogLevel::Info, "client %u disconnected", s->id);
        sessions.erase(s->id);
        n_clients = sessions.size();
    }

    void Handle(ENetEvent& ev) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnect(ev.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                auto* s = static_cast<Session*>(ev.peer->data);
                if (s && !s->closing) OnReceive(s, ev.channelID, ev.packet);
                if (ev.packet->referenceCount == 0) enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                OnDisconnect(ev.peer);
                break;
            default:
                break;
        }
    }

    void Housekeeping() {
        auto now = Clock::now();
        if (now - last_housekeeping < std::chrono::milliseconds(100)) return;
        last_housekeeping = now;
        for (auto& [id, s] : sessions) {
            if (!s->hello && !s->closing &&
                now - s->connected_at > std::chrono::milliseconds(cfg.handshake_timeout_ms)) {
                Log(LogLevel::Info, "client %u: no hello in time", s->id);
                Disconnect(s.get(), DisconnectReason::HandshakeTimeout);
            }
        }
    }

    void Poll(uint32_t timeout_ms) {
        if (!host) return;
        ENetEvent ev;
        int r = enet_host_service(host, &ev, timeout_ms);
        int handled = 0;
        while (r > 0) {
            Handle(ev);
            if (++handled > 4096) break;  // let the housekeeping and flush run
            r = enet_host_check_events(host, &ev);
        }
        Housekeeping();
        FlushRoomList();
        enet_host_flush(host);
        n_datagrams_sent = host->totalSentPackets;
        n_datagrams_received = host->totalReceivedPackets;
    }

    void Shutdown() {
        if (!host) return;
        for (auto& [id, s] : sessions) {
            s->closing = true;
            enet_peer_disconnect(s->peer, static_cast<uint32_t>(DisconnectReason::ServerShutdown));
        }
        // Give the notices a moment to go out and be acknowledged.
        auto deadline = Clock::now() + std::chrono::milliseconds(300);
        ENetEvent ev;
        while (!sessions.empty() && Clock::now() < deadline) {
            int r = enet_host_service(host, &ev, 10);
            while (r > 0) {
                if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                    auto* s = static_cast<Session*>(ev.peer->data);
                    ev.peer->data = nullptr;
                    if (s) sessions.erase(s->id);
                } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_packet_destroy(ev.packet);
                }
                r = enet_host_check_events(host, &ev);
            }
        }
        enet_host_flush(host);
        enet_host_destroy(host);
        host = nullptr;
        sessions.clear();
        rooms.clear();
        rooms_by_name.clear();
        n_clients = 0;
        n_rooms = 0;
        Log(LogLevel::Info, "stopped");
    }
};

Server::Server(ServerConfig config) : config_(std::move(config)) {
    impl_ = std::make_unique<Impl>(config_);
}

Server::~Server() {
    Stop();
    if (impl_) impl_->Shutdown();
}

std::string ValidateServerConfig(const ServerConfig& c) {
    if (c.max_clients < 1 || c.max_clients > 4000) return "max_clients must be 1 to 4000";
    if (c.max_rooms < 1) return "max_rooms must be at least 1";
    if (c.max_players_per_room < 1) return "max_players_per_room must be at least 1";
    if (c.peer_timeout_ms < 200) return "peer_timeout_ms must be at least 200";
    if (c.handshake_timeout_ms < 100) return "handshake_timeout_ms must be at least 100";
    if (c.rate_limit_per_s > 0 && c.rate_burst < 1) return "rate_burst must be at least 1";
    if (c.max_cache_per_sender < 1 || c.max_cache_per_room < c.max_cache_per_sender)
        return "cache bounds: 1 <= max_cache_per_sender <= max_cache_per_room";
    if (c.max_views_per_player < 1) return "max_views_per_player must be at least 1";
    return ValidateLimits(c.limits);
}

bool Server::Open() {
    if (impl_->host) return true;
    if (std::string why = ValidateServerConfig(config_); !why.empty()) {
        error_ = "bad configuration: " + why;
        return false;
    }
    InitEnetOnce();
    ENetAddress addr{};
    if (enet_address_set_host_ip(&addr, config_.bind_address.c_str()) != 0 &&
        enet_address_set_host(&addr, config_.bind_address.c_str()) != 0) {
        error_ = "cannot resolve bind address '" + config_.bind_address + "'";
        return false;
    }
    addr.port = config_.port;
    // A few spare peers so that a full server can still say why it refuses.
    size_t peers = std::min<size_t>(config_.max_clients + 8, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    ENetHost* host = enet_host_create(&addr, peers, kChannelCount, 0, 0);
    if (!host) {
        error_ = "cannot bind " + config_.bind_address + ":" + std::to_string(config_.port);
        return false;
    }
    host->maximumPacketSize = config_.limits.max_packet_bytes;
    host->maximumWaitingData = std::max<size_t>(4u * config_.limits.max_packet_bytes, 256 * 1024);
    ENetAddress bound{};
    if (enet_socket_get_address(host->socket, &bound) == 0)
        bound_port_ = bound.port;
    else
        bound_port_ = config_.port;
    impl_->host = host;
    impl_->start = Clock::now();
    impl_->Log(LogLevel::Info, "listening on %s:%u", config_.bind_address.c_str(),
               unsigned(bound_port_));
    return true;
}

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
    Stop();
    impl_->Shutdown();
}

ServerStats Server::stats() const {
    ServerStats s;
    s.clients = impl_->n_clients;
    s.rooms = impl_->n_rooms;
    s.messages_in = impl_->n_in;
    s.messages_out = impl_->n_out;
    s.malformed = impl_->n_malformed;
    s.rejected = impl_->n_rejected;
    s.rate_limited = impl_->n_rate_limited;
    s.disconnects_forced = impl_->n_forced;
    s.datagrams_sent = impl_->n_datagrams_sent;
    s.datagrams_received = impl_->n_datagrams_received;
    return s;
}

}  // namespace nexo
