/*
 * Turns a few whole-body key poses into an evenly sampled clip. For each sample time keyedClip
 * finds the pair of keys around it, eases the fraction between them and blends the two poses bone
 * by bone.
 */
#include "tools/humangen/key_pose_clip.h"

#include <cmath>
#include <stdexcept>

namespace sortie::humangen {
namespace {

// Slerp takes the shorter way round, so two keys more than half a turn apart need another key
// between them.
Pose blend(const Pose& a, const Pose& b, float t) {
    Pose out = a;
    for (int i = 0; i < BoneCount; ++i) {
        out.translation[size_t(i)] = glm::mix(a.translation[size_t(i)], b.translation[size_t(i)], t);
        out.rotation[size_t(i)] = glm::normalize(glm::slerp(a.rotation[size_t(i)], b.rotation[size_t(i)], t));
    }
    return out;
}

// The slope is 0 at both ends, so motion comes to rest at each key. A quarter of the way in time
// gives 0.156 of the way in pose.
float ease(double t) {
    const float x = float(t);
    return x * x * (3 - 2 * x);
}

}  // namespace

Clip keyedClip(std::string name, double duration, bool loop, const std::vector<PoseKey>& keys,
               std::vector<ClipEvent> events) {
    if (keys.empty() || keys.front().time != 0) throw std::invalid_argument(name + ": keys must start at 0");
    std::vector<PoseKey> path = keys;
    // The first pose is repeated as a closing key, so the keys passed in should all lie before
    // `duration`.
    if (loop) path.push_back({duration, keys.front().pose});
    Clip clip;
    clip.name = std::move(name);
    clip.loop = loop;
    clip.duration = duration;
    // Counts intervals, and the loop below adds one more sample for the end. The minimum of 1
    // keeps a start and an end even in a very short clip.
    const int samples = std::max(1, int(std::lround(duration * clip.sampleRate)));
    for (int i = 0; i <= samples; ++i) {
        const double t = duration * i / samples;
        // Picks the last key at or before t. The next key is then strictly later, so `span` cannot
        // be 0, even when two keys share a time.
        size_t k = 0;
        while (k + 1 < path.size() && path[k + 1].time <= t) ++k;
        Pose pose = path[k].pose;
        if (k + 1 < path.size()) {
            const double span = path[k + 1].time - path[k].time;
            pose = blend(path[k].pose, path[k + 1].pose, ease((t - path[k].time) / span));
        }
        clip.times.push_back(t);
        clip.poses.push_back(pose);
    }
    clip.events = std::move(events);
    sortEvents(clip);
    for (auto& curve : clip.footContact) curve = constantCurve(duration, 1);
    return clip;
}

ClipEvent namedEvent(double time, std::string function, std::string argument) {
    ClipEvent e;
    e.time = time;
    e.function = std::move(function);
    e.stringArg = std::move(argument);
    return e;
}

}  // namespace sortie::humangen
