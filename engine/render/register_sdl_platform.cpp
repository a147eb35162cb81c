// Kept apart from sdl_platform.cpp so that linking the platform does not need engine/app's
// factory unless RegisterSdlPlatform is called.
#include "engine/render/sdl_platform.h"

namespace sortie {

void RegisterSdlPlatform() {
    SetPlatformFactory([](const PlatformConfig& config) -> std::unique_ptr<Platform> {
        return SdlPlatform::Create(config);
    });
}

}  // namespace sortie
