// render-showcase [--frames N] [--out FILE.png] [--size WxH] [--overlay]
// Draws the showcase scene for N frames of 1/60 s and writes the last one as a PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/dev_overlay.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/render/sdl_platform.h"
#include "engine/render/showcase.h"

// Parses the options, creates the platform, builds the scene in a world and steps it frame by
// frame, then prints the render statistics. Each step is a fixed 1/60 s, so 60 frames cover one
// second of scene time however fast they are drawn. The exit code is 2 for bad arguments and 1
// when the platform cannot be created or the screenshot fails.
int main(int argc, char** argv) {
    using namespace sortie;
    int frames = 60;
    std::string out = "showcase.png";
    PlatformConfig config;
    config.title = "Sortie showcase";
    config.vsync = false;
    bool overlay = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option without its value matches no branch and ends at the usage text, as does a size
        // like "800" that yields fewer than two numbers. Text that atoi reads as 0 still gives one
        // frame.
        if (a == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--size" && i + 1 < argc &&
                 std::sscanf(argv[++i], "%dx%d", &config.width, &config.height) == 2) {
        } else if (a == "--overlay")
            overlay = true;
        else {
            std::fprintf(stderr,
                         "usage: render-showcase [--frames N] [--out FILE.png] "
                         "[--size WxH] [--overlay]\n");
            return 2;
        }
    }
    auto platform = SdlPlatform::Create(config);
    if (!platform) return 1;
    RegisterRenderTypes();
    int status = 0;
    {
        World world;
        world.System<RenderSystem>().SetPlatform(platform.get());
        BuildShowcaseScene(world);
        // Stays null without --overlay. Being declared after the world, it is destroyed before it.
        auto dev = overlay ? InstallDevOverlay(*platform, world) : nullptr;
        if (dev) dev->SetVisible(true);
        for (int f = 0; f < frames; ++f) {
            if (!platform->PumpEvents()) break;
            world.Frame(1.0f / 60.0f);
            // Saved on the last pass only, f = 59 for 60 frames, and before Present, after which
            // the drawn buffer may no longer hold the picture.
            if (f == frames - 1 && !platform->SaveScreenshot(out)) status = 1;
            platform->Present();
        }
        const RenderStats& s = world.System<RenderSystem>().stats();
        std::printf("%s: %d draw calls, %d triangles, %zu objects\n", out.c_str(), s.drawCalls,
                    s.triangles, world.objectCount());
    }
    return status;
}
