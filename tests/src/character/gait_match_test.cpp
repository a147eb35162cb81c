// The gait whose clips are nearest the character's speed, and the playback that makes them
// move as fast as the capsule.
#include <gtest/gtest.h>

#include "src/character/gait_match.h"

namespace sortie {
namespace {

using GaitMatch::Gait;

TEST(GaitMatch, PicksTheGaitNearestBySpeedRatio) {
    const GaitMatch::GaitSpeeds speeds{1.4f, 4.0f, 6.5f};
    struct Case {
        float speed;
        bool sprintAllowed;
        Gait expected;
    };
    const Case cases[] = {
        {0, true, Gait::Walk},        // standing still walks off
        {1.1f, true, Gait::Walk},     // a slow walk backward
        {2.3f, true, Gait::Walk},     // below the walk-run middle by ratio (2.37)
        {2.45f, true, Gait::Run},     // above it, though nearer 1.4 by difference
        {4.0f, true, Gait::Run},
        {5.0f, true, Gait::Run},      // below the run-sprint middle (5.10)
        {5.2f, true, Gait::Sprint},
        {8.0f, true, Gait::Sprint},
        {8.0f, false, Gait::Run},     // no sprint clip but forward
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GaitMatch::NearestGait(speeds, c.speed, c.sprintAllowed), c.expected)
            << c.speed << " m/s";
    }
}

TEST(GaitMatch, SkipsGaitsWithoutClips) {
    EXPECT_EQ(GaitMatch::NearestGait({1.4f, 0, 6.5f}, 4.0f, true), Gait::Sprint);
    EXPECT_EQ(GaitMatch::NearestGait({1.4f, 0, 0}, 6.0f, true), Gait::Walk);
    EXPECT_EQ(GaitMatch::NearestGait({}, 3.0f, true), Gait::Walk);
}

TEST(GaitMatch, PlaybackScalesTheClipsToTheCapsuleWithinLimits) {
    EXPECT_FLOAT_EQ(GaitMatch::MatchingPlayback(3.5f, 4.0f), 0.875f);
    EXPECT_FLOAT_EQ(GaitMatch::MatchingPlayback(1.6f, 1.4f), 1.6f / 1.4f);
    EXPECT_FLOAT_EQ(GaitMatch::MatchingPlayback(0.1f, 4.0f), GaitMatch::kMinPlayback);
    EXPECT_FLOAT_EQ(GaitMatch::MatchingPlayback(20, 1.4f), GaitMatch::kMaxPlayback);
    // Clips that do not travel (idle, jump) keep their own pace.
    EXPECT_FLOAT_EQ(GaitMatch::MatchingPlayback(3, 0), 1);
    EXPECT_FLOAT_EQ(GaitMatch::MatchingPlayback(3, 0.01f), 1);
}

TEST(GaitMatch, ClipGroundVelocityIsTheRootsHorizontalTravelPerSecond) {
    AnimationClip clip;
    clip.length = 2;
    BoneTrack root;
    root.bone = "Root";
    root.translation.times = {0, 1, 2};
    root.translation.values = {{0, 0, 0}, {0.5f, 0.1f, 1}, {1, 0, 2}};
    clip.tracks.push_back(root);
    const Vec3 v = GaitMatch::ClipGroundVelocity(clip);
    EXPECT_NEAR(v.x, 0.5f, 1e-6f);
    EXPECT_NEAR(v.y, 0, 1e-6f);
    EXPECT_NEAR(v.z, 1, 1e-6f);
    EXPECT_EQ(GaitMatch::ClipGroundVelocity(clip, "Hips"), Vec3(0)) << "no such track";
    AnimationClip still;
    EXPECT_EQ(GaitMatch::ClipGroundVelocity(still), Vec3(0));
}

}  // namespace
}  // namespace sortie
