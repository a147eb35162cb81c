/*
 * Opens an SDL window with an OpenGL 3.3 core context, pumps its events and reads its pixels back.
 * Create builds the object in stages, and a failure after the object exists is cleaned up by the
 * destructor. A frame is expected to run PumpEvents, drawing, then Present; presented_ records
 * which side of Present the frame is on, so that a screenshot reads the buffer holding the
 * picture. quit_ stays set once a quit event arrives.
 */
#include "engine/render/sdl_platform.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/gl_context.h"

namespace sortie {

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const PlatformConfig& config) {
    if (config.width <= 0 || config.height <= 0) {
        Log::Error("Window: the size must be positive");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Window: cannot open a display (") + SDL_GetError() +
                   "); run headless or under Xvfb");
        return nullptr;
    }
    // SDL falls back to its invisible drivers when there is no display; a window nobody can
    // see or close is no window, unless those drivers were asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
        !(asked && std::string(asked) == driver)) {
        // No SdlPlatform exists yet, so the subsystem must be released by hand here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Log::Error(
            "Window: cannot open a display (no display found); run headless or under "
            "Xvfb");
        return nullptr;
    }
    // GL attributes only affect windows and contexts created after them, so they come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // From here on an early return destroys p, which releases whatever was made so far, including
    // the video subsystem.
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!p->window_) {
        Log::Error(std::string("Window: cannot create it (") + SDL_GetError() + ")");
        return nullptr;  // the destructor releases the video subsystem
    }
    p->context_ = SDL_GL_CreateContext(p->window_);
    if (!p->context_) {
        Log::Error(std::string("Window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_GL_MakeCurrent(p->window_, p->context_);
    // epoxy_gl_version gives major times ten plus minor, so 33 is 3.3; it needs a current context,
    // hence the call above.
    if (epoxy_gl_version() < 33) {
        Log::Error("Window: the driver gives OpenGL " + std::to_string(epoxy_gl_version()) +
                   "; 3.3 core is needed");
        return nullptr;
    }
    SetGlContextAlive(true);
    p->fullscreen_ = config.fullscreen;
    p->SetVsync(config.vsync);
    Log::Info(std::string("Window: OpenGL ") +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return p;
}

SdlPlatform::~SdlPlatform() {
    // Tears down in reverse order of creation: context, window, subsystem. The alive flag drops
    // before the context is deleted.
    if (context_) {
        SetGlContextAlive(false);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlPlatform::SetVsync(bool on) {
    // Adaptive vsync first where the driver has it, then plain.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    // Also reached with on set when the driver refused adaptive vsync.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

bool SdlPlatform::PumpEvents() {
    // A new frame begins, so ReadPixels goes back to the back buffer.
    presented_ = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        // Key repeat is ignored, so holding Alt+Enter toggles once. The event is still dispatched
        // afterwards.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_RETURN &&
            (e.key.keysym.mod & KMOD_ALT))
            SetFullscreen(!fullscreen_);
        Dispatch(e);
    }
    return !quit_;
}

void SdlPlatform::Present() {
    SDL_GL_SwapWindow(window_);
    presented_ = true;
}

int SdlPlatform::PixelWidth() const {
    // Drawable pixels, which on a high-DPI display can exceed the window size passed to Create.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlPlatform::PixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void SdlPlatform::SetFullscreen(bool on) {
    // fullscreen_ follows only a successful change, so the Alt+Enter toggle stays in step with the
    // window.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    else
        Log::Warning(std::string("Window: cannot change fullscreen (") + SDL_GetError() + ")");
}

bool SdlPlatform::OpenAddress(const std::string& url) {
    if (url.empty()) return false;
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning(std::string("Cannot open the address (") + SDL_GetError() + ")");
        return false;
    }
    return true;
}

// Needs the GL context current; a read leaves the read framebuffer at 0 and the pack alignment at
// 1. width and height are written even when it returns false.
bool SdlPlatform::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = PixelWidth();
    height = PixelHeight();
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // After a swap the back buffer's content is undefined, so the shown frame is read from the
    // front.
    glReadBuffer(presented_ ? GL_FRONT : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows run bottom to top; images run top to bottom.
    rgba.resize(raw.size());
    // For height 720, output row 0 comes from GL row 719.
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
    return true;
}

bool SdlPlatform::SaveScreenshot(const std::string& pngPath) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("Screenshot: cannot read the frame");
        return false;
    }
    if (!stbi_write_png(pngPath.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::Error("Screenshot: cannot write \"" + pngPath + "\"");
        return false;
    }
    return true;
}

}  // namespace sortie
