// The room core's rooms: creating, joining and leaving (with the master choice), properties
// with compare-and-set, and the open and visible flags.
#include <algorithm>

#include "nexo/room_core.h"

namespace nexo {

namespace {

// Whether every expected key holds its value in the table; a null expected value means the key
// is absent.
bool HoldsExpected(const Table& table, const Table& expected) {
    // An empty expected table matches any room, so a random join without property filters is
    // decided by the other checks alone.
    return std::ranges::all_of(expected, [&](const auto& kv) {
        const Value* have = Find(table, kv.first);
        // Expecting the value 3 fails both when the key is missing and when it holds 4.
        return kv.second.IsNull() ? have == nullptr : have && *have == kv.second;
    });
}

}  // namespace

// Counts 6 bytes for the table itself and 5 per entry besides key and value: an empty table gives
// 6, and one 3-byte key with a 5-byte value gives 19.
size_t TableEncodedSize(const Table& t) {
    size_t s = 1 + 5;
    for (const auto& [k, v] : t) s += 5 + k.size() + v.EncodedSize();
    return s;
}

// Estimates the joined message's size, charging each member the longest allowed nickname instead
// of its real one. With a 32-byte nickname limit, a member without properties costs 16 + 32 + 6 =
// 54 bytes.
size_t RoomStateBytes(const RoomState& r, const Limits& limits) {
    size_t s = 64 + r.name.size() + TableEncodedSize(r.props);
    for (const auto& k : r.lobby_keys) s += 5 + k.size();
    for (const auto& m : r.members) s += 16 + limits.max_nickname_bytes + TableEncodedSize(m.props);
    return s;
}

size_t ListEntryBytes(const RoomListEntry& e) {
    return 16 + e.name.size() + TableEncodedSize(e.properties);
}

std::string RoomCore::NewRoomName() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Both ends of the distribution are included, so 0 to 35 covers the 36 characters and never
    // reaches the string's terminator.
    std::uniform_int_distribution<int> d(0, 35);
    for (;;) {
        std::string n(20, 'a');
        for (char& c : n) c = kChars[d(rng_)];
        if (!rooms_by_name_.count(n)) return n;
    }
}

bool RoomCore::TableFits(const Table& t) const {
    return t.size() <= cfg_.limits.max_table_keys &&
           TableEncodedSize(t) <= cfg_.limits.max_table_bytes;
}

// CanJoin and OnSetProperties share this bound, because properties added later must still fit the
// message a future joiner gets. The subtraction is unsigned, so max_packet_bytes has to be at
// least 1024. Cached events go out as separate messages and are not counted here.
size_t RoomCore::RoomStateBudget() const {
    return cfg_.limits.max_packet_bytes - 1024;
}

ErrorCode RoomCore::CanJoin(const RoomState& r) const {
    if (!(r.flags & kFlagOpen)) return ErrorCode::RoomClosed;
    // Actor numbers are not reused within a room, so one that has used them up counts as full even
    // with few members in it.
    if (r.members.size() >= r.max_players || r.next_actor > kMaxActor) return ErrorCode::RoomFull;
    // The joiner's own entry (an empty table) must fit the joined message as well.
    if (RoomStateBytes(r, cfg_.limits) + 32 + cfg_.limits.max_nickname_bytes > RoomStateBudget())
        return ErrorCode::RoomFull;
    return ErrorCode::Ok;
}

// Sends the refusal itself, so callers only have to return. The limit counts members across all
// rooms, not connected sessions, and hitting it earns no strike.
bool RoomCore::ServerFull(Session& s, MsgKind op) {
    if (room_members_ < cfg_.max_room_members) return false;
    Fail(s, op, ErrorCode::ServerFull, "server full");
    return true;
}

void RoomCore::OnCreateRoom(Session& s, const ClientMessage& m) {
    if (s.room) return Strike(s, m.kind, ErrorCode::AlreadyInRoom);
    if (ServerFull(s, m.kind)) return;
    std::string name = m.name.empty() ? NewRoomName() : m.name;
    if (rooms_by_name_.count(name)) return Fail(s, m.kind, ErrorCode::RoomExists);
    if (rooms_.size() >= cfg_.max_rooms) return Fail(s, m.kind, ErrorCode::TooManyRooms);
    // Zero asks for the server's own maximum; a larger request is refused, not lowered.
    uint8_t maxp = m.max_players ? m.max_players : cfg_.max_players_per_room;
    if (maxp > cfg_.max_players_per_room)
        return Fail(s, m.kind, ErrorCode::InvalidArgument, "max players over the limit");
    Table props;
    ApplyChanges(props, m.props);  // null values mean "no key"
    if (!TableFits(props)) return Fail(s, m.kind, ErrorCode::LimitExceeded);
    // The cache bounds apply to each room, while the cache_bytes_ counter is one object whose
    // address every room receives.
    auto room = std::make_unique<RoomState>(
        CacheBounds{cfg_.max_cache_per_room, cfg_.max_cache_per_sender,
                    cfg_.max_cache_bytes_per_room},
        &cache_bytes_);
    room->name = name;
    room->max_players = maxp;
    room->flags = m.flags;
    room->lobby_keys = m.lobby_keys;
    room->props = std::move(props);
    RoomState& r = *room;
    // rooms_ owns the room and this map only points to it, so both entries must be added and
    // removed together. The reference r stays good after the move because the room itself does not
    // move.
    rooms_by_name_[name] = room.get();
    rooms_.push_back(std::move(room));
    stats.rooms = rooms_.size();
    Log(LogLevel::Info, "client %u created room %s (max %u)", s.id, name.c_str(), unsigned(maxp));
    JoinMember(r, s, true);
}

void RoomCore::OnJoinRoom(Session& s, const ClientMessage& m) {
    if (s.room) return Strike(s, m.kind, ErrorCode::AlreadyInRoom);
    if (ServerFull(s, m.kind)) return;
    // The visible flag is not checked here: a hidden room can still be joined by name.
    auto it = rooms_by_name_.find(m.name);
    if (it == rooms_by_name_.end()) return Fail(s, m.kind, ErrorCode::RoomNotFound);
    ErrorCode e = CanJoin(*it->second);
    if (e != ErrorCode::Ok) return Fail(s, m.kind, e);
    JoinMember(*it->second, s, false);
}

void RoomCore::OnJoinRandom(Session& s, const ClientMessage& m) {
    if (s.room) return Strike(s, m.kind, ErrorCode::AlreadyInRoom);
    if (ServerFull(s, m.kind)) return;
    // Rooms are tried in the order they were created and the first match wins; nothing is drawn at
    // random.
    for (auto& r : rooms_) {
        if (!(r->flags & kFlagVisible) || CanJoin(*r) != ErrorCode::Ok) continue;
        // A nonzero size must match exactly: asking for 4 skips a room made for 8, even one with
        // space.
        if (m.max_players && r->max_players != m.max_players) continue;
        if (HoldsExpected(r->props, m.props)) return JoinMember(*r, s, false);
    }
    Fail(s, m.kind, ErrorCode::NoMatchFound);
}

void RoomCore::OnLeaveRoom(Session& s, const ClientMessage& m) {
    if (!s.room) return Strike(s, m.kind, ErrorCode::NotInRoom);
    LeaveCurrentRoom(s, true);
}

// Does no checks of its own: callers must already have made sure that the session is in no room
// and may enter this one.
void RoomCore::JoinMember(RoomState& room, Session& s, bool created) {
    Member mem;
    mem.session = &s;
    mem.actor = room.next_actor++;
    mem.nickname = s.nickname;
    room.members.push_back(std::move(mem));
    // Paired with the decrement in LeaveCurrentRoom; ServerFull relies on the two staying in
    // balance.
    ++room_members_;
    s.room = &room;
    s.actor = room.members.back().actor;
    s.in_lobby = false;
    // The master has to be set before the joined message below copies it.
    if (created) room.master = s.actor;
    room.list_dirty = true;

    ServerMessage j;
    j.kind = MsgKind::RoomJoined;
    j.created = created;
    j.room_name = room.name;
    j.actor = s.actor;
    j.master = room.master;
    j.max_players = room.max_players;
    j.flags = room.flags;
    j.server_time = ServerTime();
    j.lobby_keys = room.lobby_keys;
    j.props = room.props;
    // The joiner is already in members, so the list it receives includes itself. That is why the
    // PlayerEntered notice further down leaves it out.
    for (const auto& m : room.members) j.players.push_back({m.actor, m.nickname, m.props});
    Send(s, j);
    // The cache, in the order it was raised, then live traffic.
    for (const auto& e : room.cache.entries()) SendEncoded(s, e.message);

    ServerMessage pe;
    pe.kind = MsgKind::PlayerEntered;
    pe.actor = s.actor;
    pe.nickname = s.nickname;
    Broadcast(room, pe, &s);
    Log(LogLevel::Info, "client %u joined room %s as actor %d (%zu players)", s.id,
        room.name.c_str(), s.actor, room.members.size());
}

// Does nothing for a session outside a room. When the last member leaves, the room is destroyed,
// so callers must not keep a reference to it across this call.
void RoomCore::LeaveCurrentRoom(Session& s, bool tell_self) {
    RoomState* rp = s.room;
    if (!rp) return;
    RoomState& room = *rp;
    int32_t actor = s.actor;
    auto mit = std::find_if(room.members.begin(), room.members.end(),
                            [&](const Member& m) { return m.session == &s; });
    if (mit == room.members.end()) return;
    // The leaver is removed before any notice goes out, so the broadcasts below reach only those
    // who stay.
    room.members.erase(mit);
    --room_members_;
    s.room = nullptr;
    s.actor = 0;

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
    // Sorting makes the destroy notices go out in ascending view id, whatever order the views
    // container has.
    std::sort(gone.begin(), gone.end());
    room.cache.RemoveSender(actor);
    for (int32_t v : gone) {
        ServerMessage d;
        d.kind = MsgKind::Destroyed;
        d.view_id = v;
        Broadcast(room, d);
    }
    if (room.master == actor) {
        // Joins append and removals keep the order, so the front member has been in the room
        // longest. If master 1 leaves members 1, 3 and 4, actor 3 takes over; 0 means that nobody
        // is left.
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
    Log(LogLevel::Info, "client %u left room %s (actor %d, %zu players left)", s.id,
        room.name.c_str(), actor, room.members.size());

    if (tell_self) {
        ServerMessage lr;
        lr.kind = MsgKind::LeftRoom;
        Send(s, lr);
    }
    if (room.members.empty()) {
        // The entry must be built while the room still exists. It carries a player count of 0 and
        // waits in removed_rooms_ for the next FlushRoomList; a room the lobby was never shown
        // needs none.
        if (room.listed) removed_rooms_.push_back(ListEntry(room, false));
        // The name is read from the room, so this has to come before the next statement frees it.
        rooms_by_name_.erase(room.name);
        rooms_.erase(std::find_if(rooms_.begin(), rooms_.end(),
                                  [&](const auto& r) { return r.get() == rp; }));
        stats.rooms = rooms_.size();
    }
}

// Tells the writer what the table really holds for each key it tried to set or compare, with null
// for a missing key. If the table is {a: 1} and the request sets a to 2 while expecting b to be 5,
// the reply holds a = 1 and b = null. Without a table to read, no values are sent.
void RoomCore::RejectProps(Session& s, const ClientMessage& m, ErrorCode e,
                           const Table* current) {
    ++stats.rejected;
    ServerMessage r;
    r.kind = MsgKind::PropertiesRejected;
    r.target = m.target;
    r.seq = m.seq;
    r.error = e;
    if (current) {
        for (const Table* keys : {&m.props, &m.expected}) {
            for (const auto& [k, v] : *keys) {
                const Value* c = Find(*current, k);
                r.props.insert_or_assign(k, c ? *c : Value());
            }
        }
    }
    Send(s, r);
}

void RoomCore::OnSetProperties(Session& s, ClientMessage& m) {
    if (!s.room) {
        RejectProps(s, m, ErrorCode::NotInRoom, nullptr);
        return Strike(s, m.kind, ErrorCode::NotInRoom);
    }
    RoomState& room = *s.room;
    Table* table = nullptr;
    // Target 0 is the room's own table, and a positive target is the actor number of a member.
    if (m.target == 0) {
        table = &room.props;
    } else if (m.target > 0) {
        Member* mem = room.FindMember(m.target);
        // A player who has just left: refused, but not held against the writer.
        if (!mem) return RejectProps(s, m, ErrorCode::PlayerNotFound, nullptr);
        table = &mem->props;
    } else {
        RejectProps(s, m, ErrorCode::InvalidArgument, nullptr);
        return Strike(s, m.kind, ErrorCode::InvalidArgument);
    }
    if (m.has_expected && !HoldsExpected(*table, m.expected))
        return RejectProps(s, m, ErrorCode::CompareFailed, table);
    // Changes go into a copy, so a request that breaks a limit leaves the table as it was.
    Table next = *table;
    ApplyChanges(next, m.props);
    // The room's size is recomputed by swapping the old table's share for the new: 900 bytes with
    // a table growing from 200 to 350 become 1050. The subtraction cannot go below zero, because
    // the total already includes the old table.
    if (!TableFits(next) ||
        RoomStateBytes(room, cfg_.limits) - TableEncodedSize(*table) + TableEncodedSize(next) >
            RoomStateBudget())
        return RejectProps(s, m, ErrorCode::LimitExceeded, table);
    *table = std::move(next);

    ServerMessage c;
    c.kind = MsgKind::PropertiesChanged;
    c.target = m.target;
    c.writer = s.actor;
    c.seq = m.seq;
    c.props = std::move(m.props);
    Broadcast(room, c);
    // Only room properties named in lobby_keys appear in the room list, so other changes cause no
    // lobby traffic. The check reads c.props because m.props has been moved from.
    if (m.target == 0) {
        for (const auto& k : room.lobby_keys)
            if (c.props.count(k)) room.list_dirty = true;
    }
}

void RoomCore::OnSetRoomFlags(Session& s, const ClientMessage& m) {
    if (!s.room) return Strike(s, m.kind, ErrorCode::NotInRoom);
    RoomState& room = *s.room;
    // Bits outside the mask keep their value: flags 3 with mask 1 and new flags 0 give 2.
    room.flags = static_cast<uint8_t>((room.flags & ~m.flags_mask) | (m.flags & m.flags_mask));
    room.list_dirty = true;
    ServerMessage f;
    f.kind = MsgKind::RoomFlagsChanged;
    f.writer = s.actor;
    f.flags = room.flags;
    Broadcast(room, f);
}

}  // namespace nexo
