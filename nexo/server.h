// The nexo room server: lobby, rooms with properties, relayed and cached events, networked
// objects and per-view streams, over ENet.
//
// Each room is one ordered log: the server runs on one thread, so every member receives the
// reliable items of a room (property changes, events, instantiations, destroys, joins, leaves,
// master switches) in the same order, and each sender's items in the order it sent them.
//
// The server runs in-process on its own thread (Start/Stop, for the game's local mode and for
// tests) or on the caller's thread (Run, for nexo-server).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "nexo/server_config.h"

namespace nexo {

class Server {
public:
    explicit Server(ServerConfig config = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the socket; false (with the reason in error()) when it cannot.
    bool Open();
    // Open() if needed, then serve on a thread of its own until Stop().
    bool Start();
    // Ends the thread started by Start(): every client is told the server is shutting down.
    void Stop();
    // Serves on the calling thread until RequestStop() (safe from a signal handler), then shuts
    // down as Stop() does.
    bool Run();
    void RequestStop() { stop_requested_.store(true); }
    // One turn of the loop on the calling thread (for callers that drive the server themselves).
    void Poll(uint32_t timeout_ms);
    // Tells every client the server is closing and releases the socket.
    void Shutdown();

    bool running() const { return thread_.joinable(); }
    uint16_t port() const { return bound_port_; }
    const std::string& error() const { return error_; }
    ServerStats stats() const;
    const ServerConfig& config() const { return config_; }

    struct Impl;

private:
    ServerConfig config_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::atomic<bool> stop_requested_{false};
    uint16_t bound_port_ = 0;
    std::string error_;
};

}  // namespace nexo
