/*
 * Runs the load-or-bake path against a private folder and checks which way each load went: read
 * from the cache, or baked and then stored. The file name comes from a hash of geometry and
 * settings together, so changed input leads to another file, while a damaged file or one with a
 * foreign hash inside is found under the right name and has to be rejected by its content.
 * Failures of the cache are expected as warnings, with a usable mesh still returned. The last test
 * covers how the folder itself is chosen.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/nav/nav_cache.h"
#include "nav_test_util.h"

namespace sortie {
namespace {

namespace fs = std::filesystem;

// The test framework builds a new fixture for each test, so each starts with an empty folder. The
// "nav" folder below it is left for the cache code to create.
class NavCache : public ::testing::Test {
protected:
    navtest::TempDir dir{"cache"};
    NavCacheOptions options() const {
        NavCacheOptions o;
        o.directory = dir.path() / "nav";
        return o;
    }
    // Counts temporary files too, which is how a leftover would show. The directory iterator
    // throws if the folder does not exist, so call this only after something was stored.
    int FileCount() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir.path() / "nav")) n += e.is_regular_file();
        return n;
    }
};

TEST_F(NavCache, SecondLoadUsesTheCache) {
    const NavInputGeometry g = navtest::FloorWithWall();
    const NavBakeSettings s = navtest::SmallSettings();
    NavLoadResult first = LoadOrBakeNavMesh(g, s, options());
    ASSERT_TRUE(first.mesh) << first.error;
    EXPECT_FALSE(first.fromCache);
    EXPECT_TRUE(first.stored);
    EXPECT_TRUE(fs::exists(NavCacheFile(options(), NavSourceHash(g, s))));
    EXPECT_EQ(FileCount(), 1);  // no temporary file left behind

    NavLoadResult second = LoadOrBakeNavMesh(g, s, options());
    ASSERT_TRUE(second.mesh);
    EXPECT_TRUE(second.fromCache);
    EXPECT_FALSE(second.stored);
    EXPECT_EQ(second.mesh->polygonCount(), first.mesh->polygonCount());
}

TEST_F(NavCache, ChangedGeometryOrSettingsBakeAgain) {
    NavInputGeometry g = navtest::FloorWithWall();
    NavBakeSettings s = navtest::SmallSettings();
    ASSERT_TRUE(LoadOrBakeNavMesh(g, s, options()).stored);

    g.AddBox(mathx::TRS({5, 0.5f, 5}, QuatIdentity(), Vec3(1)), {1, 1, 1}, 0);
    NavLoadResult moved = LoadOrBakeNavMesh(g, s, options());
    EXPECT_FALSE(moved.fromCache);
    EXPECT_TRUE(moved.stored);

    s.agentRadius = 0.4f;
    NavLoadResult resized = LoadOrBakeNavMesh(g, s, options());
    EXPECT_FALSE(resized.fromCache);
    // One file for each of the three inputs: a new key adds a file and leaves the older ones in
    // place.
    EXPECT_EQ(FileCount(), 3);
}

TEST_F(NavCache, DamagedFileWarnsAndIsRebuilt) {
    const NavInputGeometry g = navtest::FloorWithWall();
    const NavBakeSettings s = navtest::SmallSettings();
    const fs::path file = NavCacheFile(options(), NavSourceHash(g, s));
    ASSERT_TRUE(LoadOrBakeNavMesh(g, s, options()).stored);
    // Taken while the file is whole, because the damages below cut and patch at half of this size.
    // Each round leaves a rebuilt file behind, so the next damage again starts from a good one.
    const auto size = fs::file_size(file);

    const std::vector<std::pair<const char*, std::function<void()>>> damages = {
        {"garbage", [&] { std::ofstream(file, std::ios::binary) << "not a mesh"; }},
        {"empty", [&] { std::ofstream(file, std::ios::binary | std::ios::trunc); }},
        {"truncated", [&] { fs::resize_file(file, size / 2); }},
        {"flipped byte",
         [&] {
             // Opening for both reading and writing keeps the old content, so the file retains its
             // length and just one byte in the middle is overwritten.
             std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(static_cast<std::streamoff>(size / 2));
             f.put('\x5a');
         }},
    };
    for (const auto& [name, damage] : damages) {
        damage();
        // A new capture for each damage keeps the expected count at exactly one warning, not a
        // running total.
        LogCapture log;
        NavLoadResult r = LoadOrBakeNavMesh(g, s, options());
        EXPECT_TRUE(r.mesh) << name;
        EXPECT_FALSE(r.fromCache) << name;
        EXPECT_TRUE(r.cacheDamaged) << name;
        EXPECT_TRUE(r.stored) << name;
        EXPECT_EQ(log.Count(LogLevel::Warning, "unusable"), 1) << name;
        // The rewritten file is good again.
        EXPECT_TRUE(LoadOrBakeNavMesh(g, s, options()).fromCache) << name;
    }
}

TEST_F(NavCache, FileBakedFromOtherInputIsNotUsed) {
    const NavInputGeometry g = navtest::FloorWithWall();
    const NavBakeSettings s = navtest::SmallSettings();
    NavBakeResult other = BakeNavMesh(g, s);
    // The file is well formed and has the name the loader looks for; only the hash stored inside
    // disagrees. This shows that the name alone is not trusted. The folder does not exist yet, so
    // the write has to create it as well.
    other.data.sourceHash ^= 1;
    ASSERT_TRUE(
        WriteNavCacheFile(NavCacheFile(options(), NavSourceHash(g, s)), other.data, nullptr));
    LogCapture log;
    NavLoadResult r = LoadOrBakeNavMesh(g, s, options());
    EXPECT_TRUE(r.cacheDamaged);
    EXPECT_TRUE(log.Contains("other input"));
}

TEST_F(NavCache, NothingWalkableIsNotCached) {
    LogCapture log;
    NavLoadResult r = LoadOrBakeNavMesh(NavInputGeometry{}, navtest::SmallSettings(), options());
    EXPECT_FALSE(r.mesh);
    EXPECT_EQ(r.error, "no walkable geometry");
    EXPECT_FALSE(r.stored);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no walkable geometry"), 1);
}

TEST_F(NavCache, UnwritableFolderStillGivesAMesh) {
    NavCacheOptions o;
    std::ofstream(dir.path() / "file") << "x";
    // A path below a plain file fails for every user, whereas a folder without write permission
    // would still accept files from root.
    o.directory = dir.path() / "file" / "nav";  // under a plain file: cannot be created
    LogCapture log;
    NavLoadResult r = LoadOrBakeNavMesh(navtest::FloorWithWall(), navtest::SmallSettings(), o);
    EXPECT_TRUE(r.mesh);
    EXPECT_FALSE(r.stored);
    EXPECT_TRUE(log.Contains("cache not written"));
}

TEST(NavCacheDirectory, FollowsTheEnvironment) {
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    // The value is copied because a later setenv may invalidate the pointer getenv returned. The
    // checks below are EXPECT, not ASSERT, so that a failure still reaches the lines that restore
    // the variable.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_CACHE_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(NavCacheDirectory({}), fs::path("/tmp/xdg/sortie/nav"));
    ::setenv("XDG_CACHE_HOME", "relative/path", 1);  // not absolute: ignored
    if (const char* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(NavCacheDirectory({}), fs::path(home) / ".cache/sortie/nav");
    }
    NavCacheOptions o;
    o.directory = "/elsewhere";
    EXPECT_EQ(NavCacheDirectory(o), fs::path("/elsewhere"));
    // The key is written as 16 hex digits padded with zeros, so 0xabc becomes thirteen zeros and
    // "abc".
    EXPECT_EQ(NavCacheFile(o, 0xabcull).filename(), "0000000000000abc.navmesh");
    if (oldXdg)
        ::setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace sortie
