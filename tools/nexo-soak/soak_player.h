// One simulated player of the soak: it connects, creates or joins its room, shows a character
// and, while the run is measuring, streams the character's 13 elements and raises numbered
// reliable events; it counts what it receives from the others.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "nexo/client.h"

namespace soak {

enum class Phase { Setup, Measure, Drain };

struct Received {
    uint64_t items = 0;     // stream items with a newer number than the last
    int32_t last_seq = 0;
};

class SoakPlayer {
public:
    SoakPlayer(const nexo::ClientConfig& config, std::string room, bool creator,
               uint32_t room_size, double event_hz);

    // One turn: services the client and moves the player on. `now` is seconds of a steady clock.
    void Step(Phase phase, double now);
    bool Ready() const;  // in its room, full, with every character seen

    nexo::Client client;
    // sent while measuring
    int32_t stream_seq = 0;  // stream items sent (numbered from 1)
    int32_t events_sent = 0;
    // received from the others, by view and by sender actor
    std::map<int32_t, Received> streams;
    std::map<int32_t, std::vector<int32_t>> events;  // sender -> numbers, as they came
    uint32_t disconnects = 0;
    std::map<std::string, uint32_t> causes;  // why connections ended, by cause
    bool dropped_in_measure = false;  // lost its connection after the measured time began

private:
    std::string room_;
    bool creator_;
    uint32_t room_size_;
    double event_interval_;
    double next_event_ = 0;
    double next_try_ = 0;
    bool asked_ = false;
    int32_t view_ = 0;
    Phase phase_ = Phase::Setup;
};

}  // namespace soak
