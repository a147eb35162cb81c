#pragma once
// The GL half of the Motion effect: per camera, the last image of its view, laid over the
// next one before that is kept in turn (an accumulation blur). Internal to engine/render.
#include <cstdint>
#include <unordered_map>

#include "engine/render/gl_resources.h"

namespace sortie {

class GlMotionBlur {
public:
    GlMotionBlur();
    ~GlMotionBlur();
    GlMotionBlur(const GlMotionBlur&) = delete;
    GlMotionBlur& operator=(const GlMotionBlur&) = delete;

    // The view of camera `cameraId` has just been drawn into the rectangle (x, y, w, h), in
    // pixels, of the bound framebuffer: its previous image is blended over it with `weight`
    // (0..1) and the result becomes its previous image. A first frame, or one after a change
    // of size, is kept without blending.
    void Apply(uint64_t cameraId, int x, int y, int w, int h, float weight);
    // Drops the images of the cameras that were not blurred since the last call, so an effect
    // switched on again starts from the current view, not from a stale one.
    void EndFrame();

private:
    struct History {
        GLuint texture = 0;
        int width = 0, height = 0;
        bool used = false;
    };
    GlProgram program_;
    GLuint vao_ = 0;
    std::unordered_map<uint64_t, History> histories_;
};

}  // namespace sortie
