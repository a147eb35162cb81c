#include "tools/uigen/weapon_images.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/uigen/raster.h"

namespace sortie::uigen {
namespace {

// Every weapon picture and crosshair part is a visible mark inside its square (nothing cut
// off at an edge), and no two pictures are alike.
TEST(WeaponImages, AreDistinctMarksInsideTheirSquares) {
    std::set<std::vector<unsigned char>> looks;
    std::vector<Icon> all = WeaponImages();
    for (const Icon& part : CrosshairParts()) all.push_back(part);
    for (const Icon& icon : all) {
        SCOPED_TRACE(icon.name);
        Raster r(kIconSize, kIconSize);
        r.Paint(icon.shape, Colour(1));
        float area = 0, onEdge = 0;
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x) {
                area += r.At(x, y).a;
                if (x == 0 || y == 0 || x == kIconSize - 1 || y == kIconSize - 1) onEdge += r.At(x, y).a;
            }
        EXPECT_GT(area / (kIconSize * kIconSize), 0.03f);
        EXPECT_EQ(onEdge, 0);
        EXPECT_TRUE(looks.insert(r.Bytes()).second) << "looks like another picture";
    }
    EXPECT_EQ(WeaponImages().size(), 10u);
}

}  // namespace
}  // namespace sortie::uigen
