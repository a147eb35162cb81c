#pragma once
// Animation curves: keys with Hermite tangents, evaluated piecewise cubic.
#include <vector>

namespace sortie {

struct CurveKey {
    float time = 0;  // seconds (or any unit the owner chooses)
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

// Evaluates between keys with cubic Hermite interpolation; clamps before the first and
// after the last key. A curve with no keys evaluates to 0, one key to its value.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    void AddKey(const CurveKey& key);  // keeps keys sorted by time
    const std::vector<CurveKey>& keys() const { return keys_; }
    std::vector<CurveKey>& keys() { return keys_; }
    bool empty() const { return keys_.empty(); }
    float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

private:
    std::vector<CurveKey> keys_;
};

}  // namespace sortie
