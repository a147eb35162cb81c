// The client's estimate of the server's clock, from time request/reply pairs.
//
// Each reply gives one sample: the round trip, and the offset that puts the server's stamp at
// the middle of it. The estimate is the offset of the quickest round trip among the latest
// kWindow samples (the one least skewed by queueing). Times are seconds.
#pragma once

#include <cstddef>
#include <deque>

namespace nexo {

class ClockSync {
public:
    static constexpr size_t kWindow = 8;     // samples kept
    static constexpr double kMaxRttS = 30;   // a slower reply is ignored

    // A reply to a request sent at local time `sent_at`, carrying the server's time, received
    // at local time `now`. False (and nothing changes) when the round trip is negative or over
    // kMaxRttS.
    bool AddSample(double sent_at, double server_time, double now);
    // Forgets the samples (a new connection); the time handed out never goes back.
    void Reset() { samples_.clear(); }

    bool synced() const { return !samples_.empty(); }
    double offset() const { return offset_; }      // server time minus local time
    double last_rtt() const { return last_rtt_; }  // of the latest accepted sample
    size_t sample_count() const { return samples_.size(); }
    // The server's time at local time `now`: never less than a value returned before.
    double ServerTime(double now) const;

private:
    struct Sample {
        double rtt, offset;
    };
    std::deque<Sample> samples_;
    double offset_ = 0;
    double last_rtt_ = 0;
    mutable double last_server_time_ = 0;
};

}  // namespace nexo
