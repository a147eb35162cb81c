/*
 * Gets a navigation mesh from disk when a file for the same input exists, and bakes and stores one
 * otherwise. LoadOrBakeNavMesh hashes the input, and that hash both names the file and is compared
 * with the one stored inside it. A missing or unusable file leads to a bake, whose data must load
 * as a NavMesh before it is written. Cache trouble costs time, not the mesh: a failed write is
 * logged and the mesh is still returned.
 */
#include "engine/nav/nav_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"

namespace sortie {

namespace fs = std::filesystem;

namespace {
// 1 GiB. The size is checked before the read buffer is allocated, so an absurdly large file cannot
// exhaust memory.
constexpr std::uintmax_t kMaxCacheFileBytes = 1ull << 30;

std::string Hex(uint64_t v) {
    // Sixteen digits and the terminating zero. Padding keeps names equally long: 0x2a gives
    // "000000000000002a".
    char buf[17];
    std::snprintf(buf, sizeof(buf), "%016llx", static_cast<unsigned long long>(v));
    return buf;
}
}  // namespace

fs::path NavCacheDirectory(const NavCacheOptions& options) {
    if (!options.directory.empty()) return options.directory;
    // The null test comes first because a path cannot be built from a null pointer.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "sortie" / "nav";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache" / "sortie" / "nav";
    return {};
}

fs::path NavCacheFile(const NavCacheOptions& options, uint64_t sourceHash) {
    const fs::path dir = NavCacheDirectory(options);
    if (dir.empty()) return {};
    return dir / (Hex(sourceHash) + ".navmesh");
}

NavCacheRead ReadNavCacheFile(const fs::path& file, uint64_t expectedHash, NavMeshData& out,
                              std::string* why) {
    std::error_code ec;
    // A lookup that fails with an error also returns false here, so it counts as Missing and `why`
    // stays unset.
    if (!fs::exists(file, ec)) return NavCacheRead::Missing;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxCacheFileBytes) {
        if (why) *why = ec ? ec.message() : "file too large";
        return NavCacheRead::Damaged;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        if (why) *why = "cannot read the file";
        return NavCacheRead::Damaged;
    }
    // Parsed into a local, so `out` changes only on a Hit.
    NavMeshData data;
    if (!NavMeshData::Deserialize(bytes, data, why)) return NavCacheRead::Damaged;
    // Catches a file that parses but sits under the wrong name, such as a renamed copy.
    if (data.sourceHash != expectedHash) {
        if (why) *why = "baked from other input";
        return NavCacheRead::Damaged;
    }
    out = std::move(data);
    return NavCacheRead::Hit;
}

bool WriteNavCacheFile(const fs::path& file, const NavMeshData& data, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return fail("cannot create " + file.parent_path().string() + ": " + ec.message());
    // The process id keeps processes apart and the atomic counter keeps threads apart, so two
    // writers of the same mesh do not share a temporary file. Names end like
    // ".navmesh.tmp.4242.0".
    static std::atomic<unsigned> counter{0};
    const fs::path temp =
        file.string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    const std::vector<uint8_t> bytes = data.Serialize();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temp.string() + ": " + std::strerror(errno));
    size_t done = 0;
    // write may take only part of the data, so the loop goes on from `done`; a call interrupted by
    // a signal is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. fsync runs only when all bytes were written.
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    // Saved at once because close and remove can overwrite errno.
    const int saved = errno;
    ::close(fd);
    if (!written) {
        fs::remove(temp, ec);
        return fail("cannot write " + temp.string() + ": " + std::strerror(saved));
    }
    // Replaces a file already there, which is how a damaged cache file gets superseded.
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return fail("cannot rename into " + file.string() + ": " + ec.message());
    }
    return true;
}

NavLoadResult LoadOrBakeNavMesh(const NavInputGeometry& geometry, const NavBakeSettings& settings,
                                const NavCacheOptions& options) {
    NavLoadResult result;
    const uint64_t hash = NavSourceHash(geometry, settings);
    const fs::path file = options.enabled ? NavCacheFile(options, hash) : fs::path();
    if (options.enabled && file.empty())
        Log::WarningOnce("nav.cache.nohome",
                         "Navigation cache disabled: no XDG_CACHE_HOME or HOME folder");

    if (!file.empty()) {
        NavMeshData cached;
        std::string why;
        switch (ReadNavCacheFile(file, hash, cached, &why)) {
            case NavCacheRead::Hit:
                result.mesh = NavMesh::Create(cached, &why);
                if (result.mesh) {
                    result.fromCache = true;
                    return result;
                }
                // A file that parses but that NavMesh::Create rejects is handled as damaged, with
                // the reason Create put in `why`.
                [[fallthrough]];
            case NavCacheRead::Damaged:
                result.cacheDamaged = true;
                Log::Warning("Navigation cache file " + file.string() + " is unusable (" + why +
                             "); baking again");
                break;
            case NavCacheRead::Missing:
                break;
        }
    }

    NavBakeResult baked = BakeNavMesh(geometry, settings);
    // Input with nothing walkable ends here too. No file is written for it, so the next load bakes
    // again.
    if (!baked.ok()) {
        result.error = baked.error;
        Log::Warning("Navigation mesh not baked: " + baked.error);
        return result;
    }
    std::string why;
    // Built before storing, so data that does not load never reaches the cache.
    result.mesh = NavMesh::Create(baked.data, &why);
    if (!result.mesh) {
        result.error = why;
        Log::Warning("Navigation mesh does not load: " + why);
        return result;
    }
    if (!file.empty()) {
        result.stored = WriteNavCacheFile(file, baked.data, &why);
        if (!result.stored) Log::Warning("Navigation cache not written: " + why);
    }
    return result;
}

}  // namespace sortie
