#pragma once
// 2D overlay drawing: how the UI toolkit (and the developer overlay) draws on top of the
// scene. A pass is a callback run after the cameras each frame, in the order of its sort key.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

// An RGBA8 image in CPU memory that the renderer uploads on first use and again whenever
// `version` changes. Shared by whoever draws it (font atlases, sprites).
struct Image2D {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom
    uint64_t version = 0;
};

struct Vertex2D {
    Vec2 position;  // pixels, origin bottom-left of the screen
    Vec2 uv;        // 0..1, v down the image (row 0 at v = 0)
    Vec4 color;     // straight RGBA, multiplied with the texture
};

struct DrawCommand2D {
    std::shared_ptr<const Image2D> image;  // null draws plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;
    Vec4 clipRect{0, 0, 0, 0};  // x, y, width, height in pixels, origin bottom-left
    // A render texture of a camera (see Camera::targetTexture) instead of an image; 0 = none.
    uint32_t renderTextureId = 0;
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace sortie
