/*
 * Converts log levels to and from text and checks the server's settings before they are used. The
 * parser compares its input with the printed names, so the two directions cannot drift apart. The
 * check stops at the first broken rule and returns it as text, which Server::Open reports instead
 * of binding.
 */
#include "nexo/server_config.h"

namespace nexo {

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

// Matching is case-sensitive, and out is left untouched when nothing matches.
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

std::string ValidateServerConfig(const ServerConfig& c) {
    if (c.max_clients < 1 || c.max_clients > 4000) return "max_clients must be 1 to 4000";
    if (c.max_rooms < 1) return "max_rooms must be at least 1";
    if (c.max_players_per_room < 1) return "max_players_per_room must be at least 1";
    if (c.peer_timeout_ms < 200) return "peer_timeout_ms must be at least 200";
    // With the default 5000 ms timeout the ceiling may reach 2500. The 200 ms minimum checked
    // above keeps this range from being empty.
    if (c.retransmit_ceiling_ms < 20 || c.retransmit_ceiling_ms > c.peer_timeout_ms / 2)
        return "retransmit_ceiling_ms must be 20 to half of peer_timeout_ms";
    if (c.handshake_timeout_ms < 100) return "handshake_timeout_ms must be at least 100";
    // A bucket that cannot hold one whole token would make TakeToken refuse every message.
    if (c.rate_limit_per_s > 0 && c.rate_burst < 1) return "rate_burst must be at least 1";
    if (c.max_cache_per_sender < 1 || c.max_cache_per_room < c.max_cache_per_sender)
        return "cache bounds: 1 <= max_cache_per_sender <= max_cache_per_room";
    if (c.max_views_per_player < 1) return "max_views_per_player must be at least 1";
    if (c.max_cache_bytes_per_room < c.limits.max_packet_bytes ||
        c.max_cache_bytes_total < c.max_cache_bytes_per_room)
        return "cache bytes: max_packet_bytes <= max_cache_bytes_per_room <= "
               "max_cache_bytes_total";
    // With a 4 MiB room cache and an 8 MiB queue, two packets may take up to 4 MiB together.
    if (c.max_queued_bytes_per_client < c.max_cache_bytes_per_room + 2 * c.limits.max_packet_bytes)
        return "max_queued_bytes_per_client must hold a full room cache and two packets";
    if (c.reserved_slots >= c.max_clients) return "reserved_slots must be below max_clients";
    if (c.max_room_members < 1) return "max_room_members must be at least 1";
    return ValidateLimits(c.limits);
}

}  // namespace nexo
