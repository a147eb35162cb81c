// The room core's lobby: who is in it, and the room list it is sent in full on entry and as
// changes afterwards.
#include "nexo/room_core.h"

namespace nexo {

void RoomCore::OnJoinLobby(Session& s, const ClientMessage& m) {
    if (s.room) return Strike(s, m.kind, ErrorCode::InvalidOperation);
    if (s.in_lobby) return;
    s.in_lobby = true;
    ServerMessage j;
    j.kind = MsgKind::LobbyJoined;
    Send(s, j);
    SendFullRoomList(s);
}

void RoomCore::OnLeaveLobby(Session& s) {
    s.in_lobby = false;
    ServerMessage l;
    l.kind = MsgKind::LobbyLeft;
    Send(s, l);
}

RoomListEntry RoomCore::ListEntry(const RoomState& r, bool listed) const {
    RoomListEntry e;
    e.name = r.name;
    e.player_count = listed ? static_cast<uint8_t>(r.members.size()) : 0;
    e.max_players = r.max_players;
    e.flags = r.flags;
    for (const auto& k : r.lobby_keys)
        if (const Value* v = Find(r.props, k)) e.properties.emplace(k, *v);
    return e;
}

void RoomCore::SendToLobby(const ServerMessage& m) {
    recipients_.clear();
    for (auto& [id, s] : sessions_)
        if (s->in_lobby && !s->closing) recipients_.push_back(s.get());
    if (recipients_.empty() || !Encode(m)) return;
    SendBytes(recipients_, kChannelReliable, writer_.data().data(), writer_.size());
}

// Splits a room list into messages that each stay well inside the packet bound (an entry is at
// most a name and one bounded table, so every part holds at least one).
std::vector<ServerMessage> RoomCore::RoomListParts(std::vector<RoomListEntry> entries,
                                                   bool full) const {
    std::vector<ServerMessage> parts;
    const size_t budget = cfg_.limits.max_packet_bytes / 2;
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

void RoomCore::FlushRoomList() {
    std::vector<RoomListEntry> changed = std::move(removed_rooms_);
    removed_rooms_.clear();
    for (auto& r : rooms_) {
        if (!r->list_dirty) continue;
        r->list_dirty = false;
        bool now = r->Listed();
        if (now || r->listed) changed.push_back(ListEntry(*r, now));
        r->listed = now;
    }
    for (const ServerMessage& part : RoomListParts(std::move(changed), false)) SendToLobby(part);
}

void RoomCore::SendFullRoomList(Session& s) {
    FlushRoomList();
    std::vector<RoomListEntry> all;
    for (auto& r : rooms_)
        if (r->listed) all.push_back(ListEntry(*r, true));
    for (const ServerMessage& part : RoomListParts(std::move(all), true)) Send(s, part);
}

}  // namespace nexo
