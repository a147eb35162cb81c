#pragma once
// The screens before a mission: the splash (LoadMenu), the main menu (MenuManager) and its
// sound switch (SoundController), and the episode selection (LevelSelectionManager). Their
// operations are bound to the screens' buttons by name.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace sortie::shell {

// The splash: after kSplashSeconds the main menu loads.
class LoadMenu final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LoadMenu";
    static constexpr float kSplashSeconds = 3;
    template <class V>
    void Visit(V&) {}
    void Start() override;

private:
    Routine LoadAfterSplash();
};

// Addresses of the main menu's links; the defaults are the studio's pages.
struct MenuLinks {
    std::string moreGames = "https://sortie.example.org/games";
    std::string rateThisGame = "https://sortie.example.org/rate";
    std::string privacyPolicy = "https://sortie.example.org/privacy";
    template <class V>
    void Visit(V& v) {
        v("moreGames", moreGames);
        v("rateThisGame", rateThisGame);
        v("privacyPolicy", privacyPolicy);
    }
};

class MenuManager final : public Behaviour {
public:
    static constexpr const char* kTypeName = "MenuManager";
    static constexpr float kPlayDelay = 4;  // seconds on the loading overlay before loading
    Ref<GameObject> _Loading;
    Ref<GameObject> _Options;  // the options page, shown over the menu
    MenuLinks Links;

    template <class V>
    void Visit(V& v) {
        v("_Loading", _Loading);
        v("_Options", _Options);
        v("Links", Links);
    }

    void Awake() override;
    void Play_Button();
    void Garage_Button();
    void Flight_Button();  // the helicopter course
    void Options_Button();  // shows the options page
    void More_Games_Button();
    void RateThisGame_Button();
    void PrivacyPolicy();
    void Game_Quit();
};

// Child 0 shows while sound is on, child 1 while it is off; "vol" keeps the choice.
class SoundController final : public Behaviour {
public:
    static constexpr const char* kTypeName = "SoundController";
    template <class V>
    void Visit(V&) {}
    void Awake() override;
    void Start() override;
    void OnButton();
    void OffButton();

private:
    void ShowChild(int index, bool shown);
};

class LevelSelectionManager final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LevelSelectionManager";
    Ref<GameObject> _Loading;
    // Children are the episode buttons in order; each button's first child is its lock.
    Ref<GameObject> _Episode_Container;

    template <class V>
    void Visit(V& v) {
        v("_Loading", _Loading);
        v("_Episode_Container", _Episode_Container);
    }

    void Awake() override;
    void Start() override;
    // Chooses the episode a button names (its trailing number: "Episode 3" is 3) and loads the
    // mission. A name with no episode, or a locked one, is refused.
    void Load_Episode_Clicked(const std::string& episodeName);
    void Back();
    void Set_Episodes_Interactable();
};

// The episode number at the end of a button's name ("Episode 12" gives 12), 0 when none.
int EpisodeFromName(const std::string& name);

}  // namespace sortie::shell
