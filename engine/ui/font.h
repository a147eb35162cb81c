#pragma once
// Font: a TrueType face (stb_truetype) with glyphs rasterised on demand into one shared
// RGBA atlas (white, coverage in alpha). Glyphs are cached per pixel size. A font whose file
// is missing or unreadable is a placeholder: it draws each character as a box and warns once.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/mathx.h"
#include "engine/render/overlay.h"

namespace sortie::ui {

struct Glyph {
    Vec4 uv{0, 0, 0, 0};  // u0, v0 (top), u1, v1 (bottom) in the atlas
    // Bitmap box relative to the pen on the baseline, pixels, y up: x0, y0 (bottom), x1, y1.
    Vec4 box{0, 0, 0, 0};
    float advance = 0;  // pixels
    bool empty = true;  // nothing to draw (space)
};

class Font {
public:
    static constexpr const char* kAssetType = "Font";
    static constexpr int kAtlasSize = 1024;  // pixels per side
    static constexpr int kMaxPixelSize = 256;

    ~Font();
    std::string assetPath;

    // Loads a TrueType file (content path, see ResolveContentPath); cached by path.
    // Never null: a failure gives a placeholder font and a warning once per path.
    static std::shared_ptr<Font> Load(const std::string& path);
    // The bundled DejaVu Sans ("fonts/DejaVuSans.ttf").
    static std::shared_ptr<Font> Default();
    static constexpr const char* kDefaultPath = "fonts/DejaVuSans.ttf";

    bool placeholder() const { return face_ == nullptr; }
    // Vertical metrics at a pixel size: ascent above the baseline (> 0), descent below it
    // (< 0), and the distance between baselines.
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;
    float LineHeight(int pixelSize) const;
    // Rasterises the glyph when first asked; pixelSize is clamped to 1..kMaxPixelSize.
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize) const;
    // The atlas all glyphs of this font live in; its version changes when glyphs are added.
    const std::shared_ptr<Image2D>& atlas() const { return atlas_; }
    bool HasGlyph(char32_t codepoint) const;

private:
    Font();
    struct Face;
    bool Insert(int w, int h, int& x, int& y);
    void ResetAtlas();
    std::unique_ptr<Face> face_;
    std::vector<uint8_t> fileData_;
    std::shared_ptr<Image2D> atlas_;
    std::map<std::pair<char32_t, int>, Glyph> glyphs_;
    struct Packer;
    std::unique_ptr<Packer> packer_;
};

}  // namespace sortie::ui
