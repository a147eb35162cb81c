/*
 * Keeps the run's global state in file-local variables behind static calls: a quit flag, a
 * platform pointer and the chosen quality level. A null platform pointer also means headless, so
 * SetPlatform must come before OpenURL can open anything. Quality changes are clamped to the
 * project's levels, then passed to the registered listeners.
 */
#include "engine/app/application.h"

#include <algorithm>

#include "engine/platform/platform.h"
#include "engine/core/log.h"
#include "engine/scene/project_settings.h"

namespace sortie {
namespace {
bool g_quit = false;
Platform* g_platform = nullptr;
int g_quality = -1;  // -1: the settings' default
std::vector<std::function<void(int)>>& QualityListeners() {
    // Built on first use, so a listener can register even during static initialisation.
    static std::vector<std::function<void(int)>> listeners;
    return listeners;
}
}  // namespace

void Application::Quit() {
    g_quit = true;
}
bool Application::quitRequested() {
    return g_quit;
}
void Application::ResetQuit() {
    g_quit = false;
}

bool Application::OpenURL(const std::string& url) {
    Log::Info("Open address: " + url);
    if (!g_platform) return false;
    return g_platform->OpenAddress(url);
}

bool Application::isHeadless() {
    return g_platform == nullptr;
}
Platform* Application::platform() {
    return g_platform;
}
void Application::SetPlatform(Platform* platform) {
    g_platform = platform;
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& q : ProjectSettings::Current().qualityLevels) out.push_back(q.name);
    return out;
}

int QualitySettings::GetQualityLevel() {
    return g_quality >= 0 ? g_quality : ProjectSettings::Current().defaultQuality;
}

void QualitySettings::SetQualityLevel(int level) {
    int count = static_cast<int>(ProjectSettings::Current().qualityLevels.size());
    // With 3 levels, 7 becomes 2; with none, max(0, -1) keeps the bounds ordered and gives 0.
    g_quality = std::clamp(level, 0, std::max(0, count - 1));
    for (auto& l : QualityListeners()) l(g_quality);
}

void QualitySettings::AddListener(std::function<void(int)> listener) {
    QualityListeners().push_back(std::move(listener));
}

}  // namespace sortie
