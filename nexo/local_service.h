// Hosting the room service inside the game's own process: the same Server, on a thread of its
// own, bound to loopback on a free port. Clients reach it through endpoint() like any other
// server, so a test or a local match runs the real protocol end to end.
#pragma once

#include <cstdint>

#include "nexo/client.h"
#include "nexo/server.h"

namespace nexo {

// A server configuration for in-process use: loopback only, any free port.
ServerConfig LocalServerConfig();

class LocalService {
public:
    // The config's bind address and port are used as given (see LocalServerConfig()).
    explicit LocalService(ServerConfig config = LocalServerConfig());
    ~LocalService();  // stops the server, telling every client
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Binds and starts serving; false (with Server::error()) when the socket cannot be bound.
    bool Start();
    void Stop();
    bool running() const { return server_.running(); }

    // Where a client connects: valid after Start().
    Endpoint endpoint() const;
    Server& server() { return server_; }

private:
    Server server_;
};

}  // namespace nexo
