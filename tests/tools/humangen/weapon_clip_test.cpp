// The held-weapon clips in the written humanoid: each is present with its loop flag, closes
// without a jump where it loops, keeps the bare-hands stride where it walks or runs, carries
// its events inside the clip in a working order, and puts the palm on the grip.
#include <gtest/gtest.h>

#include <map>

#include "loaded_gltf.h"
#include "weapon_clip_names.h"

namespace sortie::humangen::test {
namespace {

// What one clip must satisfy; the name serves both to find the animation and to label the test.
struct WeaponClipCase {
    std::string name;
    bool loop;
    // Expected events, in time order: function(argument).
    std::vector<std::string> events;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the clip's name for a
// parameter instead of its raw bytes.
void PrintTo(const WeaponClipCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<WeaponClipCase> weaponClips() {
    std::map<std::string, std::vector<std::string>> events = {
        {"Rifle_Reload",
         {"ChangeMagazineVisibility(hide)", "DropMagazine()", "ChangeMagazineVisibility(show)",
          "SpawnShell()"}},
        {"Pistol_Reload",
         {"ChangeMagazineVisibility(hide)", "DropMagazine()", "ChangeMagazineVisibility(show)"}},
        {"Heavy_Reload", {"ChangeMagazineVisibility(hideAndCreate)"}},
        {"Shotgun_Reload", {"ChangeMagazineVisibility(hideAndCreate)"}},
        {"Shotgun_Attack", {"SpawnShell()"}},
        {"Knife_Attack", {"PlayAttackSound()"}},
        {"Grenade_Throw", {"LaunchGrenade()"}},
        {"Grenade_Throw_FullBody", {"LaunchGrenade()"}},
        {"Grenade_Throw_Crouch_FullBody", {"LaunchGrenade()"}},
        {"Knife_Melee_FullBody", {"PlayAttackSound()"}},
        {"Knife_Melee_Crouch_FullBody", {"PlayAttackSound()"}},
        {"Punch_FullBody", {"PlayAttackSound()"}},
        {"Punch_Crouch_FullBody", {"PlayAttackSound()"}},
        {"Punch_Right", {"PlayAttackSound()"}},
        {"Punch_Left", {"PlayAttackSound()"}},
        {"Enemy_Slash", {"MeleeColliders(on)", "PlayAttackSound()", "MeleeColliders(off)"}},
        {"Enemy_Punch", {"MeleeColliders(on)", "PlayAttackSound()", "MeleeColliders(off)"}},
    };
    std::vector<WeaponClipCase> cases;
    for (const std::string& name : weaponClipNames()) {
        // The suffix decides looping: "Rifle_Crouch_Aim_Idle" loops, while "Rifle_Reload" and
        // "Rifle_Take" play once. A new looping clip with another ending would need a change here.
        const bool loop = name.ends_with("Idle") || name.ends_with("Walk") || name.ends_with("Run");
        // Indexing a name that is not in the table inserts an empty list, so such a clip is
        // expected to carry no events besides footsteps. This insertion is why the map cannot be
        // const.
        std::vector<std::string> expected = events[name];
        if (name.ends_with("_Take")) expected = {"ChangeParent(rightAndPlace)"};
        cases.push_back({name, loop, expected});
    }
    return cases;
}

// Clips that play once end in a different pose by design, so only the looping ones go to the
// closing test.
std::vector<WeaponClipCase> loopingWeaponClips() {
    std::vector<WeaponClipCase> loops;
    for (const WeaponClipCase& c : weaponClips())
        if (c.loop) loops.push_back(c);
    return loops;
}

class WeaponClip : public ::testing::TestWithParam<WeaponClipCase> {
protected:
    void SetUp() override {
        anim_ = humanoid().animation(GetParam().name);
        // A fatal failure in SetUp keeps the test body from running, so the bodies may rely on
        // `anim_` being non-null.
        ASSERT_NE(anim_, nullptr) << "missing clip " << GetParam().name;
        extras_ = humanoid().extras(*anim_);
        duration_ = humanoid().duration(*anim_);
    }
    const tinygltf::Animation* anim_ = nullptr;
    nlohmann::json extras_;
    double duration_ = 0;
};

TEST_P(WeaponClip, CarriesItsEventsInOrderInsideTheClip) {
    EXPECT_EQ(extras_["loop"], GetParam().loop);
    std::vector<std::string> seen;
    // Events may share a time but not go backwards, and each lies strictly between 0 and the
    // clip's duration.
    double last = 0;
    for (const auto& e : extras_["events"]) {
        const double t = e["time"].get<double>();
        EXPECT_GE(t, last);
        EXPECT_GT(t, 0);
        EXPECT_LT(t, duration_) << e["function"];
        last = t;
        // The skip comes after the time checks, so footsteps must also be in order and inside the
        // clip; they are left out only of the comparison by name.
        if (e["function"] == "PlayStepSound") continue;  // the strides keep their footfalls
        // An event with an empty argument becomes "DropMagazine()", matching the form used in the
        // expected lists.
        seen.push_back(e["function"].get<std::string>() + "(" + e["string"].get<std::string>() + ")");
    }
    EXPECT_EQ(seen, GetParam().events);
}

// A separate fixture type lets the looping subset have its own instantiation while reusing the
// lookup in SetUp.
class LoopingWeaponClip : public WeaponClip {};

TEST_P(LoopingWeaponClip, ClosesWithoutAJump) {
    const std::vector<glm::mat4> first = humanoid().world(anim_, 0);
    const std::vector<glm::mat4> last = humanoid().world(anim_, duration_);
    const int root = humanoid().node("Root");
    // A walking clip may carry the root forward, so its end is offset from its start by a whole
    // cycle. Adding the root's displacement to each joint's first position cancels that and leaves
    // only a real jump in the pose. This covers translation only: a root that turned over the
    // cycle would fail.
    const glm::vec3 travel = glm::vec3(last[size_t(root)][3] - first[size_t(root)][3]);
    for (int j : humanoid().model().skins[0].joints) {
        const glm::vec3 a = glm::vec3(first[size_t(j)][3]) + travel;
        EXPECT_LT(glm::length(a - glm::vec3(last[size_t(j)][3])), 1e-4f)
            << humanoid().model().nodes[size_t(j)].name;
    }
}

// The generator names each case after its clip, so a failure or a test filter shows the clip
// rather than an index.
INSTANTIATE_TEST_SUITE_P(Humanoid, WeaponClip, ::testing::ValuesIn(weaponClips()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Humanoid, LoopingWeaponClip, ::testing::ValuesIn(loopingWeaponClips()),
                         [](const auto& info) { return info.param.name; });

// Walking or running with a weapon keeps the bare-hands stride (cycle and root speed), so the
// base layer's legs and the hands layer stay in step.
TEST(WeaponClips, StridesMatchTheBareHandsClips) {
    for (const char* hold : {"Rifle", "Pistol", "Heavy", "Grenade", "Knife"}) {
        // Each gait is paired with its bare-hands forward clip, so "Rifle_Walk" is held to
        // "Walk_F" and "Rifle_Run" to "Run_F".
        for (const auto& [gait, bare] : {std::pair{"_Walk", "Walk_F"}, std::pair{"_Run", "Run_F"}}) {
            const std::string name = std::string(hold) + gait;
            const tinygltf::Animation* held = humanoid().animation(name);
            const tinygltf::Animation* plain = humanoid().animation(bare);
            ASSERT_NE(held, nullptr) << name;
            ASSERT_NE(plain, nullptr) << bare;
            EXPECT_NEAR(humanoid().duration(*held), humanoid().duration(*plain), 1e-6) << name;
            EXPECT_EQ(humanoid().extras(*held)["speed"], humanoid().extras(*plain)["speed"]) << name;
        }
    }
}

// Holding a two-handed weapon the palms stay a fore-end's length apart through the idle, and
// the hands come up to chest height from where they hang.
TEST(WeaponClips, RifleHandsHoldTheWeapon) {
    const LoadedGltf& h = humanoid();
    const tinygltf::Animation* idle = h.animation("Rifle_Idle");
    const tinygltf::Animation* take = h.animation("Rifle_Take");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(take, nullptr);
    const int right = h.node("RightHand"), left = h.node("LeftHand");
    // Sampling several moments catches hands that start well placed but drift apart or together as
    // the idle plays.
    for (double t : {0.0, 1.0, 2.0, 3.0}) {
        const float apart = glm::length(h.worldPosition(idle, t, right) - h.worldPosition(idle, t, left));
        EXPECT_GT(apart, 0.2f) << t;
        EXPECT_LT(apart, 0.45f) << t;
        EXPECT_GT(h.worldPosition(idle, t, right).z, 0.0f) << "in front of the body at " << t;
    }
    // The right hand must end the take more than 0.2 higher than it began; a clip that started
    // with the weapon already raised would fail.
    EXPECT_LT(h.worldPosition(take, 0, right).y + 0.2f, h.worldPosition(take, h.duration(*take), right).y);
}

}  // namespace
}  // namespace sortie::humangen::test
