// The room service's rules without a transport: sessions, the lobby, rooms (membership, master
// choice, properties with compare-and-set, flags), the event cache, networked objects and
// streams. It is fed parsed connection events and packets and answers through a Transport, so
// the same rules run behind ENet (nexo/server.cpp), under socket-free tests and under a fuzzer.
//
// Single-threaded: every call comes from the one loop that owns the core. Only the counters in
// `stats` may be read from another thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "nexo/room_state.h"
#include "nexo/server_config.h"

namespace nexo {

// What the core needs of whatever carries its packets.
class Transport {
public:
    virtual ~Transport() = default;
    // Queues one message for each of `to` on `channel` (channel 0 reliable, 1 unreliable);
    // returns how many took it. The bytes may be the packet being handled (a relayed stream).
    virtual size_t Send(std::span<Session* const> to, uint8_t channel, const uint8_t* data,
                        size_t size) = 0;
    // Closes the connection after what is queued, telling the client why.
    virtual void Close(Session& s, DisconnectReason reason) = 0;
};

struct CoreCounters {
    std::atomic<uint64_t> clients{0}, rooms{0}, in{0}, out{0}, malformed{0}, rejected{0},
        rate_limited{0}, forced{0};
};

class RoomCore {
public:
    RoomCore(const ServerConfig& config, Transport& transport);
    ~RoomCore();
    RoomCore(const RoomCore&) = delete;
    RoomCore& operator=(const RoomCore&) = delete;

    // The time the core reads for rate limits, strikes and timeouts; the loop sets it before
    // each batch of events (tests step it by hand).
    void SetNow(Clock::time_point now) { now_ = now; }
    // Server time 0 is now.
    void StartClock(Clock::time_point now) { start_ = now_ = now; }
    // Seconds since the core was made, the clock clients synchronise to.
    double ServerTime() const;

    // A new connection from `address`; nullptr when the server has no slot for it: the caller
    // refuses it with DisconnectReason::ServerFull.
    Session* Connect(void* link, uint32_t address = 0);
    // A packet from a session. `data` may be changed in place (a stream relayed as it came).
    void Receive(Session& s, uint8_t channel, uint8_t* data, size_t size);
    // The transport lost the connection: the session leaves its room and is freed.
    void Disconnected(Session& s);
    // Disconnects every session a handler marked (strikes, floods, timeouts).
    void ApplyDisconnects();
    // Handshake timeouts; call a few times a second.
    void Housekeeping();
    // Sends the lobby what changed in the room list since the last flush.
    void FlushRoomList();
    // Shutting down: every session is marked closing and every room goes (the transport tells
    // the clients); Reset() then forgets the sessions.
    void CloseAll();
    void Reset();

    size_t session_count() const { return sessions_.size(); }
    size_t cache_bytes() const { return cache_bytes_.used; }
    uint32_t room_members() const { return room_members_; }
    size_t room_count() const { return rooms_.size(); }
    const RoomState* FindRoom(const std::string& name) const;
    const std::unordered_map<uint32_t, std::unique_ptr<Session>>& sessions() const {
        return sessions_;
    }

    CoreCounters stats;

    // One line to the configured sink (stderr by default), when the level passes.
    void Log(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

private:
    // outbox: encoding, sending, broadcasting, failures (room_core_outbox.cpp)
    bool Encode(const ServerMessage& m);
    void SendBytes(std::span<Session* const> to, uint8_t channel, const uint8_t* data,
                   size_t size);
    std::span<Session* const> Draining(std::span<Session* const> to, size_t size);
    void Send(Session& s, const ServerMessage& m);
    void SendEncoded(Session& s, const std::vector<uint8_t>& bytes);
    void Broadcast(RoomState& room, const ServerMessage& m, const Session* except = nullptr);
    // The room's members still open to traffic, but `except` (in recipients_).
    std::span<Session* const> Audience(RoomState& room, const Session* except);
    void BroadcastBytes(RoomState& room, const uint8_t* data, size_t size, const Session* except);
    void Fail(Session& s, MsgKind op, ErrorCode e, const std::string& text = {});
    void Strike(Session& s, MsgKind op, ErrorCode e, const std::string& text = {});
    void Mark(Session& s, DisconnectReason reason);
    void Disconnect(Session& s, DisconnectReason reason);

    // sessions: tokens, strikes, hello, nicknames, time (room_core_sessions.cpp)
    bool TakeToken(Session& s);
    void Dispatch(Session& s, ClientMessage& m, uint8_t* data, size_t size);
    void OnHello(Session& s, const ClientMessage& m);
    void Reject(Session& s, DisconnectReason reason, const char* what);
    void OnTimeRequest(Session& s, const ClientMessage& m);
    void OnSetNickname(Session& s, const ClientMessage& m);

    // lobby: room lists (room_core_lobby.cpp)
    void OnJoinLobby(Session& s, const ClientMessage& m);
    void OnLeaveLobby(Session& s);
    RoomListEntry ListEntry(const RoomState& r, bool listed) const;
    void SendToLobby(const ServerMessage& m);
    std::vector<ServerMessage> RoomListParts(std::vector<RoomListEntry> entries, bool full) const;
    void SendFullRoomList(Session& s);

    // rooms: join, leave, properties, flags (room_core_rooms.cpp)
    std::string NewRoomName();
    void OnCreateRoom(Session& s, const ClientMessage& m);
    void OnJoinRoom(Session& s, const ClientMessage& m);
    void OnJoinRandom(Session& s, const ClientMessage& m);
    void OnLeaveRoom(Session& s, const ClientMessage& m);
    ErrorCode CanJoin(const RoomState& r) const;
    // Refuses a join with "server full" when the server holds its most players in rooms.
    bool ServerFull(Session& s, MsgKind op);
    size_t RoomStateBudget() const;
    bool TableFits(const Table& t) const;
    void JoinMember(RoomState& room, Session& s, bool created);
    void LeaveCurrentRoom(Session& s, bool tell_self);
    void RejectProps(Session& s, const ClientMessage& m, ErrorCode e, const Table* current);
    void OnSetProperties(Session& s, ClientMessage& m);
    void OnSetRoomFlags(Session& s, const ClientMessage& m);

    // objects: events, the cache, instantiate and destroy, streams (room_core_objects.cpp)
    void OnRaiseEvent(Session& s, const ClientMessage& m);
    void RemoveFromCache(RoomState& room, int32_t sender, const ClientMessage& m);
    void OnInstantiate(Session& s, const ClientMessage& m);
    void RefuseInstantiation(Session& s, const ClientMessage& m, ErrorCode e, const char* why);
    void OnDestroy(Session& s, const ClientMessage& m);
    void OnStream(Session& s, ClientMessage& m, uint8_t* data, size_t size);

    const ServerConfig& cfg_;
    Transport& transport_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point now_ = start_;
    uint32_t next_session_id_ = 1;
    std::unordered_map<uint32_t, std::unique_ptr<Session>> sessions_;
    std::vector<Session*> marked_;             // sessions to disconnect
    CacheByteBudget cache_bytes_;              // every room's cache together (outlives rooms_)
    std::vector<std::unique_ptr<RoomState>> rooms_;  // creation order
    std::unordered_map<std::string, RoomState*> rooms_by_name_;
    std::vector<RoomListEntry> removed_rooms_;  // pending "count 0" entries of deleted rooms
    std::unordered_map<uint32_t, uint32_t> per_address_;  // address -> connections
    uint32_t room_members_ = 0;                          // players in rooms, every room
    Writer writer_;
    ClientMessage in_;                  // the message being handled, reused
    std::vector<Session*> recipients_;  // scratch of one broadcast
    std::vector<Session*> draining_;    // scratch: the recipients whose queue has room
    std::mt19937 rng_;
};

}  // namespace nexo
