/*
 * Feeds the OBJ reader text from memory and checks the geometry it builds, the errors it gives for
 * malformed lines, and that written geometry survives being read again. The last is judged by the
 * cache key, so a loss in the text would show as a needless new bake.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_obj.h"
#include "nav_test_util.h"

namespace sortie {
namespace {

TEST(NavObj, ReadsVerticesFacesAndAreas) {
    std::istringstream in(
        "# a floor and a blocked square\n"
        "o floor\nv 0 0 0\nv 4 0 0\nv 4 0 4\nv 0 0 4\nvn 0 1 0\n"
        "f 1/1/1 4/4/1 3/3/1 2/2/1\n"
        "area 1\nv 5 0 0\nv 6 0 0\nv 6 0 1\nf -3 -1 -2\n");
    NavInputGeometry g;
    std::string error;
    ASSERT_TRUE(ReadNavObj(in, g, &error)) << error;
    EXPECT_EQ(g.vertices.size(), 7u);
    ASSERT_EQ(g.triangleCount(), 3u);  // the quad fans into two
    // An area line holds for the faces after it; faces before the first one get area 0.
    EXPECT_EQ(g.areas, (std::vector<uint8_t>{0, 0, 1}));
    // Skips the six indices of the quad. Negative numbers count back from the newest vertex: with
    // 7 read so far, -3, -1 and -2 become 4, 6 and 5 counted from zero.
    EXPECT_EQ(std::vector<uint32_t>(g.triangles.begin() + 6, g.triangles.end()),
              (std::vector<uint32_t>{4, 6, 5}));
    EXPECT_EQ(g.Validate(), "");
}

TEST(NavObj, MalformedLinesAreErrorsWithTheirLine) {
    const char* bad[] = {
        "v 1 2\n",                    // too few numbers
        "v 1 nan 3\n",                // not finite
        "v 0 0 0\nf 1 2 3\n",         // missing vertices
        "v 0 0 0\nf 1 x 1\n",         // not a number
        "area 16\n",                  // out of range
        "v 0 0 0\nv 1 0 0\nf 1 2\n",  // not a polygon
    };
    for (const char* text : bad) {
        std::istringstream in(text);
        NavInputGeometry g;
        std::string error;
        EXPECT_FALSE(ReadNavObj(in, g, &error)) << text;
        EXPECT_NE(error.find("line "), std::string::npos) << text;
    }
    NavInputGeometry g;
    std::string error;
    EXPECT_FALSE(ReadNavObjFile("/nonexistent/level.obj", g, &error));
}

TEST(NavObj, WrittenGeometryReadsBackWithTheSameCacheKey) {
    NavInputGeometry g = navtest::FloorWithWall();
    // The turned box has coordinates with no short decimal form, so the keys match only if the
    // text keeps the full float values.
    g.AddBox(mathx::TRS({1.1f, 0.3f, -2.7f}, mathx::Euler(0, 33.3f, 0), Vec3(1)),
             {0.7f, 0.6f, 1.3f}, 2);
    std::stringstream text;
    WriteNavObj(text, g);
    NavInputGeometry back;
    std::string error;
    ASSERT_TRUE(ReadNavObj(text, back, &error)) << error;
    const NavBakeSettings s = navtest::SmallSettings();
    EXPECT_EQ(NavSourceHash(back, s), NavSourceHash(g, s));
}

}  // namespace
}  // namespace sortie
