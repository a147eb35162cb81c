// Several lossy relays side by side, each with its own thread and port, the players spread over
// them, so that one relay thread's CPU does not bound the soak (a saturated relay queues and
// drops datagrams that would count against the server).
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "lossy_relay.h"

namespace soak {

class RelayPool {
public:
    // `count` relays (at least one), each seeded differently.
    RelayPool(RelaySettings settings, uint16_t server_port, uint32_t count) {
        for (uint32_t i = 0; i < std::max(1u, count); ++i) {
            RelaySettings own = settings;
            own.seed = settings.seed + i;
            relays_.push_back(std::make_unique<LossyRelay>(own, server_port));
        }
    }

    bool Start() {
        for (auto& r : relays_)
            if (!r->Start()) {
                error_ = r->error();
                return false;
            }
        return true;
    }
    void Stop() {
        for (auto& r : relays_) r->Stop();
    }
    const std::string& error() const { return error_; }

    // The relay port player `i` sends to.
    uint16_t PortFor(uint32_t i) const { return relays_[i % relays_.size()]->port(); }
    // Each relay thread's CPU seconds so far.
    std::vector<double> CpuSeconds() {
        std::vector<double> v;
        for (auto& r : relays_) v.push_back(r->CpuSeconds());
        return v;
    }
    uint64_t In() const { return Sum(&RelayCounters::in); }
    uint64_t Dropped() const { return Sum(&RelayCounters::dropped); }
    uint64_t Duplicated() const { return Sum(&RelayCounters::duplicated); }
    size_t size() const { return relays_.size(); }

private:
    uint64_t Sum(std::atomic<uint64_t> RelayCounters::*field) const {
        uint64_t n = 0;
        for (const auto& r : relays_) n += (r->counters.*field).load();
        return n;
    }

    std::vector<std::unique_ptr<LossyRelay>> relays_;
    std::string error_;
};

}  // namespace soak
