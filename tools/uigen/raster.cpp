/*
 * Samples a shape's signed distance at each pixel centre, turns it into coverage and blends the
 * colour over the pixels already there, so the order of Paint calls is the stacking order. Pixels
 * stay float with straight alpha until Bytes rounds them to 8 bits for WritePng.
 */
#include "tools/uigen/raster.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

namespace sortie::uigen {

// An edge through the centre (d = 0) gives 0.5; half a pixel inside gives 1, half a pixel outside
// 0.
float Coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

Raster::Raster(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height, Colour(0)) {}

void Raster::Paint(const Shape& shape, Colour colour) {
    Paint(shape, [colour](Vec2) { return colour; });
}

void Raster::Paint(const Shape& shape, const std::function<Colour(Vec2)>& colour) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Vec2 p(x + 0.5f, y + 0.5f);
            const float cover = Coverage(shape(p));
            if (cover <= 0) continue;
            const Colour src = colour(p);
            const float a = src.a * cover;
            Colour& dst = pixels_[size_t(y) * width_ + x];
            // Colours are weighted by alpha, then divided by the total: 0.8 over 0.14 leaves
            // 0.828. A zero total must skip that division.
            const float outA = a + dst.a * (1 - a);
            if (outA <= 0) continue;
            const glm::vec3 rgb = (glm::vec3(src) * a + glm::vec3(dst) * dst.a * (1 - a)) / outA;
            dst = Colour(rgb, outA);
        }
}

std::vector<unsigned char> Raster::Bytes() const {
    std::vector<unsigned char> out(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i)
        for (int c = 0; c < 4; ++c)
            out[i * 4 + c] = static_cast<unsigned char>(
                std::lround(std::clamp(pixels_[i][c], 0.0f, 1.0f) * 255));
    return out;
}

bool WritePng(const std::string& path, const Raster& image) {
    const std::vector<unsigned char> bytes = image.Bytes();
    return stbi_write_png(path.c_str(), image.width(), image.height(), 4, bytes.data(),
                          image.width() * 4) != 0;
}

}  // namespace sortie::uigen
