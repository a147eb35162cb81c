/*
 * Carries the player from the splash through the main menu to a mission, with button presses
 * arriving as named messages that the Awake methods bind. The splash loads the menu directly,
 * while the menu and the episode selection change scenes through LoadWithOverlay. The preference
 * store links the screens: the sound switch keeps its choice there, and the episode selection
 * reads the unlocked count and leaves the chosen episode and its kill target for the mission
 * scene. Those two values must be written before the load begins.
 */
#include "src/shell/menu_screens.h"

#include <cctype>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "src/shell/scene_loader.h"
#include "src/shell/shell_keys.h"

namespace sortie::shell {

void LoadMenu::Start() {
    StartRoutine(LoadAfterSplash());
}

// Suspends at the wait, so Start returns at once and the menu loads when the routine resumes 3
// seconds later.
Routine LoadMenu::LoadAfterSplash() {
    co_await Wait(kSplashSeconds);
    SceneManager::Current().LoadScene(kMenuScene);
}

void MenuManager::Awake() {
    RegisterMessage("Play_Button", [this](const MessageArg&) { Play_Button(); });
    RegisterMessage("Garage_Button", [this](const MessageArg&) { Garage_Button(); });
    RegisterMessage("Flight_Button", [this](const MessageArg&) { Flight_Button(); });
    RegisterMessage("Options_Button", [this](const MessageArg&) { Options_Button(); });
    RegisterMessage("More_Games_Button", [this](const MessageArg&) { More_Games_Button(); });
    RegisterMessage("RateThisGame_Button", [this](const MessageArg&) { RateThisGame_Button(); });
    RegisterMessage("PrivacyPolicy", [this](const MessageArg&) { PrivacyPolicy(); });
    RegisterMessage("Game_Quit", [this](const MessageArg&) { Game_Quit(); });
}

void MenuManager::Play_Button() {
    // The 4 second wait applies only when _Loading carries a SceneLoader; otherwise
    // LoadWithOverlay starts the load at once.
    LoadWithOverlay(_Loading.get(), kEpisodeSelectionScene, kPlayDelay);
}

void MenuManager::Garage_Button() {
    LoadWithOverlay(_Loading.get(), kGarageScene);
}

void MenuManager::Flight_Button() {
    LoadWithOverlay(_Loading.get(), kFlightScene);
}

void MenuManager::Options_Button() {
    if (GameObject* page = _Options.get())
        page->SetActive(true);
    else
        Log::Warning("(Menu) <color=yellow>Missing component</color> [_Options]: there is no options page to show.", &gameObject());
}

void MenuManager::More_Games_Button() {
    Application::OpenURL(Links.moreGames);
}

void MenuManager::RateThisGame_Button() {
    Application::OpenURL(Links.rateThisGame);
}

void MenuManager::PrivacyPolicy() {
    Application::OpenURL(Links.privacyPolicy);
}

void MenuManager::Game_Quit() {
    Application::Quit();
}

void SoundController::Awake() {
    RegisterMessage("OnButton", [this](const MessageArg&) { OnButton(); });
    RegisterMessage("OffButton", [this](const MessageArg&) { OffButton(); });
}

void SoundController::ShowChild(int index, bool shown) {
    if (Transform* child = transform().GetChild(index)) child->gameObject().SetActive(shown);
}

void SoundController::Start() {
    // Zero means sound on; any other stored value counts as off.
    const bool off = PlayerPrefs::GetInt(kSoundOff) != 0;
    game::ApplyListenerGain();
    // The switch shows one state: the other child is hidden too, so a scene that leaves both
    // on never draws "on" beneath "off".
    ShowChild(off ? 1 : 0, true);
    ShowChild(off ? 0 : 1, false);
}

void SoundController::OnButton() {
    PlayerPrefs::SetInt(kSoundOff, 0);
    game::ApplyListenerGain();
    ShowChild(0, true);
    ShowChild(1, false);
}

void SoundController::OffButton() {
    PlayerPrefs::SetInt(kSoundOff, 1);
    game::ApplyListenerGain();
    ShowChild(0, false);
    ShowChild(1, true);
}

// Skips trailing spaces, then walks back over the digits: for "Episode 12 " end moves from 11 to
// 10 and begin stops at 8, giving 12. No digits, or more than three, give 0, which also keeps stoi
// within the range of int. The casts are needed because isspace and isdigit are undefined for
// negative char values.
int EpisodeFromName(const std::string& name) {
    size_t end = name.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(name[end - 1]))) --end;
    size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1]))) --begin;
    if (begin == end || end - begin > 3) return 0;
    return std::stoi(name.substr(begin, end - begin));
}

void LevelSelectionManager::Awake() {
    RegisterMessage("Load_Episode_Clicked",
                    [this](const MessageArg& a) { Load_Episode_Clicked(a.stringValue); });
    RegisterMessage("Back", [this](const MessageArg&) { Back(); });
}

void LevelSelectionManager::Start() {
    // A stored count of zero becomes 1, so the first episode is open on a first visit.
    if (PlayerPrefs::GetInt(kUnlockedEpisodes) == 0) PlayerPrefs::SetInt(kUnlockedEpisodes, 1);
    Set_Episodes_Interactable();
}

void LevelSelectionManager::Set_Episodes_Interactable() {
    GameObject* container = _Episode_Container.get();
    if (!container) {
        Log::Error("(LevelSelectionManager) no _Episode_Container.", this);
        return;
    }
    const int unlocked = ReadClamped(kUnlockedEpisodes, 1, kEpisodes);
    // Buttons are only opened here, not locked: those past the unlocked count keep the state the
    // scene gave them. The loop stops early when there are fewer buttons than unlocked episodes.
    for (int i = 0; i < unlocked; ++i) {
        Transform* button = container->transform().GetChild(i);
        if (!button) break;
        if (auto* b = button->gameObject().GetComponent<ui::Button>()) b->interactable = true;
        if (Transform* lock = button->GetChild(0)) lock->gameObject().SetActive(false);
    }
}

void LevelSelectionManager::Load_Episode_Clicked(const std::string& episodeName) {
    const int episode = EpisodeFromName(episodeName);
    const int episodes = _Episode_Container ? _Episode_Container->transform().childCount() : 0;
    // A name without a number arrives as 0 and fails the lower bound; with 3 buttons, "Episode 4"
    // fails the upper one.
    if (episode < 1 || episode > std::min(episodes, kEpisodes)) {
        Log::Error("(LevelSelectionManager) \"" + episodeName + "\" names no episode of the " +
                       std::to_string(episodes) + " here.",
                   this);
        return;
    }
    if (episode > ReadClamped(kUnlockedEpisodes, 1, kEpisodes)) {
        Log::Warning("(LevelSelectionManager) episode " + std::to_string(episode) +
                         " is locked.",
                     this);
        return;
    }
    // The target is stored along with the episode because GamePlayManagerCreater sets it again
    // only when the stored episode is out of range.
    PlayerPrefs::SetInt(kCurrentEpisode, episode);
    PlayerPrefs::SetInt(kLevelKillCount, KillsFor(episode));
    LoadWithOverlay(_Loading.get(), kMissionScene);
}

void LevelSelectionManager::Back() {
    LoadWithOverlay(_Loading.get(), kMenuScene);
}

}  // namespace sortie::shell
