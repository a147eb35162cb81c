#pragma once
// Motion: the camera's motion-blur image effect, on a camera's object. The renderer keeps the
// camera's last image and lays it over each new one (accumulation), so movement smears and a
// bright flash lingers; it has no per-pixel velocities, so the three settings shape how long
// the smear lasts rather than a shutter's streak length.
#include "engine/core/component.h"

namespace sortie {

class Motion final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Motion";
    static constexpr float kMaxHistoryWeight = 0.95f;  // the old image never wholly freezes
    static constexpr int kMaxSampleCount = 64;

    // Degrees, 0..360: the fraction of the frame the shutter stays open; 360 blurs fully.
    float shutterAngle = 360;
    // Frames, 0..64: how many past frames the smear spans (a frame that old weighs a tenth
    // of the newest); 0 switches the effect off.
    int sampleCount = 10;
    // 0..1: how much of the past frames is blended in.
    float frameBlending = 1;

    // The weight, 0..kMaxHistoryWeight, of the camera's previous image in the next one; 0
    // when the settings switch the effect off (out-of-range values are clamped).
    float HistoryWeight() const;

    template <class V>
    void Visit(V& v) {
        v("shutterAngle", shutterAngle);
        v("sampleCount", sampleCount);
        v("frameBlending", frameBlending);
    }
};

}  // namespace sortie
