#pragma once
// A generated animation clip: sampled poses plus the data the animation module reads from the
// clip's extras (loop flag, step events, foot contact curves).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tools/humangen/body_params.h"
#include "tools/humangen/pose.h"

namespace sortie::humangen {

inline constexpr double kSampleRate = 30;  // Hz: clips are keyed at (about) this rate by default

// A Hermite key of a float curve; tangents are slopes (value per second).
struct CurveKey {
    double time = 0;  // seconds
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// An animation event: the animator calls the handler `function` on the character's
// components at `time` with one of the arguments.
struct ClipEvent {
    double time = 0;  // seconds
    std::string function;
    float floatArg = 0;
    int intArg = 0;
    std::string stringArg;
};
// A footfall: PlayStepSound(volume), volume 0..1.
ClipEvent stepEvent(double time, float volume);

struct Clip {
    std::string name;
    bool loop = false;
    float speed = 0;                  // m/s of Root's travel that the stride is authored for
    double duration = 0;              // seconds
    double sampleRate = kSampleRate;  // Hz; fast gaits key more often so planted feet hold
    std::vector<double> times;        // sample times, 0..duration, increasing
    std::vector<Pose> poses;          // one per sample time
    std::vector<ClipEvent> events;    // sorted by time
    std::array<std::vector<CurveKey>, 2> footContact;  // by sideIndex(): "LeftFoot", "RightFoot"
    float worstFootShortfall = 0;  // metres an ankle target was out of reach (diagnostic)
};

using BodyAt = std::function<BodyParams(double time)>;

// Samples `body` at the clip's sample rate (rounded so that the last sample falls on the duration)
// and solves each pose. A looping clip gets its last pose's joint rotations and Hips translation
// copied from the first, so the loop closes exactly; Root keeps its travel.
void samplePoses(Clip& clip, const BodyAt& body);

// Sorts the events by time.
void sortEvents(Clip& clip);

// Keys of a constant curve over the clip.
std::vector<CurveKey> constantCurve(double duration, float value);

}  // namespace sortie::humangen
