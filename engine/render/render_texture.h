#pragma once
// RenderTexture: an off-screen colour + depth target that a camera can draw into, a material
// can sample (Material::SetRenderTexture) and the UI can show (a scope view). The GPU side is
// created by the renderer on first use; headless runs keep only this description.
#include <cstdint>
#include <memory>
#include <string>

namespace sortie {

class RenderTexture {
public:
    static constexpr const char* kAssetType = "RenderTexture";
    // width, height in pixels, clamped to 1..4096; depthBits of the depth buffer: 0 (none),
    // 16 or 24 (other values round up to the next of these, 24 at most).
    RenderTexture(int width = 256, int height = 256, int depthBits = 24);

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    // Changing the size re-creates the GPU target on next use.
    void SetSize(int width, int height);
    // The GL name of the colour texture (for DrawCommand2D::renderTextureId); 0 until the
    // renderer has created the target.
    uint32_t renderTextureId() const { return colorTextureId_; }

    std::string name;
    std::string assetPath;  // content-relative, empty when made in code
    uint64_t version = 0;   // bumped by SetSize

private:
    friend class GlRenderer;
    int width_, height_, depthBits_;
    uint32_t colorTextureId_ = 0;  // written by the renderer
};

}  // namespace sortie
