#include "tools/uigen/icons.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/uigen/raster.h"
#include "tools/uigen/sprites.h"

namespace sortie::uigen {
namespace {

// Every pictogram is a solid, legible mark: it fills a fair share of its square, reaches
// nowhere near the edges (nothing cut off when drawn on a round face), and no two are alike.
TEST(Icons, AreDistinctMarksInsideTheirMargins) {
    constexpr int kMargin = 6;  // pixels left clear along every edge
    std::set<std::string> names;
    std::set<std::vector<unsigned char>> looks;
    for (const Icon& icon : Icons()) {
        SCOPED_TRACE(icon.name);
        EXPECT_TRUE(names.insert(icon.name).second) << "one file per name";
        Raster r(kIconSize, kIconSize);
        r.Paint(icon.shape, Colour(1));
        float area = 0, nearEdge = 0;
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x) {
                area += r.At(x, y).a;
                const bool edge = x < kMargin || y < kMargin || x >= kIconSize - kMargin ||
                                  y >= kIconSize - kMargin;
                if (edge) nearEdge += r.At(x, y).a;
            }
        const float share = area / (kIconSize * kIconSize);
        EXPECT_GT(share, 0.08f);
        EXPECT_LT(share, 0.6f);
        EXPECT_EQ(nearEdge, 0);
        EXPECT_TRUE(looks.insert(r.Bytes()).second) << "looks like another icon";
    }
    EXPECT_EQ(names.size(), 19u);
}

// Nine-sliced sprites keep their borders inside the image, and their corners round.
TEST(Sprites, SlicedBordersFitTheirImages) {
    for (const SpriteSheet& s : Sprites()) {
        SCOPED_TRACE(s.name);
        EXPECT_LE(s.border.x + s.border.z, s.image.width());
        EXPECT_LE(s.border.y + s.border.w, s.image.height());
        if (s.border == glm::vec4(0)) continue;
        EXPECT_LT(s.image.At(0, 0).a, 0.05f) << "a rounded corner is clear";
        EXPECT_GT(s.image.At(s.image.width() / 2, 0).a, 0.05f) << "the edge's middle is drawn";
    }
}

}  // namespace
}  // namespace sortie::uigen
