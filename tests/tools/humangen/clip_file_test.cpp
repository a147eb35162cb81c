// The clips in the written humanoid: names, channels, extras, and what the motion must keep
// (bone lengths, planted feet, root speed, events at footfalls).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "loaded_gltf.h"
#include "weapon_clip_names.h"

namespace sortie::humangen::test {
namespace {

// Fine enough that a foot contact or a brief slide lasting several frames is seen. A one-second
// clip gives about 240 poses, and many tests evaluate the whole skeleton at each, so a smaller
// step costs run time directly.
constexpr double kSampleStep = 1.0 / 240;  // seconds between test samples

// What one clip in the file must satisfy. It is the parameter of the Clip tests, so each entry
// below yields one run of every such test.
struct ClipExpectation {
    std::string name;
    bool loop;
    // Both are 0 for a clip played in place. StepEventsAtFootfalls also uses `maxSpeed > 0` to
    // tell the gaits from the other clips.
    float minSpeed, maxSpeed;  // m/s stated in extras
    glm::vec3 direction;       // of Root's travel (zero: in place)
};

// The single list of body clips. The parameterised tests, the loop subset and the check of the
// file's full name list are all built from it, so a new clip is added here.
std::vector<ClipExpectation> expectedClips() {
    // The cosine of 45 degrees, which gives the diagonals unit length. The travel test compares a
    // normalized direction with these by dot product, and that is only a cosine when both are unit
    // vectors.
    constexpr float d = 0.70710678f;
    const std::vector<std::pair<std::string, glm::vec3>> eight = {
        {"F", {0, 0, 1}},  {"FL", {-d, 0, d}}, {"L", {-1, 0, 0}}, {"BL", {-d, 0, -d}},
        {"B", {0, 0, -1}}, {"BR", {d, 0, -d}}, {"R", {1, 0, 0}},  {"FR", {d, 0, d}}};
    std::vector<ClipExpectation> clips = {{"Idle", true, 0, 0, {}}};
    for (const auto& [suffix, dir] : eight)
        clips.push_back({"Walk_" + suffix, true, 1.3f, 1.7f, dir});
    for (const auto& [suffix, dir] : eight)
        clips.push_back({"Run_" + suffix, true, 3.5f, 4.5f, dir});
    clips.push_back({"Sprint", true, 5.8f, 7.0f, {0, 0, 1}});
    clips.push_back({"Crouch_Idle", true, 0, 0, {}});
    for (const auto& [suffix, dir] : eight) {
        // One-letter suffixes are the four straight directions F, L, B and R, so crouching has no
        // diagonal walks.
        if (suffix.size() == 1) clips.push_back({"Crouch_Walk_" + suffix, true, 0.8f, 1.2f, dir});
    }
    clips.push_back({"Jump_Start", false, 0, 0, {}});
    clips.push_back({"Jump_Rise", false, 0, 0, {}});
    clips.push_back({"Falling Loop", true, 0, 0, {}});
    clips.push_back({"Land", false, 0, 0, {}});
    clips.push_back({"Turn_L90", false, 0, 0, {}});
    clips.push_back({"Turn_R90", false, 0, 0, {}});
    return clips;
}

// GoogleTest finds this by argument-dependent lookup and prints the clip's name in its output
// instead of the raw bytes of the struct.
void PrintTo(const ClipExpectation& expected, std::ostream* out) {
    *out << expected.name;
}

class Clip : public ::testing::TestWithParam<ClipExpectation> {
protected:
    void SetUp() override {
        anim_ = humanoid().animation(GetParam().name);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // `anim_` without checking it.
        ASSERT_NE(anim_, nullptr) << "missing clip " << GetParam().name;
        extras_ = humanoid().extras(*anim_);
        duration_ = humanoid().duration(*anim_);
    }
    int node(const char* name) const { return humanoid().node(name); }
    // How firmly the foot is on the ground at time t: 0 is off and 1 is planted. The method is
    // const, so the lookup cannot add a missing key and the foot's curve must be present in the
    // extras.
    float contact(const char* foot, double t) const {
        return evaluateCurve(extras_["curves"][foot], t);
    }
    std::vector<double> sampleTimes() const {
        std::vector<double> times;
        for (double t = 0; t < duration_; t += kSampleStep) times.push_back(t);
        // The loop stops short of the end, and the exact end is added here, so the closing pose is
        // tested whatever the length. A clip of 0.01 s is sampled at 0, 0.0042, 0.0083 and 0.01.
        times.push_back(duration_);
        return times;
    }

    const tinygltf::Animation* anim_ = nullptr;
    nlohmann::json extras_;
    double duration_ = 0;
};

TEST_P(Clip, ExtrasFollowTheAgreedFormat) {
    const ClipExpectation& expected = GetParam();
    EXPECT_EQ(extras_["loop"], expected.loop);
    ASSERT_TRUE(extras_["speed"].is_number());
    EXPECT_GE(extras_["speed"].get<float>(), expected.minSpeed);
    EXPECT_LE(extras_["speed"].get<float>(), expected.maxSpeed);
    ASSERT_TRUE(extras_["events"].is_array());
    for (const auto& e : extras_["events"]) {
        EXPECT_EQ(e["function"], "PlayStepSound");
        EXPECT_GT(e["float"].get<float>(), 0.f);
        EXPECT_LE(e["float"].get<float>(), 1.f);
        EXPECT_EQ(e["int"], 0);
        EXPECT_EQ(e["string"], "");
        EXPECT_GE(e["time"].get<double>(), 0);
        EXPECT_LE(e["time"].get<double>(), duration_);
    }
    for (const char* foot : {"LeftFoot", "RightFoot"}) {
        const auto& keys = extras_["curves"][foot];
        ASSERT_TRUE(keys.is_array()) << foot;
        ASSERT_GE(keys.size(), 2u) << foot;
        // The first number of a key is its time. Keys must span the whole clip and rise strictly,
        // so no two share a time.
        EXPECT_NEAR(keys.front()[0].get<double>(), 0, 1e-6);
        EXPECT_NEAR(keys.back()[0].get<double>(), duration_, 1e-5);
        for (size_t i = 0; i < keys.size(); ++i) {
            ASSERT_EQ(keys[i].size(), 4u);
            if (i > 0) {
                EXPECT_GT(keys[i][0].get<double>(), keys[i - 1][0].get<double>());
            }
        }
        // Checks the evaluated curve between the keys too, where it could overshoot even though
        // each key lies within 0 to 1.
        for (double t : sampleTimes()) {
            const float v = contact(foot, t);
            ASSERT_GE(v, -1e-4f) << foot << " at " << t;
            ASSERT_LE(v, 1 + 1e-4f) << foot << " at " << t;
        }
    }
}

TEST_P(Clip, ChannelsTargetBonesAndOnlyRootAndHipsTranslate) {
    const auto& m = humanoid().model();
    const auto& joints = m.skins[0].joints;
    for (const auto& channel : anim_->channels) {
        // Must come before the name lookup, because a channel without a target node holds -1,
        // which would become a huge index.
        ASSERT_NE(std::find(joints.begin(), joints.end(), channel.target_node), joints.end());
        const std::string& name = m.nodes[size_t(channel.target_node)].name;
        if (channel.target_path == "translation") {
            EXPECT_TRUE(name == "Root" || name == "Hips") << name;
        } else {
            // Whatever is not a translation has to be a rotation, so scale and morph weight
            // channels fail here.
            EXPECT_EQ(channel.target_path, "rotation") << name;
        }
        const auto& sampler = anim_->samplers[size_t(channel.sampler)];
        EXPECT_EQ(sampler.interpolation, "LINEAR");
        const std::vector<float> times = humanoid().floats(sampler.input);
        EXPECT_NEAR(times.front(), 0, 1e-6);
        for (size_t i = 1; i < times.size(); ++i) ASSERT_GT(times[i], times[i - 1]);
    }
}

// Every bone keeps its length through the clip (the IK solves rotations only).
TEST_P(Clip, BoneLengthsStayConstant) {
    const auto& m = humanoid().model();
    const int hips = node("Hips");
    const std::vector<glm::mat4> rest = humanoid().world(nullptr, 0);
    for (double t : sampleTimes()) {
        const std::vector<glm::mat4> pose = humanoid().world(anim_, t);
        for (int j : m.skins[0].joints) {
            const int parent = humanoid().parent(j);
            // Root and Hips carry translation, so their distance to the parent may change. The
            // skip also comes before `parent` is used as an index.
            if (j == hips || j == node("Root")) continue;
            // Column 3 of a world matrix is the joint's position, so this is the distance from
            // parent to joint in the pose without a clip.
            const float bind = glm::length(glm::vec3(rest[size_t(j)][3] - rest[size_t(parent)][3]));
            const float now = glm::length(glm::vec3(pose[size_t(j)][3] - pose[size_t(parent)][3]));
            ASSERT_NEAR(now, bind, 1e-4f) << m.nodes[size_t(j)].name << " at " << t;
        }
    }
}

// While a foot's curve is 1 it is planted: it stays put in the clip's space (Root travels
// at the clip's speed, so this is also its world position under root motion) and its sole
// is on the ground.
TEST_P(Clip, PlantedFeetDoNotSlide) {
    for (const auto& [foot, curve] :
         {std::pair{"LeftFoot", "LeftFoot"}, {"RightFoot", "RightFoot"}}) {
        const int ankle = node(foot);
        bool planted = false;
        glm::vec3 anchor(0);
        float worst = 0;
        for (double t : sampleTimes()) {
            if (contact(curve, t) < 0.999f) {
                // Lifting the foot ends the contact, so the next one takes a new anchor; a foot
                // may come down somewhere else.
                planted = false;
                continue;
            }
            const glm::vec3 p = humanoid().worldPosition(anim_, t, ankle);
            // Drift is measured from where the contact began, not from the previous sample. Ten
            // samples that each creep 3 mm add up to 30 mm and fail the 2 cm limit, though no
            // single step looks wrong.
            if (!planted) anchor = p;
            planted = true;
            worst = std::max(worst, glm::length(p - anchor));
            EXPECT_NEAR(p.y, 0.075f, 0.01f) << foot << " at " << t;
        }
        EXPECT_LT(worst, 0.02f) << foot;
    }
}

TEST_P(Clip, RootTravelsAtTheStatedSpeedInTheNamedDirection) {
    const ClipExpectation& expected = GetParam();
    const int root = node("Root");
    const glm::vec3 start = humanoid().worldPosition(anim_, 0, root);
    const glm::vec3 end = humanoid().worldPosition(anim_, duration_, root);
    const float speed = extras_["speed"].get<float>();
    // The allowance is one percent of the speed, 0.015 m/s at 1.5 m/s. The small constant keeps it
    // above zero for clips that stay in place.
    EXPECT_NEAR(glm::length(end - start) / duration_, speed, 0.01f * speed + 1e-4f);
    // A clip in place has no travel, and normalizing a zero vector would give NaN.
    if (speed > 0) {
        EXPECT_GT(glm::dot(glm::normalize(end - start), expected.direction), 0.999f);
    }
    // Root stays on the ground plane in all clips, the jumps included, so any rise of the body has
    // to be in the bones below it.
    for (double t : sampleTimes()) {
        ASSERT_NEAR(humanoid().worldPosition(anim_, t, root).y, 0, 1e-6) << t;
    }
}

// A footfall is where a foot's curve leaves 0; each has one step event, and each event has
// a footfall (or the clip starts with the feet landing).
TEST_P(Clip, StepEventsAtFootfalls) {
    std::vector<double> footfalls;
    const std::vector<double> times = sampleTimes();
    for (const char* foot : {"LeftFoot", "RightFoot"}) {
        for (size_t i = 1; i < times.size(); ++i) {
            // Only a crossing from below to above the threshold counts. A foot already down at
            // time 0 never crosses, which is why landing is treated separately below.
            if (contact(foot, times[i - 1]) < 1e-3f && contact(foot, times[i]) >= 1e-3f) {
                // Records the last sample at which the foot was still up, at most one step (about
                // 0.004 s) before the crossing. The 0.01 s window used for matching covers that.
                footfalls.push_back(times[i - 1]);
            }
        }
    }
    std::vector<double> events;
    for (const auto& e : extras_["events"]) events.push_back(e["time"].get<double>());
    for (double f : footfalls) {
        const bool heard = std::any_of(events.begin(), events.end(),
                                       [&](double e) { return std::abs(e - f) < 0.01; });
        EXPECT_TRUE(heard) << "silent footfall at " << f;
    }
    for (double e : events) {
        // Accepts an event in the first 0.05 s when the left foot starts planted, since such a
        // contact leaves no crossing to match.
        const bool landing = e < 0.05 && contact("LeftFoot", 0) > 0.999f;
        const bool footfall = std::any_of(footfalls.begin(), footfalls.end(),
                                          [&](double f) { return std::abs(e - f) < 0.01; });
        EXPECT_TRUE(footfall || landing) << "step event at " << e << " without a footfall";
    }
    if (GetParam().maxSpeed > 0) {
        EXPECT_EQ(events.size(), 2u);  // one step per foot a stride
    }
}

// A separate suite name so that its test can be instantiated with the looping clips alone. The
// tests written for Clip are not repeated under it.
class LoopingClip : public Clip {};

TEST_P(LoopingClip, ClosesWithoutAJump) {
    const std::vector<glm::mat4> first = humanoid().world(anim_, 0);
    const std::vector<glm::mat4> last = humanoid().world(anim_, duration_);
    const int root = node("Root");
    // A travelling loop ends with the whole body moved along by Root's displacement. Adding that
    // to the first pose leaves only real differences, which would show as a jump when the clip
    // repeats.
    const glm::vec3 travel = glm::vec3(last[size_t(root)][3] - first[size_t(root)][3]);
    for (int j : humanoid().model().skins[0].joints) {
        const glm::vec3 a = glm::vec3(first[size_t(j)][3]) + travel;
        const glm::vec3 b = glm::vec3(last[size_t(j)][3]);
        EXPECT_LT(glm::length(a - b), 1e-4f) << humanoid().model().nodes[size_t(j)].name;
    }
    for (const char* foot : {"LeftFoot", "RightFoot"}) {
        EXPECT_NEAR(contact(foot, 0), contact(foot, duration_), 1e-4f) << foot;
    }
}

// The legs never pass through each other (the risk is in the sideways clips).
TEST_P(Clip, LegsKeepClearOfEachOther) {
    // Approximates the gap between two segments by comparing 11 points on one with 11 on the
    // other. Sampling can only overestimate the true distance, never understate it.
    auto segmentDistance = [](glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1) {
        float best = 1e9f;
        for (int i = 0; i <= 10; ++i) {
            for (int k = 0; k <= 10; ++k) {
                best = std::min(
                    best, glm::length(glm::mix(p0, p1, i / 10.f) - glm::mix(q0, q1, k / 10.f)));
            }
        }
        return best;
    };
    float closest = 1e9f;
    double when = 0;
    glm::vec3 left(0), right(0);
    const std::vector<double> times = sampleTimes();
    // Takes every fourth sample, about 60 poses a second, to limit the cost. The exact end of the
    // clip may therefore be passed over.
    for (size_t i = 0; i < times.size(); i += 4) {
        const std::vector<glm::mat4> w = humanoid().world(anim_, times[i]);
        auto at = [&](const char* n) { return glm::vec3(w[size_t(node(n))][3]); };
        const float d = segmentDistance(at("LeftLowerLeg"), at("LeftFoot"), at("RightLowerLeg"),
                                        at("RightFoot"));
        if (d < closest) {
            closest = d;
            when = times[i];
            // Kept only for the failure message, relative to Root so that the clip's travel does
            // not hide the stance.
            left = at("LeftFoot") - at("Root");
            right = at("RightFoot") - at("Root");
        }
    }
    // Two shins of about 0.05 m radius.
    EXPECT_GT(closest, 0.09f) << "at " << when << " s, ankles (from Root) left " << left.x << " "
                              << left.y << " " << left.z << ", right " << right.x << " " << right.y
                              << " " << right.z;
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so the space has to
// go.
std::string testName(const ::testing::TestParamInfo<ClipExpectation>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');  // "Falling Loop"
    return name;
}

INSTANTIATE_TEST_SUITE_P(Humanoid, Clip, ::testing::ValuesIn(expectedClips()), testName);

// Filters the list above by its own `loop` flag, so a clip newly marked as looping gets the
// closing test without further change.
std::vector<ClipExpectation> expectedLoops() {
    std::vector<ClipExpectation> loops;
    for (const ClipExpectation& c : expectedClips()) {
        if (c.loop) loops.push_back(c);
    }
    return loops;
}

INSTANTIATE_TEST_SUITE_P(Humanoid, LoopingClip, ::testing::ValuesIn(expectedLoops()), testName);

TEST(ClipSet, FileHoldsExactlyTheNamedClips) {
    std::vector<std::string> names;
    for (const auto& a : humanoid().model().animations) names.push_back(a.name);
    std::vector<std::string> expected;
    for (const ClipExpectation& c : expectedClips()) expected.push_back(c.name);
    for (const std::string& name : weaponClipNames()) expected.push_back(name);
    // Both lists are sorted, so the order in the file is free. Missing, extra and duplicated clips
    // still make them differ.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// Walking: the hips rise and fall a few centimetres, and each hand swings forward while the
// foot on its side is back.
TEST(ClipSet, WalkBobsTheHipsAndSwingsTheArmsAgainstTheLegs) {
    const LoadedGltf& h = humanoid();
    const tinygltf::Animation* walk = h.animation("Walk_F");
    ASSERT_NE(walk, nullptr);
    const double duration = h.duration(*walk);
    // Starting values beyond any hip height, so the first sample replaces both.
    float low = 9, high = -9;
    double correlation = 0;
    for (double t = 0; t < duration; t += 0.01) {
        const std::vector<glm::mat4> w = h.world(walk, t);
        auto at = [&](const char* n) { return glm::vec3(w[size_t(h.node(n))][3]); };
        const float hipsY = at("Hips").y;
        low = std::min(low, hipsY);
        high = std::max(high, hipsY);
        const float root = at("Root").z;
        // Hand and foot are taken relative to Hips and Root, which removes the forward travel. A
        // hand 0.2 m ahead with the foot 0.3 m behind adds -0.06, so a negative sum means they
        // swing in opposition for most of the stride's motion.
        correlation += double(at("RightHand").z - at("Hips").z) * double(at("RightFoot").z - root);
    }
    EXPECT_GT(high - low, 0.025f);
    EXPECT_LT(high - low, 0.07f);
    EXPECT_LT(correlation, 0);
}

TEST(ClipSet, TurnsEndFacingNinetyDegreesAway) {
    const LoadedGltf& h = humanoid();
    // The sign is the X the body must face at the end: -1 for the left turn and +1 for the right.
    for (const auto& [name, sign] : {std::pair{"Turn_L90", -1.f}, {"Turn_R90", 1.f}}) {
        const tinygltf::Animation* turn = h.animation(name);
        ASSERT_NE(turn, nullptr);
        const glm::mat4 root = h.world(turn, h.duration(*turn))[size_t(h.node("Root"))];
        // The fourth component is 0, so the matrix only rotates the forward axis +Z and Root's
        // position has no effect.
        const glm::vec3 forward = glm::normalize(glm::vec3(root * glm::vec4(0, 0, 1, 0)));
        // Positive yaw turns +Z toward +X (clockwise seen from above).
        EXPECT_NEAR(forward.x, sign, 1e-3f) << name;
        EXPECT_NEAR(forward.z, 0, 1e-3f) << name;
    }
}

}  // namespace
}  // namespace sortie::humangen::test
