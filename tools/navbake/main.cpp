// navbake: bakes a level's navigation mesh ahead of time into the bake cache (or a given
// file), so that the game loads it without baking.
//
//   navbake LEVEL.obj [--settings FILE.json] [--radius M] [--height M] [--climb M]
//                     [--slope DEG] [--cell-size M] [--cell-height M] [--tile-size CELLS]
//                     [--cache-dir DIR | --out FILE]
//
// Exit codes: 0 baked, 1 bad arguments or input, 2 nothing walkable / bake failed, 3 not written.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/serde.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_obj.h"

namespace {

using namespace sortie;

int Usage(const char* why) {
    std::fprintf(stderr,
                 "navbake: %s\n"
                 "usage: navbake LEVEL.obj [--settings FILE.json] [--radius M] [--height M]\n"
                 "       [--climb M] [--slope DEG] [--cell-size M] [--cell-height M]\n"
                 "       [--tile-size CELLS] [--cache-dir DIR | --out FILE]\n",
                 why);
    return 1;
}

// strtof stops at the first character it can't use, so the text counts as a number only when the
// end pointer reaches its terminator and has moved at all: "0.6" passes, while "0.6m" and an empty
// argument fail. On failure out keeps its old value.
bool ParseNumber(const char* text, float& out) {
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (!end || *end || end == text) return false;
    out = v;
    return true;
}

// Fills s from a JSON file and prints each problem found, not just the first. A false return means
// the messages are already on stderr, so the caller only has to exit.
bool ReadSettings(const std::string& file, NavBakeSettings& s) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "navbake: cannot open %s\n", file.c_str());
        return false;
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which is tested below and reported like any other error.
    const Json j = Json::parse(in, nullptr, false);
    LoadContext ctx;
    ctx.file = file;
    if (j.is_discarded())
        ctx.Error("not valid JSON");
    else
        Serde<NavBakeSettings>::Read(j, s, ctx);
    for (const std::string& e : ctx.errors) std::fprintf(stderr, "navbake: %s\n", e.c_str());
    return ctx.errors.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string input, out, settingsFile;
    NavCacheOptions cache;
    NavBakeSettings s;
    // Ties a flag to the float it sets. The pointers lead into s and tileSize, so both must stay
    // in place until the pending values are written.
    struct Override {
        const char* flag;
        float* value;
    };
    // The table holds only float pointers, but s.tileSize is an int, so this flag goes through a
    // float of its own. The initial -1 marks it as not given.
    float tileSize = -1;
    const Override overrides[] = {
        {"--radius", &s.agentRadius},  {"--height", &s.agentHeight},
        {"--climb", &s.agentMaxClimb}, {"--slope", &s.agentMaxSlope},
        {"--cell-size", &s.cellSize},  {"--cell-height", &s.cellHeight},
        {"--tile-size", &tileSize},
    };
    // Flag values wait here until the settings file has been read, so a flag wins over the file
    // wherever it stands on the command line. Of a repeated flag the last one wins, as the list is
    // applied in order.
    std::vector<std::pair<float*, float>> pending;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--settings" && hasValue) {
            settingsFile = argv[++i];
        } else if (arg == "--cache-dir" && hasValue) {
            cache.directory = argv[++i];
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            bool known = false;
            for (const Override& o : overrides)
                if (arg == o.flag) {
                    float v = 0;
                    // hasValue is tested first, which keeps ++i from stepping past the last
                    // argument.
                    if (!hasValue || !ParseNumber(argv[++i], v))
                        return Usage(("expected a number after " + arg).c_str());
                    pending.emplace_back(o.value, v);
                    known = true;
                }
            if (!known) return Usage(("unknown option " + arg).c_str());
        } else if (input.empty()) {
            input = arg;
        } else {
            return Usage("more than one input file");
        }
    }
    if (input.empty()) return Usage("no input file");
    if (!out.empty() && !cache.directory.empty())
        return Usage("--out and --cache-dir exclude each other");
    // The settings file first, then the flags on top of it.
    if (!settingsFile.empty() && !ReadSettings(settingsFile, s)) return 1;
    for (auto [field, value] : pending) *field = value;
    // The cast drops any fraction: 48.9 becomes 48.
    if (tileSize >= 0) s.tileSize = static_cast<int>(tileSize);
    // Checked only now, so that the mix of defaults, file and flags is judged as a whole.
    if (const std::string e = s.Validate(); !e.empty()) return Usage(e.c_str());

    NavInputGeometry geometry;
    std::string error;
    if (!ReadNavObjFile(input, geometry, &error)) {
        std::fprintf(stderr, "navbake: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    // The timed span covers the bake alone, without reading the level or writing the result.
    const auto start = std::chrono::steady_clock::now();
    NavBakeResult r = BakeNavMesh(geometry, s);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!r.ok()) {
        std::fprintf(stderr, "navbake: %s: %s\n", input.c_str(), r.error.c_str());
        return 2;
    }
    // The cache file is located by the hash that the bake returns, so this path can't be worked
    // out earlier. An empty path can only come from the cache branch.
    const std::filesystem::path file =
        out.empty() ? NavCacheFile(cache, r.data.sourceHash) : std::filesystem::path(out);
    if (file.empty()) {
        std::fprintf(stderr, "navbake: no cache folder (set XDG_CACHE_HOME or HOME, or --out)\n");
        return 3;
    }
    if (!WriteNavCacheFile(file, r.data, &error)) {
        std::fprintf(stderr, "navbake: %s\n", error.c_str());
        return 3;
    }
    // The mesh is built from the baked data just to get the polygon count for the report; the exit
    // code doesn't depend on it.
    auto mesh = NavMesh::Create(r.data, &error);
    std::printf("navbake: %zu triangles -> %d tiles, %d polygons in %.1f ms\nwrote %s\n",
                geometry.triangleCount(), r.tilesWithPolys, mesh ? mesh->polygonCount() : 0, ms,
                file.string().c_str());
    return 0;
}
