// The nine episodes of the mission scene as each is played: its guards stand on their patrol
// routes, every episode has more and tougher ones than the one before, with every enemy kind
// from the fifth on, and reinforcements come from the episode's own zones. The trace lists
// the episode's guards only.
#include <algorithm>
#include <set>

#include "app/sortie/flight_recorder.h"
#include "src/ai/enemy_controller.h"
#include "src/game/game_manager.h"
#include "src/shell/episode_content.h"
#include "src/shell/game_play_manager_creater.h"
#include "src/shell/shell_keys.h"
#include "tests/app/sortie/shell_scenes_fixture.h"

namespace sortie::test {
namespace {

using namespace shell;

using MissionEpisodes = ShellScenesTest;

// All episodes run in one test because each is compared with the figures of the one before. The
// starting zeros make the first episode show only that it has guards with health.
TEST_F(MissionEpisodes, EachEpisodeIsHarderThanTheOneBefore) {
    size_t guardsBefore = 0, reinforcementsBefore = 0, kindsBefore = 0;
    float healthBefore = 0;
    for (int episode = 1; episode <= kEpisodes; ++episode) {
        SCOPED_TRACE("episode " + std::to_string(episode));
        // Both preferences are written before the scene loads; the activeEpisode check below
        // confirms that the scene took up the episode chosen here.
        PlayerPrefs::SetInt(kCurrentEpisode, episode);
        PlayerPrefs::SetInt(kLevelKillCount, KillsFor(episode));
        // A fresh capture for each pass, so messages from an earlier episode are not counted
        // again.
        LogCapture log;
        ASSERT_TRUE(world.System<SceneManager>().LoadScene(kMissionScene));
        Seconds(0.5f);
        EXPECT_EQ(log.Count(LogLevel::Error), 0)
            << (log.messages().empty() ? "" : log.messages()[0].text);
        EXPECT_EQ(log.Count(LogLevel::Warning, "EpisodeContent"), 0);
        EXPECT_EQ(log.Count(LogLevel::Warning, "spawn zone"), 0) << "the episodes bring their own";
        EXPECT_EQ(world.FindObjectOfType<GamePlayManagerCreater>()->activeEpisode(), episode);

        const auto guards = world.FindObjectsOfType<EnemyController>();
        EXPECT_GE(guards.size(), size_t(KillsFor(episode))) << "enough to reach the target";
        EXPECT_GT(guards.size(), guardsBefore);
        EXPECT_EQ(TraceRecord(world)["enemies"].size(), guards.size()) << "no guard of another episode";
        // This becomes the highest health among the guards, so the comparison below is between the
        // toughest guard of each episode.
        float health = 0;
        std::set<AIHelper::AttackTypes> kinds;
        for (auto* guard : guards) {
            health = std::max(health, guard->EnemyHealth);
            // A guard's kind is the type of its first attack. The set counts a shared kind once,
            // and a guard without attacks adds none.
            if (!guard->Attacks.empty()) kinds.insert(guard->Attacks[0].AttackType);
            ASSERT_TRUE(guard->Behaviour) << guard->gameObject().name() << " has a route";
            EXPECT_GE(guard->Behaviour->points.size(), 2u);
        }
        EXPECT_GT(health, healthBefore) << "and each guard takes more to put down";
        // The number of kinds may stay level from one episode to the next, while guard count and
        // health must rise strictly.
        EXPECT_GE(kinds.size(), kindsBefore) << "no kind leaves once it has come";
        if (episode >= 5) {
            EXPECT_EQ(kinds.size(), 4u) << "bullets, rockets, fire and melee";
        }
        // The baselines move on only after every comparison with the previous episode's values is
        // done.
        kindsBefore = kinds.size();
        guardsBefore = guards.size();
        healthBefore = health;

        const auto& entries = world.FindObjectOfType<GameManager>()->Enemies;
        EXPECT_GE(entries.size(), reinforcementsBefore);
        for (const auto& entry : entries) {
            ASSERT_TRUE(entry.spawnZone);
            // activeInHierarchy takes the parents into account, so a zone that is active itself
            // but sits under a switched-off object fails here.
            EXPECT_TRUE(entry.spawnZone->gameObject().activeInHierarchy()) << "its own episode's zone";
        }
        reinforcementsBefore = entries.size();
    }
}

}  // namespace
}  // namespace sortie::test
