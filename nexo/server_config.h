// The room server's settings and counters, shared by the transport-free room core and the
// ENet server around it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "nexo/codec.h"
#include "nexo/protocol.h"

namespace nexo {

enum class LogLevel : uint8_t { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

const char* LogLevelName(LogLevel l);
bool ParseLogLevel(std::string_view s, LogLevel& out);

struct ServerConfig {
    std::string bind_address = "127.0.0.1";
    uint16_t port = kDefaultPort;  // 0: any free port (see Server::port())
    uint32_t max_clients = 256;    // 1 to 4000 connections
    uint32_t max_rooms = 256;
    uint8_t max_players_per_room = 32;  // 1 to 255; also the default of a room that names none
    // Accepted client identity; an empty string accepts any.
    std::string app_id;
    std::string app_version;
    std::vector<std::string> regions;  // accepted region labels; empty accepts any
    Limits limits;
    // A peer that acknowledges nothing for this long is dropped (ENet timeout maximum); the
    // minimum is half of it.
    uint32_t peer_timeout_ms = 5000;
    // Longest wait before a lost reliable message is sent again (ENet's own back-off doubles
    // without bound, so a few losses in a row held a room's events for seconds and then timed
    // the peer out), 20 ms to half of peer_timeout_ms.
    uint32_t retransmit_ceiling_ms = 500;
    uint32_t handshake_timeout_ms = 5000;  // connected but no Hello
    // Token bucket per client: messages per second and burst. 0 switches the limit off. A client
    // whose dropped messages within one second exceed the rate is disconnected.
    uint32_t rate_limit_per_s = 1000;
    uint32_t rate_burst = 2000;
    // Malformed or out-of-state requests a client may make (one is forgiven every 10 s) before
    // it is disconnected.
    uint32_t max_strikes = 8;
    // Event cache bounds (instantiations included): entries, and encoded bytes per room and
    // over every room together.
    uint32_t max_cache_per_room = 4096;
    uint32_t max_cache_per_sender = 1024;
    size_t max_cache_bytes_per_room = 4u << 20;
    size_t max_cache_bytes_total = 64u << 20;
    // Bytes queued towards one client and not yet acknowledged. A client over it is not
    // draining its queue and is disconnected. At least a full room cache and two packets, so
    // that a joiner can always be sent the room.
    size_t max_queued_bytes_per_client = 8u << 20;
    uint32_t max_views_per_player = 256;
    // Connections from one address (0: no limit); the last `reserved_slots` free slots only go
    // to addresses that have no connection yet, so a flood from a few addresses leaves room for
    // new honest peers.
    uint32_t max_connections_per_address = 32;
    uint32_t reserved_slots = 8;
    // Players in rooms over the whole server; joins past it are refused with "server full" so
    // that the rooms already running keep their delivery. Measured with bench/nexo: one core
    // relays about 350,000 messages a second, and a player streaming at 20 Hz in a room of 8
    // costs 140 a second, so 1,500 players keep about 40% of the core spare for events, the
    // protocol's own traffic and bursts.
    uint32_t max_room_members = 1500;
    // Longest wait inside one ENet service call.
    uint32_t service_timeout_ms = 1;
    LogLevel log_level = LogLevel::Info;
    // Where log lines go; by default one line each to stderr.
    std::function<void(LogLevel, std::string_view)> log_sink;
};

// Empty when the configuration is usable, else what is wrong with it.
std::string ValidateServerConfig(const ServerConfig& config);

struct ServerStats {
    uint64_t clients = 0;
    uint64_t rooms = 0;
    uint64_t messages_in = 0;   // client messages handled (streams count one per view item)
    uint64_t messages_out = 0;  // messages sent to clients (one per receiver)
    uint64_t malformed = 0;
    uint64_t rejected = 0;      // requests answered with an error
    uint64_t rate_limited = 0;  // messages dropped by the rate limit
    uint64_t disconnects_forced = 0;
    uint64_t datagrams_sent = 0;  // UDP datagrams, ENet's own traffic included
    uint64_t datagrams_received = 0;
};

}  // namespace nexo
