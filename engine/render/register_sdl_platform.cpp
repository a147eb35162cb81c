// Kept apart from sdl_platform.cpp so that linking the SDL platform does not install the
// window factory unless RegisterSdlPlatform is called.
#include "engine/render/sdl_platform.h"

namespace sortie {

void RegisterSdlPlatform() {
    SetPlatformFactory([](const PlatformConfig& config) -> std::unique_ptr<Platform> {
        return SdlPlatform::Create(config);
    });
}

}  // namespace sortie
