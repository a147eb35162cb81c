// The proving ground played armed: the player holds the rifle of its first slot, aims and
// fires it, and the flight recorder writes the frames.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/sortie/flight_recorder.h"
#include "engine/core/log.h"
#include "src/weapons/flying_projectile.h"
#include "src/weapons/weapon_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

namespace fs = std::filesystem;

// Plays the proving ground with the rifle in hand and checks the same state from two sides: live
// objects in the test's own world, and the flight recorder's JSON. The fixture loads the level
// before each of its tests, and Rifle() reaches the weapon through the player's inventory. The
// recorder test stands apart, starting the real executable and reading back the trace it wrote.
class ArmedPlayer : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        // An ASSERT inside the loader only leaves the loader; this wrapper makes its failure end
        // SetUp too.
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
    }
    // Null when there is no inventory; whichever weapon is referenced comes back, so the caller
    // checks its name.
    WeaponController* Rifle() {
        auto* inventory = Inventory();
        return inventory ? inventory->WeaponController.As<WeaponController>().get() : nullptr;
    }
};

TEST_F(ArmedPlayer, TakesTheRifleAimsAndFires) {
    // Created before the first frame so that the error count at the end covers the whole test.
    LogCapture log;
    Frames(test::kSettledFrames + 90);  // the take animation ends
    WeaponController* rifle = Rifle();
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->gameObject().name(), "Rifle");
    EXPECT_TRUE(rifle->gameObject().activeInHierarchy());
    EXPECT_TRUE(rifle->configurationValid());
    ASSERT_TRUE(rifle->canAttack) << "the take animation has ended";
    EXPECT_EQ(TraceRecord(world)["player"]["weapon"], "Rifle");

    // Aim is tapped at frame 0 and fire at frame 40. Stopping after 42 frames leaves one shot
    // fired, 30 rounds down to 29, with its tracer still in the air.
    Script({{{"frame", 0}, {"tap", "Mouse1"}}, {{"frame", 40}, {"tap", "Mouse0"}}});
    Frames(42);
    EXPECT_TRUE(rifle->isAimEnabled);
    EXPECT_FLOAT_EQ(rifle->Attacks[0].curAmmo, 29);
    EXPECT_FALSE(world.FindObjectsOfType<FlyingProjectile>().empty()) << "a tracer flies";
    EXPECT_EQ(TraceRecord(world)["player"]["magazine"], 29);
    EXPECT_EQ(log.Count(LogLevel::Error), 0)
        << (log.messages().empty() ? "" : log.messages()[0].text);
}

TEST(FlightRecorder, TheGameWritesOneLinePerFrame) {
    const fs::path dir = fs::temp_directory_path() / ("sortie-trace-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path trace = dir / "trace.jsonl";
    // Without DISPLAY and with cache, preferences and trace under the temporary directory, the run
    // depends on no desktop and keeps its files together.
    const std::string cmd = "env -u DISPLAY XDG_CACHE_HOME=" + (dir / "cache").string() + " " +
                            SORTIE_EXE + " --headless --scene proving_ground --frames 30 " +
                            "--fixed-dt 0.02 --seed 1 --prefs " + (dir / "prefs.db").string() +
                            " --trace " + trace.string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(trace);
    int lines = 0;
    nlohmann::json last;
    // Each line must parse as JSON on its own; after the loop `last` holds the final frame's
    // record.
    for (std::string line; std::getline(in, line); ++lines) {
        last = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(last.is_discarded()) << line;
    }
    EXPECT_EQ(lines, 30);
    EXPECT_EQ(last["frame"], 30);
    const auto& player = last["player"];
    ASSERT_TRUE(player.is_object()) << last.dump();
    // No input is scripted, so after 30 frames of 0.02 s (0.6 s) the player still stands with full
    // health and an unfired magazine.
    EXPECT_EQ(player["view"], "ThirdPerson");
    EXPECT_EQ(player["stance"], "standing");
    EXPECT_EQ(player["health"], 100);
    EXPECT_EQ(player["weapon"], "Rifle");
    EXPECT_EQ(player["magazine"], 30);
    EXPECT_EQ(player["reserve"], 120);
    EXPECT_EQ(player["position"].size(), 3u);
    EXPECT_TRUE(last["enemies"].is_array());

    // The shell takes the redirection for itself, which leaves --trace as the last argument with
    // no value.
    EXPECT_NE(std::system((std::string(SORTIE_EXE) + " --headless --frames 1 --trace > /dev/null 2>&1").c_str()), 0)
        << "--trace needs a file";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sortie
