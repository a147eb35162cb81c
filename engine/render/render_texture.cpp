#include "engine/render/render_texture.h"

#include <algorithm>

namespace sortie {

RenderTexture::RenderTexture(int width, int height)
    : width_(std::clamp(width, 1, 4096)), height_(std::clamp(height, 1, 4096)) {}

void RenderTexture::SetSize(int width, int height) {
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++version;
}

}  // namespace sortie
