// The checkpoint course: one open checkpoint at a time, in list order, to the finish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/scenery/checkpoint_controller.h"
#include "src/scenery/register_scenery.h"

namespace sortie::test {
namespace {

class CourseTest : public ::testing::Test {
protected:
    // A course of `count` checkpoints; the controller gets `children` children in all, with the
    // finish display (inactive) at index 10 when there are that many.
    void Build(int count, int children = 11, bool withArrow = true) {
        RegisterSceneryTypes();
        world.MakeCurrent();
        GameObject* root = world.CreateObject("Course");
        for (int i = 0; i < children; ++i) {
            GameObject* child = world.CreateObject("Child " + std::to_string(i));
            child->transform().SetParent(&root->transform(), false);
            if (i == CheckpointController::kFinishChild) child->SetActive(false);
        }
        for (int i = 0; i < count; ++i) {
            GameObject* go = world.CreateObject("Checkpoint " + std::to_string(i));
            checkpoints.push_back(go->AddComponent<Checkpoint>());
        }
        if (withArrow) arrow = world.CreateObject("Arrow")->AddComponent<LookAtTargetController>();
        course = root->AddComponent<CheckpointController>();
        for (Checkpoint* c : checkpoints) course->CheckpointsList.emplace_back(c);
        world.Frame(0.02f);  // Start
    }
    void Pass(int index) { checkpoints[index]->CheckpointActivated.Invoke(); }
    bool Shown(int index) { return checkpoints[index]->gameObject().activeSelf(); }

    World world;
    std::vector<Checkpoint*> checkpoints;
    LookAtTargetController* arrow = nullptr;
    CheckpointController* course = nullptr;
};

TEST_F(CourseTest, OnlyTheOpenCheckpointCountsAndTheArrowFollowsIt) {
    Build(12);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(arrow->Target.get(), &checkpoints[0]->transform());
    Pass(3);  // out of order: nothing happens
    EXPECT_EQ(course->CheckpointId(), 0);
    Pass(0);
    EXPECT_EQ(course->CheckpointId(), 1);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(arrow->Target.get(), &checkpoints[1]->transform());
    Pass(0);  // a passed checkpoint is no longer listened to
    EXPECT_EQ(course->CheckpointId(), 1);
}

TEST_F(CourseTest, TheLastCheckpointShowsTheFinishAndHidesTheArrow) {
    Build(12);
    Transform* finish = course->transform().GetChild(CheckpointController::kFinishChild);
    for (int i = 0; i < 11; ++i) Pass(i);
    EXPECT_FALSE(course->finished());
    EXPECT_FALSE(finish->gameObject().activeSelf());
    Pass(11);
    EXPECT_TRUE(course->finished());
    EXPECT_EQ(course->CheckpointId(), 12);
    EXPECT_TRUE(finish->gameObject().activeSelf());
    EXPECT_FALSE(arrow->gameObject().activeSelf());
    EXPECT_FALSE(Shown(11));
    Pass(11);  // nothing more after the finish
    EXPECT_EQ(course->CheckpointId(), 12);
}

TEST_F(CourseTest, AMissingFinishOrArrowIsReportedNotFollowed) {
    LogCapture log;
    Build(2, /*children=*/3, /*withArrow=*/false);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no LookAtTargetController"), 1);
    Pass(0);
    Pass(1);
    EXPECT_TRUE(course->finished());
    EXPECT_EQ(log.Count(LogLevel::Error, "no child 10"), 1);
}

}  // namespace
}  // namespace sortie::test
