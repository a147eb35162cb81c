/*
 * Converts between line-based triangle text and NavInputGeometry. The reader takes each line by
 * its first word, keeps a current area that is stamped on the triangles of later faces, and hands
 * its result over only when the whole stream has parsed, so a failed read leaves the caller's
 * geometry alone. The writer mirrors this state: it starts from the same default area and prints
 * an area line only on a change.
 */
#include "engine/nav/nav_obj.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/nav/nav_areas.h"

namespace sortie {

namespace {
bool ParseFloat(const std::string& s, float& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // from_chars may stop early and accepts "inf" and "nan", so "1.5x" fails on `p == end` and the
    // other two on IsFinite.
    return ec == std::errc() && p == end && mathx::IsFinite(v);
}
bool ParseInt(std::string_view s, long& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end;
}
}  // namespace

bool ReadNavObj(std::istream& in, NavInputGeometry& out, std::string* error) {
    NavInputGeometry g;
    uint8_t area = kNavAreaWalkable;
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string key;
        // Blank lines fail the extraction and are skipped too, so key[0] exists when it is tested.
        if (!(ls >> key) || key[0] == '#') continue;
        if (key == "v") {
            std::string x, y, z;
            Vec3 v;
            if (!(ls >> x >> y >> z) || !ParseFloat(x, v.x) || !ParseFloat(y, v.y) ||
                !ParseFloat(z, v.z))
                return fail("expected three finite numbers after 'v'");
            g.vertices.push_back(v);
        } else if (key == "f") {
            std::vector<uint32_t> face;
            std::string item;
            while (ls >> item) {
                long i = 0;
                if (!ParseInt(std::string_view(item).substr(0, item.find('/')), i) || i == 0)
                    return fail("bad vertex index '" + item + "'");
                const long n = static_cast<long>(g.vertices.size());
                // With 4 vertices read so far, 1 gives 0, -1 gives 3 and -5 gives -1, which is
                // refused. A face can only use vertices that stand above it.
                const long index = i > 0 ? i - 1 : n + i;
                if (index < 0 || index >= n) return fail("vertex " + item + " does not exist");
                face.push_back(static_cast<uint32_t>(index));
            }
            if (face.size() < 3) return fail("a face needs at least three vertices");
            // A quad 0 1 2 3 becomes (0,1,2) and (0,2,3). One area is added per triangle, which
            // keeps both lists in step.
            for (size_t k = 1; k + 1 < face.size(); ++k) {
                g.triangles.insert(g.triangles.end(), {face[0], face[k], face[k + 1]});
                g.areas.push_back(area);
            }
        } else if (key == "area") {
            std::string a;
            long v = 0;
            if (!(ls >> a) || !ParseInt(a, v) || v < 0 || v >= kNavMaxAreas)
                return fail("expected an area index 0..15");
            area = static_cast<uint8_t>(v);
        }
    }
    out = std::move(g);
    return true;
}

bool ReadNavObjFile(const std::filesystem::path& file, NavInputGeometry& out, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return false;
    }
    return ReadNavObj(in, out, error);
}

void WriteNavObj(std::ostream& out, const NavInputGeometry& g) {
    char buf[96];
    for (const Vec3& v : g.vertices) {
        // %.9g round-trips every float exactly.
        std::snprintf(buf, sizeof(buf), "v %.9g %.9g %.9g\n", v.x, v.y, v.z);
        out << buf;
    }
    int area = kNavAreaWalkable;
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        // Triangles without an area entry count as walkable. The value is an int because a uint8_t
        // would print as a character.
        const int a = t < g.areas.size() ? g.areas[t] : kNavAreaWalkable;
        if (a != area) out << "area " << a << '\n';
        area = a;
        out << "f " << g.triangles[t * 3] + 1 << ' ' << g.triangles[t * 3 + 1] + 1 << ' '
            << g.triangles[t * 3 + 2] + 1 << '\n';
    }
}

bool WriteNavObjFile(const std::filesystem::path& file, const NavInputGeometry& g,
                     std::string* error) {
    std::ofstream out(file);
    if (out) WriteNavObj(out, g);
    // Flushing first brings buffered write errors into the stream state, so the one test below
    // covers opening and writing.
    out.flush();
    if (!out) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace sortie
