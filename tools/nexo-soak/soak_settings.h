// The soak run's settings: how many players, for how long, and what the loopback relay does to
// their datagrams. Every value is bounded so that a run always ends by itself.
#pragma once

#include <cstdint>
#include <string>

namespace soak {

struct SoakSettings {
    uint32_t clients = 64;          // 2 to 4000 players
    uint32_t room_size = 8;         // 2 to 32 players a room
    double seconds = 30;            // measured streaming time, 1 to 3600 s
    double loss = 0;                // share of datagrams the relay drops, 0 to 0.5 (each way)
    double latency_ms = 0;          // one-way delay the relay adds, 0 to 1000 ms
    double jitter_ms = 0;           // +- around the delay, 0 to latency_ms
    double duplicate = 0;           // share of datagrams sent twice, 0 to 0.5
    double stream_hz = 20;          // character stream sends a second, 1 to 60
    double event_hz = 2;            // reliable events a second per player, 0 to 20
    uint32_t threads = 4;           // client threads, 1 to 16
    uint32_t relays = 4;            // relay threads (players spread over them), 1 to 16
    double sample_s = 10;           // server CPU and memory sampled this often, 1 to 600 s
    double drain_s = 5;             // after streaming stops, time for the last items, 1 to 60 s
    uint32_t seed = 1;
    std::string server_path;        // the nexo-server binary (default: next to this one)
};

// Empty when usable, else what is wrong.
std::string Validate(const SoakSettings& s);
// Reads --name value pairs; false with a message in `error` on a bad or unknown argument.
bool ParseArgs(int argc, char** argv, SoakSettings& s, std::string& error);
const char* Usage();

}  // namespace soak
