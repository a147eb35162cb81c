/*
 * Keeps RGBA images in memory, filled from one colour, from given bytes, or from files decoded by
 * stb_image. Both decoding paths ask for four channels whatever the file holds, and hand a copy to
 * SetPixels, which checks the size and raises the version. Decode answers failure with null, Load
 * with a magenta texture.
 */
#include "engine/render/texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace sortie {

namespace {
// Clamping first keeps values outside 0..1 from wrapping round; 0.5 gives 127.5, which rounds to
// 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(mathx::Clamp01(v) * 255.0f));
}
}  // namespace

Texture2D::Texture2D(int width, int height, const Vec4& color) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.resize(size_t(width_) * height_ * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = ToByte(color.r);
        pixels_[i + 1] = ToByte(color.g);
        pixels_[i + 2] = ToByte(color.b);
        pixels_[i + 3] = ToByte(color.a);
    }
}

bool Texture2D::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // Widening to size_t first keeps the product from overflowing int. A refused call leaves the
    // old image and version as they were.
    if (width < 1 || height < 1 || rgba.size() != size_t(width) * height * 4) return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version;
    return true;
}

Vec4 Texture2D::GetPixel(int x, int y) const {
    // An empty texture has width 0, which would give the clamp below an upper bound of -1.
    if (pixels_.empty()) return Vec4(0);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const uint8_t* bytes, size_t size) {
    // stb_image takes the length as an int, so larger buffers are refused before the cast.
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) return nullptr;
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load_from_memory(bytes, int(size), &w, &h, &n, 4);
    if (!data) return nullptr;
    auto tex = std::make_shared<Texture2D>();
    tex->SetPixels(w, h, std::vector<uint8_t>(data, data + size_t(w) * h * 4));
    stbi_image_free(data);
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        Log::Warning("Texture2D: cannot read \"" + path + "\" (" + (why ? why : "unknown") +
                     "); using magenta");
        auto tex = Magenta();
        tex->assetPath = path;
        return tex;
    }
    auto tex = std::make_shared<Texture2D>();
    tex->SetPixels(w, h, std::vector<uint8_t>(data, data + size_t(w) * h * 4));
    stbi_image_free(data);
    tex->assetPath = path;
    // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
    tex->name = path.substr(path.find_last_of('/') + 1);
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::Magenta() {
    auto tex = std::make_shared<Texture2D>(2, 2, Vec4(1, 0, 1, 1));
    tex->name = "Magenta";
    tex->fallback_ = true;
    tex->filter = TextureFilter::Point;
    return tex;
}

const std::shared_ptr<Texture2D>& Texture2D::White() {
    static const auto white = [] {
        auto t = std::make_shared<Texture2D>(1, 1, Vec4(1));
        t->name = "White";
        return t;
    }();
    return white;
}

}  // namespace sortie
