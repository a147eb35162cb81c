// uigen OUTDIR: writes the UI's sprites, OUTDIR/sprites/<name>.png (with a
// <name>.png.sprite.json beside nine-sliced ones), its pictograms, OUTDIR/icons/<name>.png,
// the weapons' pictures, OUTDIR/weapons/<name>.png, and the crosshair parts,
// OUTDIR/crosshair/<name>.png.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/uigen/icons.h"
#include "tools/uigen/raster.h"
#include "tools/uigen/sprites.h"
#include "tools/uigen/weapon_images.h"

namespace {

using namespace sortie::uigen;

// The four numbers go out in the vec4's own x, y, z, w order, which SpriteSheet defines as left,
// bottom, right, top. A path that cannot be opened leaves the stream failed, so the test on return
// covers that case as well.
bool WriteSliceFile(const std::string& path, glm::vec4 border) {
    std::ofstream out(path);
    out << "{\"border\": [" << border.x << ", " << border.y << ", " << border.z << ", " << border.w
        << "]}\n";
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uigen OUTDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path sprites = fs::path(argv[1]) / "sprites";
    const fs::path icons = fs::path(argv[1]) / "icons";
    // The error_code overloads report failure without throwing. A directory that cannot be made
    // shows up at the first file written into it, where fail names the path.
    std::error_code ec;
    fs::create_directories(sprites, ec);
    fs::create_directories(icons, ec);

    auto fail = [](const fs::path& file) {
        std::fprintf(stderr, "uigen: cannot write %s\n", file.c_str());
        return 1;
    };
    for (const SpriteSheet& s : Sprites()) {
        const fs::path file = sprites / (s.name + ".png");
        if (!WritePng(file.string(), s.image)) return fail(file);
        const fs::path side = file.string() + ".sprite.json";
        // A zero border means no side file, so disc writes only disc.png while box also writes
        // box.png.sprite.json holding 20 four times.
        if (s.border != glm::vec4(0) && !WriteSliceFile(side.string(), s.border)) return fail(side);
    }
    const std::vector<std::pair<fs::path, std::vector<Icon>>> pictures = {
        {icons, Icons()},
        {fs::path(argv[1]) / "weapons", WeaponImages()},
        {fs::path(argv[1]) / "crosshair", CrosshairParts()}};
    for (const auto& [dir, list] : pictures) {
        fs::create_directories(dir, ec);
        for (const Icon& icon : list) {
            // Each picture needs its own transparent raster, since Paint blends over what is
            // already there.
            Raster r(kIconSize, kIconSize);
            r.Paint(icon.shape, Colour(1, 1, 1, 1));
            const fs::path file = dir / (std::string(icon.name) + ".png");
            if (!WritePng(file.string(), r)) return fail(file);
        }
    }
    return 0;
}
