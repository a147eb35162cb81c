/*
 * Bakes small hand-built scenes and checks what comes out: the result record, the live mesh made
 * from its data, and the serialized bytes. Where the polygons matter, control runs from geometry
 * and settings through BakeNavMesh to NavMesh::Create, and the mesh is then probed with
 * SamplePosition. Refused input stops at the result's error text, which the tests read to tell an
 * empty scene, bad geometry and bad settings apart. The tests of stored data and debug lines start
 * from the mesh data that is baked once and shared by the whole binary.
 */
#include <gtest/gtest.h>

#include "engine/nav/nav_areas.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_debug_lines.h"
#include "engine/nav/nav_mesh.h"
#include "nav_test_util.h"

namespace sortie {
namespace {

// A 20 m floor over 6.4 m tiles needs more than three tiles along each axis, so more than four
// tiles with polygons shows that the bake really was split. The tile count of the live mesh must
// match, since a tile without polygons is not counted in the result.
TEST(NavBake, FloorWithWallBakesSeveralTiles) {
    NavBakeResult r = BakeNavMesh(navtest::FloorWithWall(), navtest::SmallSettings());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_GT(r.tilesWithPolys, 4);
    auto mesh = NavMesh::Create(r.data, nullptr);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->tileCount(), r.tilesWithPolys);
    EXPECT_GT(mesh->polygonCount(), 0);
    // The wall's top (0.4 m wide) is narrower than the agent and is not walkable; the floor
    // next to the wall is kept a radius away from it.
    EXPECT_FALSE(mesh->SamplePosition({0, 2, 0}, 0.5f).hit);
    // The sample point lies 0.3 m from the wall's centre, inside the strip the bake clears: 0.2 m
    // half width plus 0.5 m radius is 0.7 m. The hit must therefore be pushed outward, and the
    // 0.25 m of slack allows for rounding to 0.2 m cells.
    const NavMeshHit beside = mesh->SamplePosition({0.3f, 0, 0}, 2.0f);
    ASSERT_TRUE(beside.hit);
    EXPECT_GE(beside.position.x, 0.2f + 0.5f - 0.25f);
}

TEST(NavBake, SameInputBakesTheSameBytesOnAnyThreadCount) {
    NavBakeOptions one, four;
    one.threads = 1;
    four.threads = 4;
    NavBakeResult a = BakeNavMesh(navtest::FloorWithWall(), navtest::SmallSettings(), one);
    NavBakeResult b = BakeNavMesh(navtest::FloorWithWall(), navtest::SmallSettings(), four);
    ASSERT_TRUE(a.ok() && b.ok());
    // Comparing bytes also pins the order of the tiles, which must not depend on which thread
    // finishes first.
    EXPECT_EQ(a.data.Serialize(), b.data.Serialize());
}

TEST(NavBake, NothingWalkableIsAnErrorNotACrash) {
    struct Case {
        const char* name;
        NavInputGeometry geometry;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    NavInputGeometry blocked;
    blocked.AddQuad({-5, 0, -5}, {5, 0, 5}, kNavAreaNotWalkable);
    cases.push_back({"not-walkable area", blocked});
    NavInputGeometry steep;  // a 60 degree ramp only
    // The ramp rises 8.66 m over 5 m, which is 60 degrees. Both triangles are wound to face
    // upward, so the slope is what rules them out and not their facing.
    steep.vertices = {{0, 0, 0}, {0, 0, 5}, {5, 8.66f, 5}, {5, 8.66f, 0}};
    steep.triangles = {0, 1, 2, 0, 2, 3};
    steep.areas = {0, 0};
    cases.push_back({"too steep", steep});
    NavInputGeometry tiny;  // smaller than minRegionArea
    tiny.AddQuad({0, 0, 0}, {0.5f, 0, 0.5f}, 0);
    cases.push_back({"too small", tiny});
    for (const Case& c : cases) {
        NavBakeResult r = BakeNavMesh(c.geometry, navtest::SmallSettings());
        EXPECT_EQ(r.error, "no walkable geometry") << c.name;
        EXPECT_TRUE(r.data.empty()) << c.name;
    }
}

// Each copy breaks one rule of an otherwise good scene: an index past the vertices, a coordinate
// that is not finite, fewer areas than triangles, and an area number out of range.
TEST(NavBake, BadInputIsRefused) {
    NavInputGeometry g = navtest::FloorWithWall();
    NavInputGeometry badIndex = g;
    badIndex.triangles.back() = 9999;
    NavInputGeometry nan = g;
    nan.vertices[0].x = std::nanf("");
    NavInputGeometry noAreas = g;
    noAreas.areas.pop_back();
    NavInputGeometry badArea = g;
    badArea.areas[0] = 16;
    for (const auto* bad : {&badIndex, &nan, &noAreas, &badArea}) {
        NavBakeResult r = BakeNavMesh(*bad, navtest::SmallSettings());
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("bad input geometry"), std::string::npos) << r.error;
    }
}

TEST(NavBakeSettings, ValidateNamesTheBadValue) {
    EXPECT_EQ(NavBakeSettings{}.Validate(), "");
    struct Case {
        // A lambda without captures converts to a plain function pointer, so the table needs no
        // std::function.
        void (*edit)(NavBakeSettings&);
        const char* field;
    };
    const Case cases[] = {
        {[](NavBakeSettings& s) { s.agentRadius = -1; }, "agentRadius"},
        {[](NavBakeSettings& s) { s.agentHeight = 0; }, "agentHeight"},
        {[](NavBakeSettings& s) { s.agentMaxSlope = 90; }, "agentMaxSlope"},
        {[](NavBakeSettings& s) { s.cellSize = std::nanf(""); }, "cellSize"},
        {[](NavBakeSettings& s) { s.cellHeight = 0; }, "cellHeight"},
        {[](NavBakeSettings& s) { s.tileSize = 4; }, "tileSize"},
        {[](NavBakeSettings& s) { s.maxVertsPerPoly = 7; }, "maxVertsPerPoly"},
    };
    // Each edit starts from fresh defaults, which validate as an empty string, so the message can
    // only be about the edited field. The bake must pass the same field name on in its own error.
    for (const Case& c : cases) {
        NavBakeSettings s;
        c.edit(s);
        EXPECT_NE(s.Validate().find(c.field), std::string::npos) << c.field;
        NavBakeResult r = BakeNavMesh(navtest::FloorWithWall(), s);
        EXPECT_NE(r.error.find(c.field), std::string::npos) << r.error;
    }
}

TEST(NavBake, AreasReachPolygonsAndMasks) {
    NavInputGeometry g;
    g.AddQuad({-5, 0, -5}, {0, 0, 5}, kNavAreaWalkable);
    g.AddQuad({0, 0, -5}, {5, 0, 5}, kNavAreaJump);
    NavBakeResult r = BakeNavMesh(g, navtest::SmallSettings());
    ASSERT_TRUE(r.ok()) << r.error;
    auto mesh = NavMesh::Create(r.data, nullptr);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->SamplePosition({-3, 0, 0}, 0.5f).area, kNavAreaWalkable);
    EXPECT_EQ(mesh->SamplePosition({3, 0, 0}, 0.5f).area, kNavAreaJump);
    // Without the jump area the right half is not there.
    const int walkOnly = 1 << kNavAreaWalkable;
    // The mask holds one bit per area number. From x 3 the nearest point allowed is at least 3 m
    // away on the left quad, well within the search radius of 10.
    const NavMeshHit h = mesh->SamplePosition({3, 0, 0}, 10, walkOnly);
    ASSERT_TRUE(h.hit);
    EXPECT_LE(h.position.x, 0.01f);
}

TEST(NavMeshData, RoundTripsAndRejectsDamage) {
    const NavMeshData& d = navtest::FloorWithWallData();
    const std::vector<uint8_t> bytes = d.Serialize();
    NavMeshData back;
    std::string error;
    ASSERT_TRUE(NavMeshData::Deserialize(bytes, back, &error)) << error;
    // Equal bytes after a second serialization stand in for a field by field comparison.
    EXPECT_EQ(back.Serialize(), bytes);

    std::vector<uint8_t> flipped = bytes;
    // XOR with a single bit is sure to change the byte, whatever its value was.
    flipped[bytes.size() / 2] ^= 0x40;
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 3);
    std::vector<uint8_t> garbage(200, 0xab);
    for (const auto* bad : {&flipped, &truncated, &garbage}) {
        EXPECT_FALSE(NavMeshData::Deserialize(*bad, back, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(NavDebugLines, MeshEdgesLieOnTheMesh) {
    auto mesh = navtest::FloorWithWallMesh();
    const auto lines = NavMeshDebugLines(*mesh);
    ASSERT_FALSE(lines.empty());
    int boundary = 0;
    for (const NavDebugLine& l : lines) {
        // Lines are drawn lifted above the surface, so the lift is taken off again before the mesh
        // is sampled. An alpha of exactly 1 is what tells a boundary edge from the others here.
        EXPECT_NEAR(l.from.y, kNavDebugLift, 0.3f);
        EXPECT_TRUE(mesh->SamplePosition(l.from - Vec3(0, kNavDebugLift, 0), 0.3f).hit);
        if (l.color.a == 1.0f) ++boundary;
    }
    EXPECT_GT(boundary, 8);  // floor outline, both sides of the wall, the island
}

}  // namespace
}  // namespace sortie
