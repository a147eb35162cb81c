#pragma once
// AnimationClip: keyed translation, rotation and scale tracks for named bones, plus the
// clip's loop flag, events (a handler called by name) and float curves (written to animator
// parameters of the same name). Plain data; shared between animators as an immutable asset.
#include <string>
#include <vector>

#include "engine/math/curve.h"
#include "engine/math/mathx.h"

namespace sortie {

enum class Interpolation { Step, Linear, CubicSpline };

// Keys of one property. For CubicSpline each key stores three values in `values`:
// in-tangent, value, out-tangent (tangents are per second, as in glTF).
template <class T>
struct KeyTrack {
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  // seconds, increasing
    std::vector<T> values;     // one per key (three per key for CubicSpline)

    bool empty() const { return times.empty(); }
};

// Samples a track at `time` (clamped to the track's first and last key).
Vec3 SampleTrack(const KeyTrack<Vec3>& track, float time);
Quat SampleTrack(const KeyTrack<Quat>& track, float time);  // normalised

// The tracks of one bone, which is found by node name when the clip is bound to a skeleton.
struct BoneTrack {
    std::string bone;
    KeyTrack<Vec3> translation;  // metres, parent space; empty when not animated
    KeyTrack<Quat> rotation;
    KeyTrack<Vec3> scale;
};

// Calls `function` on the components of the animator's object when playback passes `time`:
// once per crossing, once per loop of a looping clip (also when a long frame spans several),
// and for a clip that does not loop, once as playback arrives at an event on its end.
struct ClipEvent {
    float time = 0;  // seconds into the clip
    std::string function;
    float floatValue = 0;
    int intValue = 0;
    std::string stringValue;
};

struct ClipCurve {
    std::string name;      // an animator float parameter of this name receives the value
    AnimationCurve curve;  // time in seconds into the clip
};

class AnimationClip {
public:
    static constexpr const char* kAssetType = "AnimationClip";

    std::string assetPath;  // "models/humanoid.gltf#Walk" when loaded from a model
    std::string name;
    float length = 0;  // seconds, >= 0
    bool loop = false;
    std::vector<BoneTrack> tracks;  // at most one per bone
    std::vector<ClipEvent> events;  // sorted by time
    std::vector<ClipCurve> curves;

    const BoneTrack* FindTrack(std::string_view bone) const;
    // Sorts events by time and sets `length` to the last key or event when it is shorter.
    void Finish();
};

}  // namespace sortie
