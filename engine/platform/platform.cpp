/*
 * Keeps one factory in a function-local static, built on first use, for later platform creation.
 */
#include "engine/platform/platform.h"

#include "engine/core/log.h"

namespace sortie {
namespace {
PlatformFactory& Factory() {
    static PlatformFactory factory;
    return factory;
}
}  // namespace

void SetPlatformFactory(PlatformFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<Platform> CreatePlatform(const PlatformConfig& config) {
    // Calling an empty std::function would throw, so an unset one is caught here.
    if (!Factory()) {
        Log::Error("This build has no window platform; run with --headless");
        return nullptr;
    }
    return Factory()(config);
}

}  // namespace sortie
