/*
 * Collects frame times in seconds and reports them in milliseconds. Percentiles and mean are
 * computed on demand from the full list, so each report covers the whole run. WriteJson replaces
 * the target file with what ToJson builds.
 */
#include "engine/app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>

#include "engine/core/serde.h"

namespace sortie {

double FrameStats::PercentileMs(double p) const {
    if (frames_.empty()) return 0;
    // Sorts a copy, so the recorded order stays and the method can be const.
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    size_t rank = static_cast<size_t>(std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * sorted.size()));
    // Ranks count from 1: with 4 frames, p50 gives rank 2 and index 1, while p0 gives rank 0,
    // raised to 1.
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1] * 1000.0;
}

double FrameStats::MeanMs() const {
    if (frames_.empty()) return 0;
    return std::accumulate(frames_.begin(), frames_.end(), 0.0) / frames_.size() * 1000.0;
}

std::string FrameStats::ToJson(size_t objectsAlive, const std::string& scene) const {
    Json j = {{"frames", frames_.size()},
              {"frameTimeMs",
               {{"mean", MeanMs()},
                {"p50", PercentileMs(50)},
                {"p90", PercentileMs(90)},
                {"p99", PercentileMs(99)},
                {"max", PercentileMs(100)}}},
              {"objectsAlive", objectsAlive},
              {"scene", scene}};
    return j.dump(2);
}

bool FrameStats::WriteJson(const std::string& file, size_t objectsAlive,
                           const std::string& scene) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << ToJson(objectsAlive, scene) << "\n";
    return static_cast<bool>(out);
}

}  // namespace sortie
