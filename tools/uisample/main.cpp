// ui-sample [--frames N] [--out FILE.png] [--size WxH] [--input SCRIPT.json]
// Opens a window with the UI sample screen (menu, drop-down, input field, bars and a
// world-space health bar above a cube). With --frames it draws N frames of 1/60 s and writes
// the last one as a PNG; without, it runs until the window is closed. --input plays a
// scripted input file (mouse, touches, text, "click" actions on UI paths such as
// "UI/Menu/Panel/Region").
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/render/sdl_platform.h"
#include "engine/ui/engine_bridge.h"
#include "engine/ui/ui_sample.h"

namespace {

using namespace sortie;

std::shared_ptr<Material> Lit(const Vec4& color) {
    auto m = std::make_shared<Material>("Standard");
    m->SetColor(color);
    return m;
}

void Solid(GameObject* go, PrimitiveType type, const Vec4& color) {
    go->AddComponent<MeshFilter>()->sharedMesh = PrimitiveMesh(type);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Lit(color));
}

// The 3D part of the sample: a sun, the camera the sample's world canvas is seen through, a
// floor and the cube.
void BuildScene(World& world, const ui::UiSample& s) {
    GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetEulerAngles(Vec3(50, 30, 0));
    sun->AddComponent<Light>()->intensity = 0.95f;
    GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPositionAndRotation(s.cameraPosition, s.cameraRotation);
    cam->AddComponent<Camera>()->fieldOfView = s.cameraFov;
    GameObject* floor = world.CreateObject("Floor");
    Solid(floor, PrimitiveType::Plane, Vec4(0.50f, 0.49f, 0.45f, 1));
    Solid(s.cube, PrimitiveType::Cube, Vec4(0.38f, 0.44f, 0.52f, 1));
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 0;
    std::string out = "uisample.png";
    std::string script;
    PlatformConfig config;
    config.title = "Sortie UI sample";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
            config.vsync = false;
        } else if (a == "--input" && i + 1 < argc) {
            script = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--size" && i + 1 < argc &&
                   std::sscanf(argv[++i], "%dx%d", &config.width, &config.height) == 2) {
        } else {
            std::fprintf(stderr,
                         "usage: ui-sample [--frames N] [--out FILE.png] [--size WxH] "
                         "[--input SCRIPT.json]\n");
            return 2;
        }
    }
    auto platform = SdlPlatform::Create(config);
    if (!platform) return 1;
    RegisterRenderTypes();
    int status = 0;
    {
        World world;
        world.MakeCurrent();
        world.System<RenderSystem>().SetPlatform(platform.get());
        auto& input = world.System<InputSystem>();
        input.SetScreenSize(platform->PixelWidth(), platform->PixelHeight());
        platform->AddEventListener([&input](const SDL_Event& e) { input.HandleEvent(e); });
        if (!script.empty()) {
            try {
                input.SetScript(std::make_shared<InputScript>(InputScript::Load(script)));
            } catch (const std::invalid_argument& e) {
                Log::Error(e.what());
                return 1;
            }
        }
        ui::ConnectUiToEngine(world);
        const ui::UiSample sample =
            ui::BuildUiSample(world, Vec2(platform->PixelWidth(), platform->PixelHeight()));
        BuildScene(world, sample);
        for (int f = 0; frames == 0 || f < frames; ++f) {
            if (!platform->PumpEvents()) break;
            world.Frame(1.0f / 60.0f);
            if (frames > 0 && f == frames - 1 && !platform->SaveScreenshot(out)) status = 1;
            platform->Present();
        }
    }
    return status;
}
