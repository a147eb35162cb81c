#pragma once
// The bake cache: baked meshes on disk, one file per hash of input geometry and settings, so
// that loading the same level again does not bake again.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh.h"

namespace sortie {

struct NavCacheOptions {
    bool enabled = true;
    // Where cache files go. Empty: $XDG_CACHE_HOME/sortie/nav, or ~/.cache/sortie/nav when
    // that is unset or not absolute. Tests point this at a temporary folder.
    std::filesystem::path directory;
};

// The folder cache files live in; empty when neither the option, XDG_CACHE_HOME nor HOME gives
// one.
std::filesystem::path NavCacheDirectory(const NavCacheOptions& options);
// "<directory>/<16 hex digits>.navmesh".
std::filesystem::path NavCacheFile(const NavCacheOptions& options, uint64_t sourceHash);

enum class NavCacheRead { Hit, Missing, Damaged };
// Reads a cache file; Damaged (with `why`) when it cannot be read, does not parse or was baked
// from other input than `expectedHash`.
NavCacheRead ReadNavCacheFile(const std::filesystem::path& file, uint64_t expectedHash,
                              NavMeshData& out, std::string* why);
// Writes through a temporary file in the same folder and renames it into place, so a reader
// never sees half a file. False (and `error` set) on failure.
bool WriteNavCacheFile(const std::filesystem::path& file, const NavMeshData& data,
                       std::string* error);

struct NavLoadResult {
    std::unique_ptr<NavMesh> mesh;  // null when nothing is walkable or the bake failed
    bool fromCache = false;         // loaded from the cache, no bake ran
    bool cacheDamaged = false;      // a cache file was there but unusable; baked again
    bool stored = false;            // a new cache file was written
    std::string error;              // why `mesh` is null
};

// The cached mesh for this input when there is a good one, otherwise a fresh bake (stored in
// the cache). Faults are logged as warnings and never throw.
NavLoadResult LoadOrBakeNavMesh(const NavInputGeometry& geometry, const NavBakeSettings& settings,
                                const NavCacheOptions& options = {});

}  // namespace sortie
