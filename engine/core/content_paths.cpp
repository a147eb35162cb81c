/*
 * Builds the ordered list of content folders and looks up content-relative paths in it. The list
 * is made on the first Roots() call and cached; SetExecutableDir and SetBuildRoots empty it so
 * that the next call rebuilds it. They therefore also discard a list given to SetRoots, which has
 * to be called after them.
 */
#include "engine/core/content_paths.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace sortie {
namespace {

std::vector<fs::path>& RootList() {
    static std::vector<fs::path> roots;
    return roots;
}
fs::path& ExeDir() {
    static fs::path dir;
    return dir;
}
std::vector<fs::path>& BuildRoots() {
    static std::vector<fs::path> roots = {SORTIE_SOURCE_CONTENT_DIR, SORTIE_BINARY_CONTENT_DIR};
    return roots;
}

// Missing folders are skipped silently; the error_code overloads report failure without throwing.
void AddIfDir(std::vector<fs::path>& out, const fs::path& p) {
    std::error_code ec;
    if (!p.empty() && fs::is_directory(p, ec)) out.push_back(fs::weakly_canonical(p, ec));
}

}  // namespace

const std::vector<fs::path>& ContentPaths::Roots() {
    auto& roots = RootList();
    // An empty list means "not built yet", so SetRoots({}) brings the defaults back.
    if (roots.empty()) {
        const char* authored = std::getenv("SORTIE_CONTENT");
        const char* built = std::getenv("SORTIE_BUILD_CONTENT");
        // A variable that is set replaces the default even if its folder is missing: a wrong
        // SORTIE_CONTENT means ./content is not tried here.
        AddIfDir(roots, authored && *authored ? fs::path(authored) : fs::path("content"));
        AddIfDir(roots, built && *built ? fs::path(built) : fs::path("build/content"));
        if (!ExeDir().empty()) {
            // build/bin/sortie: the generated content is build/content, the authored one
            // ../content.
            AddIfDir(roots, ExeDir() / ".." / ".." / "content");
            AddIfDir(roots, ExeDir() / ".." / "content");
        }
        for (const auto& r : BuildRoots()) AddIfDir(roots, r);
    }
    return roots;
}

void ContentPaths::SetRoots(std::vector<fs::path> roots) {
    RootList() = std::move(roots);
}

void ContentPaths::SetExecutableDir(const fs::path& dir) {
    ExeDir() = dir;
    RootList().clear();
}

void ContentPaths::SetBuildRoots(const fs::path& authored, const fs::path& generated) {
    BuildRoots() = {authored, generated};
    RootList().clear();
}

bool ContentPaths::IsSafeRelative(const std::string& relative) {
    if (relative.empty() || relative.find('\0') != std::string::npos) return false;
    fs::path p(relative);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Only a whole ".." component is refused: "a..b/c" passes, while "a/../b" fails although it
    // would stay inside the root.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<fs::path> ContentPaths::Resolve(const std::string& relative) {
    if (!IsSafeRelative(relative)) return std::nullopt;
    std::error_code ec;
    for (const auto& root : Roots()) {
        fs::path candidate = root / relative;
        // The first root holding a regular file wins, so an earlier root hides a same-named file
        // in a later one; a directory does not match.
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace sortie
