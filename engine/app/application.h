#pragma once
// Services the game asks of the running application: quitting, opening an address in the
// system's browser or store, and the quality levels of the project settings.
#include <functional>
#include <string>
#include <vector>

namespace sortie {

class Platform;

class Application {
public:
    // Ends the main loop after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();

    // Opens an address with the platform (browser, store app). False when headless or the
    // platform cannot; the address is logged either way.
    static bool OpenURL(const std::string& url);

    static bool isHeadless();
    // The window platform of this run, null when headless. Not owned.
    static Platform* platform();
    static void SetPlatform(Platform* platform);
};

class QualitySettings {
public:
    static std::vector<std::string> names();  // from the project settings
    static int GetQualityLevel();
    // Clamped to the levels that exist; listeners hear the new level.
    static void SetQualityLevel(int level);
    // Modules that depend on quality (shadows, resolution) listen here.
    static void AddListener(std::function<void(int level)> listener);
};

}  // namespace sortie
