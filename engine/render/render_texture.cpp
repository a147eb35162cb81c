/*
 * Holds the clamped size and depth format of an off-screen target, and counts real size changes in
 * version.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

namespace sortie {
namespace {

int SupportedDepthBits(int bits) {
    if (bits <= 0) return 0;
    return bits <= 16 ? 16 : 24;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::clamp(width, 1, 4096)),
      height_(std::clamp(height, 1, 4096)),
      depthBits_(SupportedDepthBits(depthBits)) {}

void RenderTexture::SetSize(int width, int height) {
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    // Compared after clamping, so asking for 5000 on a 4096 target leaves version alone.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++version;
}

}  // namespace sortie
