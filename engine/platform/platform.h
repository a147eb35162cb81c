#pragma once
// The platform layer the main loop runs on: a window with a GL context, its events and the
// services the game asks of the device. Headless runs have no platform. engine/app and
// engine/render both sit above this interface: the renderer provides the SDL implementation
// and registers its factory, the main loop creates and pumps it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace sortie {

struct PlatformConfig {
    std::string title = "Sortie";
    int width = 1280;  // window size in screen points, > 0
    int height = 720;
    bool vsync = true;
    bool fullscreen = false;
    bool resizable = true;
};

class Platform {
public:
    virtual ~Platform() = default;
    // Pumps the window's events, handing each to every event listener. Returns false once the
    // user asked to quit (window closed).
    virtual bool PumpEvents() = 0;
    // Shows the frame that the render systems drew.
    virtual void Present() = 0;
    // Writes the last drawn frame as a PNG; false (with a logged error) on failure.
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;
    // Drawable size in pixels.
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;
    virtual void SetFullscreen(bool on) = 0;
    // Opens an address in the system's browser; false when the platform cannot.
    virtual bool OpenAddress(const std::string& url) = 0;

    // Event listeners (input, UI, developer overlay) in the order added.
    using EventListener = std::function<void(const SDL_Event&)>;
    void AddEventListener(EventListener listener) { listeners_.push_back(std::move(listener)); }

protected:
    void Dispatch(const SDL_Event& e) {
        for (auto& l : listeners_) l(e);
    }

private:
    std::vector<EventListener> listeners_;
};

// The factory that app/sortie installs (engine/render's SDL platform). Returns null with a
// logged error when no window can be opened (no display).
using PlatformFactory = std::function<std::unique_ptr<Platform>(const PlatformConfig&)>;
void SetPlatformFactory(PlatformFactory factory);
std::unique_ptr<Platform> CreatePlatform(const PlatformConfig& config);

}  // namespace sortie
