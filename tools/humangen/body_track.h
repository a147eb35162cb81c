#pragma once
// Key poses of the body (BodyParams) at times, joined by smooth curves: the authoring tool
// for clips that are not strides (idles, jumps, landings, turns).
#include <vector>

#include "tools/humangen/body_params.h"

namespace sortie::humangen {

// out += weight * in, field by field (every field of BodyParams is linear: positions,
// angles in degrees well inside +-180, blend factors).
void addScaled(BodyParams& out, const BodyParams& in, float weight);
BodyParams mix(const BodyParams& a, const BodyParams& b, float t);

struct BodyKey {
    double time = 0;  // seconds
    BodyParams body;
};

class BodyTrack {
public:
    // Keys sorted by time. A looping track wraps from `duration` to 0 (its first key must be
    // at 0; the value at `duration` is the first key's); an open track holds still at its
    // first and last keys (zero velocity there).
    BodyTrack(std::vector<BodyKey> keys, bool loop, double duration);
    // Catmull-Rom through the keys (non-uniform in time).
    BodyParams at(double time) const;

private:
    std::vector<BodyKey> keys_;
    bool loop_;
    double duration_;
};

}  // namespace sortie::humangen
