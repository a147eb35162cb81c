/*
 * Loads TrueType faces and draws their glyphs on demand into one atlas per font. Load returns a
 * live font from a cache by path or reads the file; if that fails, face_ stays null and the
 * metrics and glyphs switch to fixed proportions. GetGlyph looks in glyphs_ first, then reserves
 * room through Insert, writes the pixels and raises the atlas version. Atlas pixels, packer and
 * glyphs_ belong together, so ResetAtlas renews all three at once.
 */
#include "engine/ui/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/log.h"
#include "engine/ui/sprite.h"

namespace sortie::ui {

// stb_truetype keeps a pointer to the font data and does not copy it, so fileData_ must stay
// unchanged as long as the face is used.
struct Font::Face {
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
};

// The context points into nodes, so the vector must not be resized after stbrp_init_target.
struct Font::Packer {
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
};

namespace {
constexpr int kPadding = 1;    // empty pixels around each glyph against bleeding
constexpr int kWhiteSize = 4;  // a solid block at the atlas origin for placeholder boxes

int ClampSize(int px) {
    return std::clamp(px, 1, Font::kMaxPixelSize);
}
}  // namespace

Font::Font() : atlas_(std::make_shared<Image2D>()), packer_(std::make_unique<Packer>()) {
    ResetAtlas();
}
Font::~Font() = default;

// Also ends the life of each Glyph reference handed out before, since glyphs_ is cleared.
void Font::ResetAtlas() {
    atlas_->width = kAtlasSize;
    atlas_->height = kAtlasSize;
    atlas_->rgba.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4, 0);
    for (int y = 0; y < kWhiteSize; ++y)
        for (int x = 0; x < kWhiteSize; ++x)
            for (int c = 0; c < 4; ++c) atlas_->rgba[(y * kAtlasSize + x) * 4 + c] = 255;
    ++atlas_->version;
    glyphs_.clear();
    // One node per pixel of atlas width is enough for the packer never to run short of nodes.
    packer_->nodes.assign(kAtlasSize, {});
    stbrp_init_target(&packer_->context, kAtlasSize, kAtlasSize, packer_->nodes.data(),
                      static_cast<int>(packer_->nodes.size()));
    int x, y;
    // As the first rectangle in an empty packer it lands at the origin, over the white pixels
    // written above.
    Insert(kWhiteSize, kWhiteSize, x, y);  // reserve the white block
}

// Padding is added on the right and bottom only: a 20 x 30 glyph reserves 21 x 31. On failure x
// and y are left alone.
bool Font::Insert(int w, int h, int& x, int& y) {
    stbrp_rect r{};
    r.w = w + kPadding;
    r.h = h + kPadding;
    if (!stbrp_pack_rects(&packer_->context, &r, 1) || !r.was_packed) return false;
    x = r.x;
    y = r.y;
    return true;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<Font>> cache;
    // Held during the whole load, so two threads asking for the same path do not both read the
    // file.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(path); it != cache.end())
        if (auto f = it->second.lock()) return f;
    std::shared_ptr<Font> font(new Font());
    font->assetPath = path;
    const std::string file = ResolveContentPath(path);
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        font->fileData_.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto face = std::make_unique<Face>();
    const unsigned char* data = font->fileData_.data();
    // An empty buffer is kept away from stb_truetype and takes the same placeholder branch as an
    // unreadable font.
    const int offset = font->fileData_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset >= 0 && stbtt_InitFont(&face->info, data, offset)) {
        stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
        font->face_ = std::move(face);
    } else {
        Log::WarningOnce("ui.font:" + path,
                         "UI font \"" + path + "\" could not be loaded; texts draw boxes");
    }
    cache[path] = font;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // The static pointer keeps this font alive after its last user is gone.
    static std::shared_ptr<Font> font = Load(kDefaultPath);
    return font;
}

float Font::Ascent(int px) const {
    px = ClampSize(px);
    // The placeholder proportions add up to one line: at 20 pixels ascent is 16, descent -4 and
    // line height 20.
    if (!face_) return px * 0.8f;
    return face_->ascent * stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(px));
}

float Font::Descent(int px) const {
    px = ClampSize(px);
    if (!face_) return -px * 0.2f;
    return face_->descent * stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(px));
}

float Font::LineHeight(int px) const {
    px = ClampSize(px);
    if (!face_) return static_cast<float>(px);
    // descent is negative, so subtracting it adds to the height.
    return (face_->ascent - face_->descent + face_->lineGap) *
           stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(px));
}

bool Font::HasGlyph(char32_t cp) const {
    // Index 0 is the font's "missing glyph".
    return face_ && stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp)) != 0;
}

float Font::Kerning(char32_t a, char32_t b, int px) const {
    if (!face_) return 0;
    const float scale = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(ClampSize(px)));
    return stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(a), static_cast<int>(b)) *
           scale;
}

// The returned reference stays valid while other glyphs are added, as std::map does not move its
// elements, but not beyond a ResetAtlas. The key uses the clamped size, so 300 and 256 share one
// entry.
const Glyph& Font::GetGlyph(char32_t cp, int px) {
    px = ClampSize(px);
    const auto key = std::make_pair(cp, px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    const float inv = 1.0f / kAtlasSize;
    if (!face_) {
        // Placeholder: a box of the white block, except for spaces.
        g.advance = px * 0.6f;
        g.empty = cp == U' ' || cp == U'\t';
        g.box = Vec4(px * 0.08f, 0, px * 0.52f, px * 0.7f);
        // One pixel inside the white block on each side, so that filtering at the edge picks up
        // only white.
        g.uv = Vec4(1 * inv, 1 * inv, (kWhiteSize - 1) * inv, (kWhiteSize - 1) * inv);
        return glyphs_[key] = g;
    }
    const float scale = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(px));
    const int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
    g.advance = advance * scale;
    int x0, y0, x1, y1;  // y down from the baseline
    stbtt_GetGlyphBitmapBox(&face_->info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A glyph without pixels, such as a space, is cached with its advance alone.
    if (w > 0 && h > 0) {
        int ax, ay;
        if (!Insert(w, h, ax, ay)) {
            // Atlas full: start again (texts rebuild their meshes every frame).
            Log::WarningOnce("ui.font.atlas:" + assetPath, "UI font atlas full; rebuilding it");
            ResetAtlas();
            // A glyph that does not fit even a fresh atlas keeps its advance and stays marked
            // empty.
            if (!Insert(w, h, ax, ay)) return glyphs_[key] = g;
        }
        std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&face_->info, bitmap.data(), w, h, w, scale, scale, index);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &atlas_->rgba[((ay + y) * kAtlasSize + ax + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = bitmap[y * w + x];
            }
        ++atlas_->version;
        g.empty = false;
        // Flips y from down to up: y0 = -20 and y1 = 5 give a bottom of -5 and a top of 20.
        g.box = Vec4(x0, -y1, x1, -y0);
        g.uv = Vec4(ax * inv, ay * inv, (ax + w) * inv, (ay + h) * inv);
    }
    return glyphs_[key] = g;
}

}  // namespace sortie::ui
