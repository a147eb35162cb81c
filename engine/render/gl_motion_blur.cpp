/*
 * Blurs motion by blending a camera's previous image over its current one and keeping the result
 * for next time. Apply works on the framebuffer and viewport already bound, so it must run after
 * the camera has drawn. EndFrame belongs after the last Apply of a frame, since it frees the
 * histories not used since its previous call.
 */
#include "engine/render/gl_motion_blur.h"

#include "engine/render/shaders.h"

namespace sortie {
namespace {

const char* const kFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uPrevious;
uniform float uWeight;
void main() {
    fragColor = vec4(texture(uPrevious, vUv).rgb, uWeight);
}
)";

}  // namespace

GlMotionBlur::GlMotionBlur() : program_("MotionBlur", shaders::kFullScreenVertex, kFragment) {
    // The core profile needs a bound vertex array to draw, even with no vertex attributes.
    glGenVertexArrays(1, &vao_);
}

GlMotionBlur::~GlMotionBlur() {
    for (auto& [id, h] : histories_)
        if (h.texture) glDeleteTextures(1, &h.texture);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlMotionBlur::Apply(uint64_t cameraId, int x, int y, int w, int h, float weight) {
    if (!program_.valid() || w < 1 || h < 1) return;
    History& history = histories_[cameraId];
    history.used = true;
    // A new or resized history has no matching image, so the blend is skipped and this frame only
    // fills it.
    const bool fresh = !history.texture || history.width != w || history.height != h;
    if (!fresh && weight > 0) {
        program_.Use();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // At weight 0.3 the result is 0.3 of the old colour and 0.7 of the new; the target's alpha
        // is untouched.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, history.texture);
        glUniform1i(program_.Loc("uPrevious"), 0);
        glUniform1f(program_.Loc("uWeight"), weight);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
    }
    if (fresh) {
        if (!history.texture) glGenTextures(1, &history.texture);
        glBindTexture(GL_TEXTURE_2D, history.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and without them the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        history.width = w;
        history.height = h;
    }
    // The blended view, read back from the framebuffer it was drawn into.
    glBindTexture(GL_TEXTURE_2D, history.texture);
    // Copying after the blend makes the trail build up: at weight 0.5 a frame counts 0.5, then
    // 0.25, then 0.125.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, w, h);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlMotionBlur::EndFrame() {
    for (auto it = histories_.begin(); it != histories_.end();) {
        if (!it->second.used) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            // Erasing returns the next entry, so the loop advances only in the other branch.
            it = histories_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace sortie
