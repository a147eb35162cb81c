#pragma once
// Texture2D: an RGBA8 image in CPU memory, uploaded by the renderer on first use and again
// when `version` changes. Loaded from PNG or JPG; a missing or corrupt file gives a magenta
// texture and a warning, never a failure.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

enum class TextureWrap { Repeat = 0, Clamp = 1 };
enum class TextureFilter { Point = 0, Bilinear = 1, Trilinear = 2 };

class Texture2D {
public:
    static constexpr const char* kAssetType = "Texture2D";
    Texture2D() = default;
    // A width x height texture of one colour (straight RGBA in 0..1); sizes clamped to >= 1.
    Texture2D(int width, int height, const Vec4& color);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows top to bottom, 4 bytes a pixel.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Replaces the image (pixels must hold width * height * 4 bytes; otherwise ignored, false).
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    Vec4 GetPixel(int x, int y) const;  // clamped coordinates, row 0 at the top
    // True when this texture stands in for a file that could not be read.
    bool isFallback() const { return fallback_; }

    std::string name;
    std::string assetPath;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Trilinear;
    uint64_t version = 0;

    // Reads a PNG or JPG file; on failure logs a warning naming the file and returns the
    // magenta fallback (never null).
    static std::shared_ptr<Texture2D> Load(const std::string& path);
    // Decodes an in-memory PNG/JPG; null (no log) when the bytes are not an image.
    static std::shared_ptr<Texture2D> Decode(const uint8_t* bytes, size_t size);
    // 2x2 magenta: the stand-in for missing textures.
    static std::shared_ptr<Texture2D> Magenta();
    // Shared 1x1 white (materials without _MainTex sample it).
    static const std::shared_ptr<Texture2D>& White();

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    bool fallback_ = false;
};

}  // namespace sortie
