// Shared fixture pieces for the nexo tests: an in-process server on a free loopback port and
// clients that are pumped in bounded loops.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nexo/client.h"
#include "nexo/local_service.h"
#include "nexo/server.h"

namespace nexo::test {

inline ServerConfig TestServerConfig() {
    ServerConfig c = LocalServerConfig();
    c.peer_timeout_ms = 1000;
    c.handshake_timeout_ms = 1000;
    c.log_level = LogLevel::Warning;
    return c;
}

inline ClientConfig TestClientConfig(uint16_t port, const std::string& nickname) {
    ClientConfig c;
    c.server = {"127.0.0.1", port};
    c.nickname = nickname;
    c.connect_timeout_ms = 2000;
    c.peer_timeout_ms = 1000;
    c.time_sync_samples = 3;
    return c;
}

class World {
public:
    explicit World(ServerConfig config = TestServerConfig()) : service(std::move(config)) {
        started = service.Start();
    }

    Client& AddClient(const std::string& nickname) {
        clients.push_back(
            std::make_unique<Client>(TestClientConfig(service.endpoint().port, nickname)));
        return *clients.back();
    }

    void ServiceAll() {
        for (auto& c : clients)
            if (c) c->Service();
    }

    // Services every client until cond() holds or the time runs out (bounded in both count and
    // time). Returns cond().
    bool PumpUntil(const std::function<bool()>& cond, int timeout_ms = 3000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (int i = 0; i < 100000; ++i) {
            ServiceAll();
            if (cond()) return true;
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }

    // Services everything for a while (to let traffic settle).
    void Pump(int ms) {
        PumpUntil([] { return false; }, ms);
    }

    bool ConnectAll() {
        for (auto& c : clients)
            if (c && !c->IsConnected() && !c->IsConnecting()) c->Connect();
        return PumpUntil([&] {
            for (auto& c : clients)
                if (c && !c->IsConnected()) return false;
            return true;
        });
    }

    LocalService service;
    bool started = false;
    std::vector<std::unique_ptr<Client>> clients;
};

// Creates a room on `host` and lets `others` join it; true when all are inside.
inline bool MakeRoom(World& w, Client& host, const std::vector<Client*>& others,
                     const std::string& name = "arena", RoomOptions options = {}) {
    if (!host.CreateRoom(name, options)) return false;
    if (!w.PumpUntil([&] { return host.InRoom(); })) return false;
    for (Client* c : others) {
        if (!c->JoinRoom(host.CurrentRoom()->name)) return false;
        if (!w.PumpUntil([&] { return c->InRoom(); })) return false;
    }
    return w.PumpUntil([&] {
        for (Client* c : others)
            if (c->CurrentRoom()->players.size() != others.size() + 1) return false;
        return host.CurrentRoom()->players.size() == others.size() + 1;
    });
}

}  // namespace nexo::test
