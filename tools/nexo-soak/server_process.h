// nexo-server as a child process on loopback, with its CPU time and resident memory read from
// /proc while it runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

class ServerProcess {
public:
    ~ServerProcess() { Stop(); }
    // Starts `path` on 127.0.0.1 and a free port with `args`; waits (at most 10 s) for the
    // port it prints. False with error() when it does not come up.
    bool Start(const std::string& path, const std::vector<std::string>& args);
    // SIGTERM, then SIGKILL if it has not ended within 3 s.
    void Stop();
    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }

    double CpuSeconds() const;  // user and system time so far
    double RssMiB() const;

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::string error_;
};

}  // namespace soak
