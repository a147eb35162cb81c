#include "tools/uigen/raster.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace sortie::uigen {
namespace {

float Alpha(const Raster& r, int x, int y) {
    return r.At(x, y).a;
}

// A painted disc covers its area, with partly covered pixels only along its edge.
TEST(Raster, ADiscCoversItsAreaWithSoftEdges) {
    Raster r(64, 64);
    r.Paint(Circle({32, 32}, 20), Colour(1));
    float area = 0;
    int soft = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float a = Alpha(r, x, y);
            area += a;
            if (a > 0 && a < 1) {
                ++soft;
                const float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
                EXPECT_NEAR(d, 20, 1.0f) << x << "," << y;
            }
        }
    EXPECT_NEAR(area, std::numbers::pi_v<float> * 20 * 20, 0.01f * 1257);
    EXPECT_GT(soft, 60) << "the edge is anti-aliased all round";
    EXPECT_EQ(Alpha(r, 32, 32), 1);
    EXPECT_EQ(Alpha(r, 2, 2), 0);
}

// Signs of the shapes at points inside (< 0) and outside (> 0).
TEST(Shapes, InsideAndOutside) {
    // An L: the square 0..40 without its upper-right quarter (y down).
    const Shape ell = Polygon({{0, 0}, {20, 0}, {20, 20}, {40, 20}, {40, 40}, {0, 40}});
    // Three quarters of a ring, its gap on the right (between -45 and 45 degrees).
    const Shape arc = Arc({50, 50}, 20, 4, 45, 315);
    const Shape hollow = Subtract(Circle({0, 0}, 10), Circle({0, 0}, 5));
    const struct {
        const char* what;
        const Shape& shape;
        Vec2 point;
        bool inside;
    } cases[] = {
        {"L foot", ell, {30, 30}, true},
        {"L stem", ell, {10, 10}, true},
        {"L notch", ell, {30, 10}, false},
        {"L beyond", ell, {45, 30}, false},
        {"arc top", arc, {50, 30}, true},
        {"arc left", arc, {30, 50}, true},
        {"arc gap", arc, {70, 50}, false},
        {"arc centre", arc, {50, 50}, false},
        {"hollow rim", hollow, {7, 0}, true},
        {"hollow hole", hollow, {2, 0}, false},
        {"outline edge", Outline(Circle({0, 0}, 10), 2), {9, 0}, true},
        {"outline inside", Outline(Circle({0, 0}, 10), 2), {5, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shape(c.point) < 0, c.inside) << c.what;
    EXPECT_NEAR(ell({30, 10}), 10, 1e-4f) << "the distance to the notch's corner";
}

// Painting over keeps straight alpha; the PNG reads back the same, top row first.
TEST(Raster, WritesWhatItPaintedAsPng) {
    Raster r(8, 4);
    r.Paint(RoundedBox({0, 0}, {8, 2}, 0), Colour(1, 0, 0, 1));     // top half red
    r.Paint(RoundedBox({0, 0}, {4, 4}, 0), Colour(0, 0, 1, 0.5f));  // half-clear blue over it
    EXPECT_NEAR(r.At(1, 0).r, 0.5f, 1e-4f);
    EXPECT_NEAR(r.At(1, 0).a, 1, 1e-4f);
    EXPECT_NEAR(r.At(1, 3).b, 1, 1e-4f) << "colour over nothing keeps its own colour";
    EXPECT_NEAR(r.At(1, 3).a, 0.5f, 1e-4f);

    const auto file = std::filesystem::temp_directory_path() / "uigen_raster_test.png";
    ASSERT_TRUE(WritePng(file.string(), r));
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(std::vector<unsigned char>(px, px + w * h * 4), r.Bytes());
    EXPECT_EQ(px[(0 * 8 + 6) * 4 + 0], 255) << "row 0 is the top row: red";
    EXPECT_EQ(px[(3 * 8 + 6) * 4 + 3], 0) << "bottom right stays clear";
    stbi_image_free(px);
    std::filesystem::remove(file);
    EXPECT_FALSE(WritePng("/no/such/dir/x.png", r));
}

}  // namespace
}  // namespace sortie::uigen
