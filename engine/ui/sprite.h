#pragma once
// Sprites and textures of the UI: CPU images (Image2D) that the renderer uploads.
// A Sprite is a rectangle of a texture with nine-slice borders and a pivot; a Texture is a
// whole image (or a camera's render texture) for a RawImage. Both load from PNG files via
// stb_image; a file that is missing or unreadable gives a placeholder and one warning.
#include <memory>
#include <string>

#include "engine/math/mathx.h"
#include "engine/render/overlay.h"

namespace sortie::ui {

struct Texture {
    static constexpr const char* kAssetType = "UiTexture";
    std::string assetPath;
    std::shared_ptr<Image2D> image;  // null for a render texture
    uint32_t renderTextureId = 0;    // a camera's render texture (see DrawCommand2D)
    bool readable = true;            // pixels kept in memory for hit tests
    bool placeholder = false;        // stands in for a file that could not be loaded
    int width() const { return image ? image->width : 0; }
    int height() const { return image ? image->height : 0; }
};

struct Sprite {
    static constexpr const char* kAssetType = "Sprite";
    std::string assetPath;
    std::string name;
    std::shared_ptr<Texture> texture;
    // x, y, width, height in texture pixels; y counts up from the bottom row of the texture.
    Vec4 rect{0, 0, 0, 0};
    // Nine-slice borders in pixels: left, bottom, right, top.
    Vec4 border{0, 0, 0, 0};
    Vec2 pivot{0.5f, 0.5f};  // fraction of the rect
    float pixelsPerUnit = 100;

    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // The UV rectangle (u0, v0 top, u1, v1 bottom) of `rect` in the overlay's convention
    // (v down the image). Zero-sized textures give 0..1.
    Vec4 OuterUv() const;
    // Maps a pixel position inside the texture (x right, y up from the bottom row) to UV.
    Vec2 PixelToUv(Vec2 pixel) const;
    // Alpha (0..255) of the texel at (column, row-from-bottom), clamped into `rect`.
    // Returns -1 when the texture has no readable pixels.
    int AlphaAt(int column, int rowFromBottom) const;

    // A sprite covering a whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                               Vec4 border = Vec4(0), Vec2 pivot = Vec2(0.5f));
};

// Resolves a content path: absolute paths as they are, others under $SORTIE_BUILD_CONTENT
// (generated content) and then $SORTIE_CONTENT (default "content"). Empty when not found.
std::string ResolveContentPath(const std::string& path);

// Loads a PNG (or any format stb_image reads) as a texture; cached by path. Never null: a
// missing file gives a magenta-and-grey checker placeholder and a warning once per path.
std::shared_ptr<Texture> LoadTexture(const std::string& path);
// Loads a sprite: the image at `path` with borders and pivot from an optional side file
// `path + ".sprite.json"` ({"rect":[x,y,w,h], "border":[l,b,r,t], "pivot":[x,y]}).
std::shared_ptr<Sprite> LoadSprite(const std::string& path);
// A texture or sprite from pixels in memory (tests, generated icons).
std::shared_ptr<Texture> MakeTexture(int width, int height, std::vector<uint8_t> rgba,
                                     std::string name = {});
// The shared placeholder texture (8 x 8 checker).
std::shared_ptr<Texture> PlaceholderTexture();

}  // namespace sortie::ui
