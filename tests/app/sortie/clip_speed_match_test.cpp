// What is seen keeps up with how the character moves: in every view and activity the capsule's
// ground speed stays within 10 % of the ground speed of the clips the animator plays (their
// root motion at the playback rate), so that planted feet do not slide over the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using CT = CharacterHelper::CameraType;
constexpr float kAnkleHeight = 0.075f;  // the humanoid's ankle joint above its sole, m

struct Activity {
    const char* name;
    std::vector<const char*> keys;  // held
    bool sprint = false, crouch = false, aim = false;
    Vec3 start;  // on the proving ground, with room ahead for the whole run
};

// Rows of open floor: forward along +Z from z = -7, backward from z = 6, sideways along z = -5.
const std::vector<Activity>& Activities() {
    static const std::vector<Activity> all = {
        {"walk forward", {"W"}, false, false, false, {0, 0, -7}},
        {"walk backward", {"S"}, false, false, false, {0, 0, 6}},
        {"walk right", {"D"}, false, false, false, {-6, 0, -5}},
        {"walk left", {"A"}, false, false, false, {6, 0, -5}},
        {"sprint forward", {"W"}, true, false, false, {0, 0, -7}},
        {"sprint backward", {"S"}, true, false, false, {0, 0, 6}},
        {"sprint right", {"D"}, true, false, false, {-6, 0, -5}},
        {"crouch forward", {"W"}, false, true, false, {0, 0, -7}},
        {"crouch right", {"D"}, false, true, false, {-6, 0, -5}},
        {"aim forward", {"W"}, false, false, true, {0, 0, -7}},
        {"aim right", {"D"}, false, false, true, {-6, 0, -5}},
    };
    return all;
}

class ClipSpeedMatch : public test::ProvingGroundTest,
                       public ::testing::WithParamInterface<CT> {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
        Frames(test::kSettledFrames);
        const int taps = GetParam() == CT::FirstPerson ? 1 : GetParam() == CT::TopDown ? 2 : 0;
        for (int i = 0; i < taps; ++i) {
            Script({{{"frame", 0}, {"tap", "V"}}});
            Frames(80);
        }
        ASSERT_EQ(character->TypeOfCamera, GetParam());
    }

    // Whether the view offers the activity: no crouch from above, aiming is the third-person
    // case in which the capsule (not the clips) carries the character.
    bool Offers(const Activity& a) const {
        if (a.crouch && GetParam() == CT::TopDown) return false;
        if (a.aim && GetParam() != CT::ThirdPerson) return false;
        return true;
    }

    // Capsule speed over played clip speed, measured over a second after 1.5 s of settling;
    // `lowestSole` is the lowest either sole came over that second (metres above the floor).
    float Ratio(const Activity& a, float* capsuleSpeed, float* clipSpeed, float* lowestSole) {
        character->transform().SetPosition(a.start);
        Frames(30);
        if (a.crouch) character->ActivateCrouch();
        if (a.sprint) character->Sprint(true, "press");
        nlohmann::json press = nlohmann::json::array();
        for (const char* key : a.keys) press.push_back({{"frame", 0}, {"press", key}});
        if (a.aim) press.push_back({{"frame", 0}, {"tap", "Mouse1"}});
        Script(press);
        Frames(90);
        const Vec3 from = Position();
        float played = 0;
        *lowestSole = INFINITY;
        constexpr int kFrames = 60;
        for (int i = 0; i < kFrames; ++i) {
            Frames(1);
            const Vec3 v = character->anim->velocity();
            played += std::hypot(v.x, v.z) / kFrames;
            for (HumanBodyBones foot : {HumanBodyBones::LeftFoot, HumanBodyBones::RightFoot}) {
                if (const Transform* t = character->anim->GetBoneTransform(foot))
                    *lowestSole = std::min(*lowestSole, t->position().y - kAnkleHeight);
            }
        }
        const Vec3 moved = Position() - from;
        *capsuleSpeed = std::hypot(moved.x, moved.z) / (kFrames * test::kFrameTime);
        *clipSpeed = played;

        nlohmann::json release = nlohmann::json::array();
        for (const char* key : a.keys) release.push_back({{"frame", 0}, {"release", key}});
        if (a.aim) release.push_back({{"frame", 0}, {"tap", "Mouse1"}});
        Script(release);
        if (a.sprint) character->Sprint(false, "press");
        if (a.crouch) character->DeactivateCrouch();
        Frames(60);
        return played > 0 ? *capsuleSpeed / played : 0;
    }
};

TEST_P(ClipSpeedMatch, CapsuleAndClipsMoveAtTheSameSpeed) {
    for (const Activity& a : Activities()) {
        if (!Offers(a)) continue;
        float capsule = 0, clips = 0, sole = 0;
        const float ratio = Ratio(a, &capsule, &clips, &sole);
        std::printf("%-14s %-16s capsule %5.2f m/s  clips %5.2f m/s  ratio %5.2f  sole %5.3f m\n",
                    GetParam() == CT::FirstPerson ? "first person"
                    : GetParam() == CT::TopDown   ? "top down"
                                                  : "third person",
                    a.name, capsule, clips, ratio, sole);
        EXPECT_GT(capsule, 0.5f) << a.name << ": the character moves";
        EXPECT_GE(ratio, 0.9f) << a.name;
        EXPECT_LE(ratio, 1.1f) << a.name;
        // The planted foot stands on the floor (crouched in first person the unseen body
        // sinks so that the eyes come down).
        if (!(a.crouch && GetParam() == CT::FirstPerson)) {
            EXPECT_NEAR(sole, 0, 0.008f) << a.name << ": lowest sole above the floor";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ClipSpeedMatch,
                         ::testing::Values(CT::ThirdPerson, CT::FirstPerson, CT::TopDown),
                         [](const ::testing::TestParamInfo<CT>& info) {
                             return info.param == CT::FirstPerson ? std::string("FirstPerson")
                                    : info.param == CT::TopDown   ? std::string("TopDown")
                                                                  : std::string("ThirdPerson");
                         });

}  // namespace
}  // namespace sortie
