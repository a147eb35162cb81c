/*
 * Turns request and reply times into a server clock: AddSample picks the offset, and ServerTime
 * adds it to local time.
 */
#include "nexo/clock_sync.h"

#include <algorithm>

namespace nexo {

bool ClockSync::AddSample(double sent_at, double server_time, double now) {
    double rtt = now - sent_at;
    // Written as a negation so that a NaN round trip is refused too.
    if (!(rtt >= 0 && rtt <= kMaxRttS)) return false;
    last_rtt_ = rtt;
    // Sent at 10.0, stamped 50.0, received at 10.2: the offset is 50.0 + 0.1 - 10.2 = 39.9.
    samples_.push_back({rtt, server_time + rtt / 2 - now});
    while (samples_.size() > kWindow) samples_.pop_front();
    auto best = std::min_element(samples_.begin(), samples_.end(),
                                 [](const Sample& a, const Sample& b) { return a.rtt < b.rtt; });
    offset_ = best->offset;
    return true;
}

double ClockSync::ServerTime(double now) const {
    if (samples_.empty()) return last_server_time_;
    last_server_time_ = std::max(last_server_time_, now + offset_);
    return last_server_time_;
}

}  // namespace nexo
