// The AI range as a player meets it: walking in, the nearest enemy notices (its state bar
// fills yellow, then red), attacks and takes cover behind a crate; the player hides behind a
// wall and is searched for; the trace lists every enemy's state.
#include <gtest/gtest.h>

#include "app/sortie/flight_recorder.h"
#include "engine/anim/animator.h"
#include "src/ai/enemy_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using AIHelper::EnemyStates;

class AiRangeTest : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround("ai_range"));
        GameObject* go = world.Find("Enemy Sentry Stop");
        ASSERT_NE(go, nullptr);
        sentry = go->GetComponent<EnemyController>();
        ASSERT_NE(sentry, nullptr);
    }
    // Runs frames until `done` holds or `seconds` pass; the seconds it took.
    template <class F>
    float Until(F done, float seconds) {
        float t = 0;
        while (!done() && t < seconds) {
            world.Frame(test::kFrameTime);
            t += test::kFrameTime;
        }
        return t;
    }
    EnemyController* sentry = nullptr;
};

TEST_F(AiRangeTest, APlayerWalkingInIsNoticedAttackedFromCoverAndSearchedForAfterHiding) {
    EXPECT_EQ(world.FindObjectsOfType<EnemyController>().size(), 9u);
    Script({{{"frame", 10}, {"press", "W"}}, {{"frame", 490}, {"release", "W"}}});
    ASSERT_LT(Until([&] { return sentry->warning; }, 15), 15) << "noticed on the way in";
    EXPECT_GT(sentry->yellowImg->fillAmount, 0.99f);
    ASSERT_LT(Until([&] { return sentry->State == EnemyStates::Attack; }, 15), 15);
    EXPECT_GT(sentry->redImg->fillAmount, 0.99f);
    ASSERT_LT(Until([&] { return sentry->reachedCoverPoint; }, 15), 15) << "takes cover";
    ASSERT_TRUE(sentry->currentCover);
    EXPECT_TRUE(sentry->currentCover->name().starts_with("Cover"));
    Frames(30);
    EXPECT_TRUE(sentry->anim()->GetBool("Crouch") || sentry->anim()->GetBool("Attack"));
    EXPECT_TRUE(sentry->anim()->GetCurrentAnimatorStateInfo(0).IsName("Crouch") ||
                sentry->anim()->GetBool("Attack"))
        << "crouched behind its cover or up and firing";

    // The player steps behind the wall to the east of the start, out of the sentry's view.
    character->transform().SetPosition({8, 0, -18});
    ASSERT_LT(Until([&] { return sentry->State == EnemyStates::FindAfterAttack; }, 5), 5);
    Frames(1);
    ASSERT_FALSE(sentry->checkPositions.empty()) << "it goes to look where the player was";
    EXPECT_LT(glm::length(sentry->checkPositions[0]->position() - Vec3(8, 1, -18)), 0.5f);

    const Json record = TraceRecord(world);
    ASSERT_EQ(record["enemies"].size(), 9u);
    bool listed = false;
    for (const Json& e : record["enemies"])
        if (e["name"] == "Enemy Sentry Stop") listed = e["state"] == "FindAfterAttack";
    EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace sortie
