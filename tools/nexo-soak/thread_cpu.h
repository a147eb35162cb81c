// CPU time a running thread has used, for telling whether the relay or the players' threads,
// rather than the server, are what limits a soak.
#pragma once

#include <pthread.h>
#include <time.h>

#include <thread>

namespace soak {

// Seconds of CPU (user and system) `t` has used so far; 0 when it is not running.
inline double ThreadCpuSeconds(std::thread& t) {
    if (!t.joinable()) return 0;
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(t.native_handle(), &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace soak
