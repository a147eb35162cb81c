#pragma once
// A straight-alpha RGBA image that shapes are painted into with anti-aliased edges (the
// coverage of a pixel is how far its centre lies inside the edge, over one pixel), and the
// PNG writer for it.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "tools/uigen/shape.h"

namespace sortie::uigen {

using Colour = glm::vec4;  // straight RGBA, 0..1

class Raster {
public:
    Raster(int width, int height);  // transparent
    int width() const { return width_; }
    int height() const { return height_; }

    // Paints `colour` over the image where `shape` covers it.
    void Paint(const Shape& shape, Colour colour);
    // The same with a colour that varies over the image (gradients).
    void Paint(const Shape& shape, const std::function<Colour(Vec2)>& colour);

    Colour At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
    // 8-bit RGBA rows, top row first.
    std::vector<unsigned char> Bytes() const;

private:
    int width_, height_;
    std::vector<Colour> pixels_;
};

// Coverage (0..1) of the pixel whose centre is at signed distance `d` from an edge.
float Coverage(float d);

// False when the file cannot be written.
bool WritePng(const std::string& path, const Raster& image);

}  // namespace sortie::uigen
