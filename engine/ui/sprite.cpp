/*
 * Loads images into shared textures and wraps them in sprites that describe a region, border and
 * pivot. LoadSprite asks LoadTexture for the pixels, lets FromTexture fill in whole-image
 * defaults, then overrides them from an optional JSON file beside the image. LoadTexture shares
 * live textures through a cache and falls back to a common placeholder, so both loaders return an
 * object even on failure. Sprite rectangles count y from the bottom while image rows and v run
 * from the top, which is why the lookups flip y.
 */
#include "engine/ui/sprite.h"

#include "engine/core/content_paths.h"

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace sortie::ui {
namespace {

// Holds weak references, so a texture is freed with its last user and the cache does not keep it
// alive. LoadTexture's mutex guards the map; use it only under that lock.
std::map<std::string, std::weak_ptr<Texture>>& TextureCache() {
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    return cache;
}

}  // namespace

// Gives left u, top v, right u, bottom v. For a 64 by 64 texture and rect (0, 32, 32, 32), the
// upper left quarter, the result is (0, 0, 0.5, 0.5). A missing texture or an empty rect gives the
// full range.
Vec4 Sprite::OuterUv() const {
    const int w = texture ? texture->width() : 0, h = texture ? texture->height() : 0;
    if (w <= 0 || h <= 0 || rect.z <= 0 || rect.w <= 0) return {0, 0, 1, 1};
    return {rect.x / w, 1.0f - (rect.y + rect.w) / h, (rect.x + rect.z) / w, 1.0f - rect.y / h};
}

Vec2 Sprite::PixelToUv(Vec2 pixel) const {
    const int w = texture ? texture->width() : 0, h = texture ? texture->height() : 0;
    if (w <= 0 || h <= 0) return {0, 0};
    return {pixel.x / w, 1.0f - pixel.y / h};
}

// Takes texture pixel coordinates, not offsets within the sprite, and returns 0 to 255, or -1 when
// the pixels can't be read, which callers must tell apart from transparent.
int Sprite::AlphaAt(int column, int rowFromBottom) const {
    if (!texture || !texture->readable || !texture->image || texture->image->rgba.empty())
        return -1;
    const Image2D& img = *texture->image;
    const int x0 = static_cast<int>(rect.x), y0 = static_cast<int>(rect.y);
    // The last column inside the rect: x 10 with width 5 ends at 14. The max keeps the range valid
    // for an empty rect, as std::clamp requires low <= high.
    const int x1 = std::max(x0, static_cast<int>(rect.x + rect.z) - 1);
    const int y1 = std::max(y0, static_cast<int>(rect.y + rect.w) - 1);
    const int cx = std::clamp(std::clamp(column, x0, x1), 0, img.width - 1);
    const int cy = std::clamp(std::clamp(rowFromBottom, y0, y1), 0, img.height - 1);
    const int row = img.height - 1 - cy;  // Image2D rows run top to bottom
    return img.rgba[(static_cast<size_t>(row) * img.width + cx) * 4 + 3];
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, Vec4 border,
                                            Vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->rect = Vec4(0, 0, texture ? texture->width() : 0, texture ? texture->height() : 0);
    s->border = border;
    s->pivot = pivot;
    if (texture) {
        s->assetPath = texture->assetPath;
        s->name = std::filesystem::path(texture->assetPath).stem().string();
    }
    // Moved last, because the lines above still read the texture.
    s->texture = std::move(texture);
    return s;
}

// Absolute paths bypass ContentPaths and need only exist. An empty string means not found.
std::string ResolveContentPath(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return {};
    if (fs::path(path).is_absolute()) return fs::exists(path) ? path : std::string();
    auto file = ContentPaths::Resolve(path);
    return file ? file->string() : std::string();
}

std::shared_ptr<Texture> MakeTexture(int width, int height, std::vector<uint8_t> rgba,
                                     std::string name) {
    auto t = std::make_shared<Texture>();
    auto img = std::make_shared<Image2D>();
    img->width = std::max(width, 0);
    img->height = std::max(height, 0);
    img->rgba = std::move(rgba);
    // Makes the buffer fit the size whatever was passed: 2 by 2 needs 16 bytes, so shorter data is
    // padded with transparent black and longer data is cut. The sizes are clamped first, since a
    // negative one would turn huge in the cast.
    img->rgba.resize(static_cast<size_t>(img->width) * img->height * 4, 0);
    img->version = 1;
    t->image = std::move(img);
    t->assetPath = std::move(name);
    return t;
}

// One shared instance that lives until the program ends; changing its pixels would show wherever
// it is used.
std::shared_ptr<Texture> PlaceholderTexture() {
    static std::shared_ptr<Texture> tex = [] {
        std::vector<uint8_t> px(8 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Squares of two pixels: (0, 0) and (1, 1) are coloured, (2, 0) is grey, (2, 2) is
                // coloured again.
                const bool on = ((x / 2) + (y / 2)) % 2 == 0;
                uint8_t* p = &px[(y * 8 + x) * 4];
                p[0] = on ? 230 : 90;
                p[1] = on ? 40 : 90;
                p[2] = on ? 200 : 90;
                p[3] = 255;
            }
        auto t = MakeTexture(8, 8, std::move(px), "placeholder");
        t->placeholder = true;
        return t;
    }();
    return tex;
}

std::shared_ptr<Texture> LoadTexture(const std::string& path) {
    static std::mutex mutex;
    // Held through decoding, so two threads asking for the same path do not load it twice; loads
    // of different files wait for each other as well.
    std::lock_guard lock(mutex);
    auto& cache = TextureCache();
    // The key is the path as given, so two spellings of one file make two textures. An expired
    // entry falls through to a reload, which overwrites it.
    if (auto it = cache.find(path); it != cache.end())
        if (auto t = it->second.lock()) return t;
    const std::string file = ResolveContentPath(path);
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so the copy below can rely on four bytes
    // per pixel.
    stbi_uc* data = file.empty() ? nullptr : stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::WarningOnce("ui.texture:" + path,
                         "UI image \"" + path + "\" could not be loaded (" +
                             (file.empty() ? std::string("file not found")
                                           : std::string(stbi_failure_reason())) +
                             "); drawing a placeholder");
        // The failure is not cached, so a later call tries the file again.
        return PlaceholderTexture();
    }
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    auto t = MakeTexture(w, h, std::move(px), path);
    cache[path] = t;
    return t;
}

// Each call makes a new Sprite, though the texture may be shared, so changing one sprite's border
// does not affect another.
std::shared_ptr<Sprite> LoadSprite(const std::string& path) {
    auto tex = LoadTexture(path);
    auto sprite = Sprite::FromTexture(tex);
    // Replaces the texture's path and name, which would read "placeholder" after a failed load.
    sprite->assetPath = path;
    sprite->name = std::filesystem::path(path).stem().string();
    // Settings written for the real image would not fit the placeholder's 8 by 8 pixels.
    if (tex->placeholder) return sprite;
    const std::string side = ResolveContentPath(path + ".sprite.json");
    if (side.empty()) return sprite;
    try {
        std::ifstream in(side);
        const nlohmann::json j = nlohmann::json::parse(in);
        // A missing key or an array of another length leaves the default. An element that is not a
        // number throws.
        auto vec4 = [&](const char* key, Vec4& out) {
            if (j.contains(key) && j[key].is_array() && j[key].size() == 4)
                out = Vec4(j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>(),
                           j[key][3].get<float>());
        };
        vec4("rect", sprite->rect);
        vec4("border", sprite->border);
        if (j.contains("pivot") && j["pivot"].is_array() && j["pivot"].size() == 2)
            sprite->pivot = Vec2(j["pivot"][0].get<float>(), j["pivot"][1].get<float>());
        if (j.contains("pixelsPerUnit")) sprite->pixelsPerUnit = j["pixelsPerUnit"].get<float>();
    } catch (const std::exception& e) {
        // Values read before the error stay applied: a bad pivot still leaves rect and border from
        // the file, and the sprite is returned regardless.
        Log::WarningOnce("ui.sprite:" + path,
                         "UI sprite settings \"" + side + "\" unreadable: " + e.what());
    }
    return sprite;
}

}  // namespace sortie::ui
