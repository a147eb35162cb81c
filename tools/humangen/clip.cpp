/*
 * Turns a function of time into a clip's solved poses, and supplies small helpers for its events
 * and contact curves. The caller sets duration, sample rate and loop flag before sampling, which
 * replaces any earlier samples.
 */
#include "tools/humangen/clip.h"

#include <algorithm>
#include <cmath>

#include "tools/humangen/pose_solver.h"

namespace sortie::humangen {

void samplePoses(Clip& clip, const BodyAt& body) {
    // At 30 Hz, 1.01 s rounds from 30.3 to 30 intervals, hence 31 samples; even a very short clip
    // gets two.
    const int intervals =
        std::max(1, static_cast<int>(std::lround(clip.duration * clip.sampleRate)));
    clip.times.clear();
    clip.poses.clear();
    clip.worstFootShortfall = 0;
    for (int i = 0; i <= intervals; ++i) {
        const double t = i == intervals ? clip.duration : clip.duration * i / intervals;
        SolveReport report;
        clip.times.push_back(t);
        clip.poses.push_back(solvePose(body(t), &report));
        for (float shortfall : report.footShortfall) {
            clip.worstFootShortfall = std::max(clip.worstFootShortfall, shortfall);
        }
    }
    if (clip.loop) {
        const Pose& first = clip.poses.front();
        Pose& last = clip.poses.back();
        const glm::quat rootRotation = last.rotation[Root];  // Root keeps its own motion
        last.rotation = first.rotation;
        last.rotation[Root] = rootRotation;
        last.translation[Hips] = first.translation[Hips];
    }
}

ClipEvent stepEvent(double time, float volume) {
    return ClipEvent{time, "PlayStepSound", volume, 0, ""};
}

void sortEvents(Clip& clip) {
    // Stable, so events sharing a time keep the order in which they were added.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

std::vector<CurveKey> constantCurve(double duration, float value) {
    return {{0, value, 0, 0}, {duration, value, 0, 0}};
}

}  // namespace sortie::humangen
