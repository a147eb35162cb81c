#pragma once
// Where content lives: the authored folder (content/) and the generated one (build/content),
// and turning a content-relative path from a file into a safe file-system path.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sortie {

class ContentPaths {
public:
    // Roots searched in order. Defaults: $SORTIE_CONTENT or ./content, then
    // $SORTIE_BUILD_CONTENT or ./build/content, then the same two beside the executable, then
    // the source and build folders this program was built from.
    static const std::vector<std::filesystem::path>& Roots();
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static void SetExecutableDir(const std::filesystem::path& dir);
    // Last-resort roots (the source and build folders the executable was built from).
    static void SetBuildRoots(const std::filesystem::path& authored,
                              const std::filesystem::path& generated);

    // The file a content-relative path names, searching the roots in order. Refuses absolute
    // paths and paths that climb out of a root with "..": content files cannot reach
    // elsewhere on the disk. Empty when no root holds the file.
    static std::optional<std::filesystem::path> Resolve(const std::string& relative);
    // Whether `relative` is a path a content file may name (see Resolve).
    static bool IsSafeRelative(const std::string& relative);
};

}  // namespace sortie
