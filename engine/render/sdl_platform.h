#pragma once
// SdlPlatform: the window, its OpenGL 3.3 core context (through libepoxy) and its events, on
// SDL2. One per process. Create returns null with a logged error when there is no display
// (SDL's invisible "offscreen" and "dummy" drivers count as none unless SDL_VIDEODRIVER names
// them) or the driver cannot give GL 3.3.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/platform.h"

namespace sortie {

class SdlPlatform final : public Platform {
public:
    static std::unique_ptr<SdlPlatform> Create(const PlatformConfig& config);
    ~SdlPlatform() override;

    // Dispatches every pending event; Alt+Enter toggles fullscreen. False once quit was asked.
    bool PumpEvents() override;
    void Present() override;
    // Reads the frame being drawn (before Present) or the one shown (after it).
    bool SaveScreenshot(const std::string& pngPath) override;
    int PixelWidth() const override;
    int PixelHeight() const override;
    void SetFullscreen(bool on) override;
    bool fullscreen() const { return fullscreen_; }
    bool OpenAddress(const std::string& url) override;
    void SetVsync(bool on);

    // The drawn pixels, RGBA rows top to bottom; false when nothing can be read.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    SDL_Window* window() const { return window_; }
    SDL_GLContext glContext() const { return context_; }

private:
    SdlPlatform() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool quit_ = false;
    bool fullscreen_ = false;
    bool presented_ = false;  // Present ran since the frame began (PumpEvents)
};

// Installs SdlPlatform::Create as the factory of CreatePlatform.
void RegisterSdlPlatform();

}  // namespace sortie
