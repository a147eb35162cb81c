#pragma once
// Shared fixtures: a 20 m floor with a 12 m wall across its middle and a separate island.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh.h"

namespace sortie::navtest {

// Floor x, z in -10..10 at y 0; wall at x 0 from z -6 to 6, 2 m high; island x -2..2, z 14..18.
inline NavInputGeometry FloorWithWall() {
    NavInputGeometry g;
    g.AddQuad({-10, 0, -10}, {10, 0, 10}, 0);
    g.AddBox(mathx::TRS(Vec3(0, 1, 0), QuatIdentity(), Vec3(1)), {0.4f, 2, 12}, 0);
    g.AddQuad({-2, 0, 14}, {2, 0, 18}, 0);
    return g;
}

inline NavBakeSettings SmallSettings() {
    NavBakeSettings s;
    s.cellSize = 0.2f;
    s.cellHeight = 0.1f;
    s.tileSize = 32;  // 6.4 m tiles: the floor spans several
    return s;
}

// Baked once per test binary; every test gets its own live mesh from it.
inline const NavMeshData& FloorWithWallData() {
    static const NavMeshData data = [] {
        NavBakeResult r = BakeNavMesh(FloorWithWall(), SmallSettings());
        EXPECT_TRUE(r.ok()) << r.error;
        return r.data;
    }();
    return data;
}

inline std::unique_ptr<NavMesh> FloorWithWallMesh() {
    std::string error;
    auto mesh = NavMesh::Create(FloorWithWallData(), &error);
    EXPECT_TRUE(mesh) << error;
    return mesh;
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& tag)
        : path_(std::filesystem::temp_directory_path() /
                ("sortie-nav-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace sortie::navtest
