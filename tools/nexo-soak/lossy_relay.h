// A UDP relay on loopback between the players and the server that drops, delays (with
// jitter, so datagrams also come out of order) and duplicates datagrams, each way.
//
// Players send to port(); each player's address gets a socket of its own towards the server,
// so the server sees one peer per player. Runs on a thread of its own until Stop().
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "thread_cpu.h"

namespace soak {

struct RelaySettings {
    double loss = 0;        // 0 to 1
    double latency_ms = 0;  // one way
    double jitter_ms = 0;   // +- around the latency
    double duplicate = 0;   // 0 to 1
    uint32_t max_players = 4000;  // sockets towards the server at most
    uint32_t seed = 1;
};

struct RelayCounters {
    std::atomic<uint64_t> in{0}, dropped{0}, duplicated{0}, out{0}, refused_players{0};
};

class LossyRelay {
public:
    LossyRelay(RelaySettings settings, uint16_t server_port);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    // Binds 127.0.0.1 on a free port and starts the thread; false with error() when it cannot.
    bool Start();
    void Stop();
    uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }
    double CpuSeconds() { return ThreadCpuSeconds(thread_); }  // the relay thread's so far
    RelayCounters counters;

private:
    struct Datagram {
        int64_t due_us;
        int socket;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
        bool operator>(const Datagram& o) const { return due_us > o.due_us; }
    };
    void Loop();
    void Receive(int socket, int64_t now_us);
    void Schedule(int socket, const sockaddr_in& to, const uint8_t* data, size_t size,
                  int64_t now_us);
    int UpstreamFor(const sockaddr_in& player);

    RelaySettings settings_;
    uint16_t server_port_;
    uint16_t port_ = 0;
    int downstream_ = -1;  // the players' side
    int epoll_ = -1;
    std::map<uint64_t, int> upstream_by_player_;  // player address -> socket
    std::map<int, sockaddr_in> player_by_upstream_;
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> pending_;
    std::mt19937 rng_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::string error_;
};

}  // namespace soak
