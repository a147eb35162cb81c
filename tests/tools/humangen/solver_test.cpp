// The generator's building blocks: two-bone IK, the foot plan and its contact curve, body
// tracks, and the clip set as authored (before it is written).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "tools/humangen/body_track.h"
#include "tools/humangen/clip_library.h"
#include "tools/humangen/foot_plan.h"
#include "tools/humangen/humanoid_mesh.h"
#include "tools/humangen/two_bone_ik.h"

namespace sortie::humangen {
namespace {

// The joints reach 0.42 + 0.41 = 0.83 from the root, so `reachable` states whether the target lies
// within that distance and picks which half of the assertions runs.
struct IkCase {
    glm::vec3 target;
    bool reachable;
};

class TwoBoneIk : public ::testing::TestWithParam<IkCase> {};

TEST_P(TwoBoneIk, KeepsSegmentLengthsAndMeetsOrPointsAtTheTarget) {
    const glm::vec3 root(0, 1, 0);
    const float upper = 0.42f, lower = 0.41f;
    const glm::vec3 target = GetParam().target;
    const TwoBoneSolution s = solveTwoBone(root, target, upper, lower, {0, 0, 1});
    // Segment lengths must hold for both kinds of target: a limb that stretched to meet a far
    // target would pass the aim check below yet distort the body.
    EXPECT_NEAR(glm::length(s.middle - root), upper, 1e-5f);
    EXPECT_NEAR(glm::length(s.end - s.middle), lower, 1e-4f);
    if (GetParam().reachable) {
        EXPECT_LT(glm::length(s.end - target), 1e-4f);
        EXPECT_EQ(s.shortfall, 0.f);
        // The middle joint bends toward the hint (+Z) off the root-target line.
        const glm::vec3 axis = glm::normalize(target - root);
        // Removing the part along the root-target line leaves the bend alone. For a target behind
        // the root, such as z = -0.2, the middle joint's raw z offset mixes that backward lean
        // with the bend, so its sign would prove nothing.
        const glm::vec3 off = s.middle - root - axis * glm::dot(s.middle - root, axis);
        EXPECT_GT(off.z, 0.f);
    } else {
        // Stretched straight toward the target.
        EXPECT_GT(glm::dot(glm::normalize(s.end - root), glm::normalize(target - root)), 0.99999f);
        // The shortfall is the distance left uncovered: the target at y = -0.2 is 1.2 from the
        // root, so 1.2 - 0.83 = 0.37 remains.
        EXPECT_NEAR(s.shortfall, glm::length(target - root) - (upper + lower), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, TwoBoneIk,
                         ::testing::Values(IkCase{{0, 0.3f, 0.1f}, true},
                                           IkCase{{0.2f, 0.5f, -0.2f}, true},
                                           IkCase{{0, 0.25f, 0.2f}, true},
                                           IkCase{{0, -0.2f, 0}, false},
                                           IkCase{{0.9f, 0.6f, 0.4f}, false}));

// One foot's plan shared by the tests below: planted from 0 to 0.6, swinging from 0.6 to 1.0, then
// planted until 1.6, 1.4 further along Z.
FootPlan twoSteps() {
    Foothold a, b;
    a.down = 0;
    a.up = 0.6;
    a.ground = {0.1f, 0, 0};
    a.roll = 1;
    b.down = 1.0;
    b.up = 1.6;
    b.ground = {0.1f, 0, 1.4f};
    b.roll = 1;
    return FootPlan(StepStyle{}, {a, b});
}

TEST(FootPlan, AnkleHoldsStillWhileTheContactCurveIsOne) {
    const FootPlan plan = twoSteps();
    const std::vector<CurveKey> curve = plan.contactCurve(0, 1.6);
    for (size_t i = 0; i + 1 < curve.size(); ++i) {
        // Only a span whose two end keys are both 1 is a full hold; ramps and swings are skipped.
        // Each hold is measured from its own start, since the two footholds lie apart.
        if (curve[i].value < 1 || curve[i + 1].value < 1) continue;
        const glm::vec3 start = plan.at(curve[i].time).ankle;
        for (double t = curve[i].time; t <= curve[i + 1].time; t += 0.005) {
            EXPECT_LT(glm::length(plan.at(t).ankle - start), 1e-5f) << t;
        }
    }
}

TEST(FootPlan, SwingClearsTheGroundAndLandsOnTheNextFoothold) {
    const FootPlan plan = twoSteps();
    for (double t = 0.6; t <= 1.0; t += 0.01)
        EXPECT_GE(plan.at(t).ankle.y, body::kAnkleHeight - 1e-4f);
    // 0.8 is the middle of the swing, where the foot must be visibly lifted; the loop above would
    // also accept an ankle that slid along at standing height.
    EXPECT_GT(plan.at(0.8).ankle.y, body::kAnkleHeight + 0.03f);
    EXPECT_NEAR(plan.at(1.3).ankle.z, 1.4f, 1e-4f);
    // Landings are reported at the exact `down` times, and one that falls on the start of the
    // queried range counts.
    EXPECT_EQ(plan.footfalls(0, 1.6), (std::vector<double>{0, 1.0}));
}

// A curve cut inside a ramp keys the ramp's value and slope there, so it keeps its shape.
TEST(FootPlan, ContactCurveCutInsideARampKeepsItsShape) {
    const FootPlan plan = twoSteps();
    const std::vector<CurveKey> whole = plan.contactCurve(0, 1.6);
    // 0.55 falls shortly before the first lift at 0.6, while contact is already fading. The two
    // checks at the end confirm that the cut really starts between 0 and 1.
    const std::vector<CurveKey> cut = plan.contactCurve(0.55, 1.6);
    // Evaluates the keys as a cubic Hermite curve. Tangents are slopes per second, so each is
    // scaled by the segment's length d. Halfway along (s = 0.5) the result is half of each value
    // plus d/8 times the difference of the outgoing and incoming slopes.
    auto eval = [](const std::vector<CurveKey>& keys, double t) {
        // Starting at 1 keeps `keys[i - 1]` valid, so at least two keys are needed; the search
        // stops at the last segment.
        size_t i = 1;
        while (i + 1 < keys.size() && keys[i].time < t) ++i;
        const CurveKey& a = keys[i - 1];
        const CurveKey& b = keys[i];
        const double d = b.time - a.time, s = (t - a.time) / d;
        return (2 * s * s * s - 3 * s * s + 1) * a.value +
               (s * s * s - 2 * s * s + s) * d * a.outTangent +
               (-2 * s * s * s + 3 * s * s) * b.value + (s * s * s - s * s) * d * b.inTangent;
    };
    for (double t = 0.55; t <= 1.6; t += 0.01) EXPECT_NEAR(eval(cut, t), eval(whole, t), 1e-4) << t;
    EXPECT_GT(cut.front().value, 0.f);
    EXPECT_LT(cut.front().value, 1.f);
}

TEST(BodyTrack, PassesThroughItsKeysAndLoopsSmoothly) {
    BodyParams a, b;
    a.hips.y = 0.9f;
    b.hips.y = 1.0f;
    b.trunkPitch = 10;
    const BodyTrack open({{0, a}, {0.5, b}, {1.0, a}}, false, 1.0);
    EXPECT_FLOAT_EQ(open.at(0.5).hips.y, 1.0f);
    EXPECT_FLOAT_EQ(open.at(0.5).trunkPitch, 10);
    // An open track holds its last key after the end instead of wrapping or extrapolating.
    EXPECT_FLOAT_EQ(open.at(2.0).hips.y, 0.9f);
    // No closing key is given: the loop itself must lead from b at 0.5 back to a at 1.0. The next
    // check samples both sides of that seam.
    const BodyTrack loop({{0, a}, {0.5, b}}, true, 1.0);
    EXPECT_NEAR(loop.at(0.999).hips.y, loop.at(0.001).hips.y, 1e-3f);
    EXPECT_NEAR(loop.at(0.25).hips.y, 0.95f, 1e-4f);
}

TEST(ClipLibrary, NamesAreUniqueAndEveryClipIsWithinReach) {
    std::set<std::string> names;
    for (const Clip& clip : buildAllClips()) {
        EXPECT_TRUE(names.insert(clip.name).second) << clip.name;
        EXPECT_LT(clip.worstFootShortfall, 1e-3f) << clip.name;
        EXPECT_EQ(clip.times.size(), clip.poses.size()) << clip.name;
        EXPECT_DOUBLE_EQ(clip.times.back(), clip.duration) << clip.name;
    }
}

TEST(HumanoidMesh, MirroredSidesHaveTheSameVertexCount) {
    const BodyMesh mesh = buildHumanoidMesh();
    size_t left = 0, right = 0;
    for (const glm::vec3& p : mesh.positions) {
        // Vertices within 1e-4 of the middle plane count for neither side, so rounding on the
        // centre line cannot upset the balance.
        if (p.x < -1e-4f) ++left;
        if (p.x > 1e-4f) ++right;
    }
    EXPECT_EQ(left, right);
    EXPECT_EQ(mesh.positions.size(), mesh.normals.size());
    EXPECT_EQ(mesh.positions.size(), mesh.weights.size());
}

}  // namespace
}  // namespace sortie::humangen
