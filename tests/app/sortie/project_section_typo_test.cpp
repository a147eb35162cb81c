// A mistyped or unknown key in one of the project file's module sections is logged as an
// error naming the key and costs only that value: the game still loads and plays with the
// defaults.
#include <string>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_system.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie::test {
namespace {

struct SectionTypo {
    const char* section;
    const char* key;
    nlohmann::json value;
    const char* logged;  // part of the error line
};

void PrintTo(const SectionTypo& t, std::ostream* os) { *os << t.section << "." << t.key; }

class ProjectSectionTypo : public ProvingGroundTest,
                           public ::testing::WithParamInterface<SectionTypo> {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        saved_ = ProjectSettings::Current();
        ProjectSettings::Current().raw[GetParam().section][GetParam().key] = GetParam().value;
    }
    void TearDown() override {
        ProvingGroundTest::TearDown();
        ProjectSettings::Current() = saved_;
    }

private:
    ProjectSettings saved_;
};

TEST_P(ProjectSectionTypo, GameLoadsAndLogsTheKey) {
    LogCapture log;
    const WorldConfig timing = ProjectWorldConfig();
    LoadProvingGround();
    Frames(5);

    EXPECT_EQ(log.Count(LogLevel::Error, GetParam().logged), 1);
    // The other sections, and the section's own defaults, are still in effect.
    EXPECT_FLOAT_EQ(timing.fixedDeltaTime, 0.02f);
    EXPECT_FLOAT_EQ(world.System<PhysicsSystem>().gravity().y, -9.81f);
    EXPECT_NE(world.System<NavSystem>().mesh(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EachSection, ProjectSectionTypo,
    ::testing::Values(
        SectionTypo{"navigation", "agentRadius", "wide", "(navigation.agentRadius): expected a number"},
        SectionTypo{"navigation", "walkableLayers", "Default", "(navigation.walkableLayers)"},
        SectionTypo{"navigation", "agentRadus", 0.3, "(navigation): unknown field \"agentRadus\""},
        SectionTypo{"physics", "gravity", "down", "(physics.gravity)"},
        SectionTypo{"physics", "ignoreLayerCollisions", "none", "(physics.ignoreLayerCollisions)"},
        SectionTypo{"physics", "gravityScale", 2, "(physics): unknown field \"gravityScale\""},
        SectionTypo{"time", "fixedDeltaTime", "fast", "(time.fixedDeltaTime): expected a number"},
        SectionTypo{"time", "fixedTimestep", 0.01, "(time): unknown field \"fixedTimestep\""}));

}  // namespace
}  // namespace sortie::test
