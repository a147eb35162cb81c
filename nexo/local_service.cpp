#include "nexo/local_service.h"

namespace nexo {

ServerConfig LocalServerConfig() {
    ServerConfig c;
    c.bind_address = "127.0.0.1";
    c.port = 0;
    // Every client of an in-process server comes from loopback.
    c.max_connections_per_address = 0;
    return c;
}

LocalService::LocalService(ServerConfig config) : server_(std::move(config)) {}

LocalService::~LocalService() {
    Stop();
}

bool LocalService::Start() {
    return server_.Start();
}

void LocalService::Stop() {
    server_.Shutdown();
}

Endpoint LocalService::endpoint() const {
    // A wildcard bind is still reached through loopback from inside the process.
    const std::string& bind = server_.config().bind_address;
    Endpoint e;
    e.host = (bind.empty() || bind == "0.0.0.0") ? "127.0.0.1" : bind;
    e.port = server_.port();
    return e;
}

}  // namespace nexo
