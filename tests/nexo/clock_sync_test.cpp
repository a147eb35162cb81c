// The clock estimate from made-up request/reply samples: the quickest recent round trip wins,
// unusable samples change nothing, and the server time handed out never goes back.
#include <gtest/gtest.h>

#include <vector>

#include "nexo/clock_sync.h"

namespace nexo {
namespace {

struct Sample {
    double sent_at, server_time, now;
};

TEST(NexoClockSync, EstimatesFromTheQuickestRecentRoundTrip) {
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        double offset, last_rtt;
        size_t kept;
    };
    const Case cases[] = {
        // Server 100 s ahead; the stamp sits mid-way through the round trip.
        {"one sample", {{10.0, 110.1, 10.2}}, 100.0, 0.2, 1},
        {"quickest wins, not the latest",
         {{10.0, 110.05, 10.1}, {20.0, 120.4, 20.6}},
         100.0,
         0.6,
         2},
        {"negative round trip ignored", {{10.0, 110.1, 10.2}, {30.0, 500.0, 29.0}}, 100.0, 0.2, 1},
        {"over 30 s ignored", {{10.0, 110.1, 10.2}, {30.0, 500.0, 61.0}}, 100.0, 0.2, 1},
        {"the quickest ages out after the window",
         {{0.0, 100.005, 0.01},
          {1, 101.5, 2}, {2, 102.5, 3}, {3, 103.5, 4}, {4, 104.5, 5},
          {5, 105.5, 6}, {6, 106.5, 7}, {7, 107.5, 8}, {8, 108.65, 8.9}},
         100.2,
         0.9,
         ClockSync::kWindow},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ClockSync c;
        for (const Sample& s : tc.samples) c.AddSample(s.sent_at, s.server_time, s.now);
        EXPECT_NEAR(c.offset(), tc.offset, 1e-9);
        EXPECT_NEAR(c.last_rtt(), tc.last_rtt, 1e-9);
        EXPECT_EQ(c.sample_count(), tc.kept);
    }
}

TEST(NexoClockSync, ServerTimeNeverGoesBackEvenWhenTheEstimateDoes) {
    ClockSync c;
    EXPECT_EQ(c.ServerTime(5.0), 0.0);  // nothing known yet
    ASSERT_TRUE(c.AddSample(10.0, 111.0, 12.0));  // offset 100, slow
    EXPECT_NEAR(c.ServerTime(12.0), 112.0, 1e-9);
    ASSERT_TRUE(c.AddSample(12.0, 111.0, 12.0));  // quicker: the server is 99 s ahead
    EXPECT_NEAR(c.offset(), 99.0, 1e-9);
    EXPECT_NEAR(c.ServerTime(12.5), 112.0, 1e-9);  // holds until the estimate catches up
    EXPECT_NEAR(c.ServerTime(14.0), 113.0, 1e-9);
    // A new connection starts over but keeps the time from going back.
    c.Reset();
    EXPECT_FALSE(c.synced());
    EXPECT_NEAR(c.ServerTime(0.0), 113.0, 1e-9);
}

}  // namespace
}  // namespace nexo
