// The room core's state: sessions, room members, rooms and the byte budgets that keep a room's
// state inside one packet. Private to the server (nexo/room_core*.cpp, nexo/server.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "nexo/event_cache.h"
#include "nexo/protocol.h"
#include "nexo/value.h"

namespace nexo {

using Clock = std::chrono::steady_clock;

struct RoomState;

// One connected client, whatever carries its packets.
struct Session {
    void* link = nullptr;  // the transport's handle of the connection
    uint32_t address = 0;  // the peer's address, for the per-address bound
    uint32_t id = 0;
    bool hello = false;
    bool closing = false;  // nothing more is sent to it
    // Set by a strike, the rate limit or housekeeping; the loop disconnects it (see
    // RoomCore::ApplyDisconnects), so that no handler tears a session down under itself.
    std::optional<DisconnectReason> kick;
    Clock::time_point connected_at;
    std::string nickname;
    std::string region;
    bool in_lobby = false;
    RoomState* room = nullptr;
    int32_t actor = 0;
    // Bytes queued towards the client and not yet acknowledged, as the transport last counted
    // them plus what was sent since.
    size_t queued_bytes = 0;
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

struct RoomState {
    RoomState(const CacheBounds& bounds, CacheByteBudget* total) : cache(bounds, total) {}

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
    EventCache::ViewAlive AliveViews() const {
        return [this](int32_t view) { return views.count(view) != 0; };
    }
};

// An upper bound of a table's encoded bytes (varints counted at their widest).
size_t TableEncodedSize(const Table& t);

// An upper bound of the RoomJoined message for the room: the whole room must reach a joiner in
// one packet, so writes and joins that would push it over the packet bound are refused.
// Nicknames count at their longest, so that a rename never pushes it over.
size_t RoomStateBytes(const RoomState& r, const Limits& limits);

// One room-list entry's bytes at most.
size_t ListEntryBytes(const RoomListEntry& e);

}  // namespace nexo
