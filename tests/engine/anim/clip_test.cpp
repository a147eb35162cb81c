// Track sampling at keys and between them, for each interpolation.
#include <gtest/gtest.h>

#include "engine/anim/clip.h"

namespace sortie {
namespace {

// Checks SampleTrack on hand-built position and rotation tracks, then that Finish orders a clip's
// events and sets its length. Track builds the position tracks, and a table of times samples them
// on keys, between keys and outside them.
KeyTrack<Vec3> Track(Interpolation mode, std::vector<float> times, std::vector<Vec3> values) {
    KeyTrack<Vec3> t;
    t.interpolation = mode;
    t.times = std::move(times);
    t.values = std::move(values);
    return t;
}

TEST(ClipSampling, LinearStepAndCubicAtKeysAndBetween) {
    const auto linear =
        Track(Interpolation::Linear, {0, 1, 3}, {Vec3(0), Vec3(2, 0, 0), Vec3(2, 4, 0)});
    const auto step =
        Track(Interpolation::Step, {0, 1, 3}, {Vec3(0), Vec3(2, 0, 0), Vec3(2, 4, 0)});
    // Cubic: (in, value, out) per key; slope 3 leaving key 0, slope 0 arriving at key 1.
    const auto cubic = Track(Interpolation::CubicSpline, {0, 1},
                             {Vec3(0), Vec3(0), Vec3(3, 0, 0), Vec3(0), Vec3(1, 0, 0), Vec3(0)});
    struct Case {
        const KeyTrack<Vec3>* track;
        float time;
        Vec3 expected;
    };
    // Before the first key and after the last the end value holds: time 9 gives the value at 3.
    // Time 2 is half way between the keys at 1 and 3, so y is 2. A step track changes exactly on
    // the key.
    const Case cases[] = {
        {&linear, -1, Vec3(0)},
        {&linear, 0, Vec3(0)},
        {&linear, 0.5f, Vec3(1, 0, 0)},
        {&linear, 1, Vec3(2, 0, 0)},
        {&linear, 2, Vec3(2, 2, 0)},
        {&linear, 3, Vec3(2, 4, 0)},
        {&linear, 9, Vec3(2, 4, 0)},
        {&step, 0.99f, Vec3(0)},
        {&step, 1, Vec3(2, 0, 0)},
        {&step, 2.5f, Vec3(2, 0, 0)},
        {&step, 3, Vec3(2, 4, 0)},
        {&cubic, 0, Vec3(0)},
        {&cubic, 1, Vec3(1, 0, 0)},
        // Hermite at s = 0.5: 0.5*v1 + 0.125*m0 - 0.125*m1 = 0.5 + 0.375.
        {&cubic, 0.5f, Vec3(0.875f, 0, 0)},
    };
    for (const Case& c : cases) {
        const Vec3 v = SampleTrack(*c.track, c.time);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << "time " << c.time;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << "time " << c.time;
    }
}

TEST(ClipSampling, RotationsSlerpTheShortWay) {
    KeyTrack<Quat> t;
    t.times = {0, 1};
    // The second key is the same 90 degree turn with the opposite sign.
    t.values = {QuatIdentity(), -mathx::AngleAxis(90, vec3::up)};
    // A negated quaternion is the same rotation, but blending towards it without a sign flip would
    // turn the long way round. The middle must still be 45 degrees.
    const Quat mid = SampleTrack(t, 0.5f);
    EXPECT_NEAR(mathx::AngleBetween(mid, mathx::AngleAxis(45, vec3::up)), 0, 0.01f);
    t.interpolation = Interpolation::Step;
    EXPECT_NEAR(mathx::AngleBetween(SampleTrack(t, 0.9f), QuatIdentity()), 0, 0.01f);
}

TEST(ClipSampling, FinishSortsEventsAndCoversKeys) {
    AnimationClip clip;
    clip.tracks.push_back(BoneTrack{"Hips", {}, {}, {}});
    clip.tracks[0].rotation.times = {0, 1.5f};
    clip.tracks[0].rotation.values = {QuatIdentity(), QuatIdentity()};
    // The events are out of order and no length is set. Finish must put "A" at 0.2 first and take
    // 1.5 from the last rotation key.
    clip.events = {{1.0f, "B"}, {0.2f, "A"}};
    clip.Finish();
    EXPECT_FLOAT_EQ(clip.length, 1.5f);
    EXPECT_EQ(clip.events.front().function, "A");
}

}  // namespace
}  // namespace sortie
