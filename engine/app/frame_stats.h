#pragma once
// Frame statistics of a run: how long frames took (wall time of the frame's work, not game
// time) and how many objects were alive, written as JSON for --stats.
#include <string>
#include <vector>

namespace sortie {

class FrameStats {
public:
    void Add(double frameSeconds) { frames_.push_back(frameSeconds); }
    size_t frames() const { return frames_.size(); }
    // Nearest-rank percentile in milliseconds, p in 0..100; 0 with no frames.
    double PercentileMs(double p) const;
    double MeanMs() const;
    // {"frames": n, "frameTimeMs": {"mean", "p50", "p90", "p99", "max"}, "objectsAlive": n, ...}
    std::string ToJson(size_t objectsAlive, const std::string& scene) const;
    bool WriteJson(const std::string& file, size_t objectsAlive, const std::string& scene) const;

private:
    std::vector<double> frames_;  // seconds
};

}  // namespace sortie
