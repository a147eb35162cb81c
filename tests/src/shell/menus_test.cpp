// The episode selection, the garage and the sound switch on a fresh or used installation.
#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "src/shell/garage_manager.h"
#include "src/shell/menu_screens.h"
#include "src/shell/shell_keys.h"
#include "tests/src/shell/shell_fixture.h"

namespace sortie::test {
namespace {

using namespace shell;

// An episode number counts only at the end of the name, and 0 stands for no usable number.
TEST(EpisodeNames, TheTrailingNumberNamesTheEpisode) {
    struct Case {
        const char* name;
        int episode;
    };
    // A trailing space is tolerated, a digit inside the word is ignored, and a number far beyond
    // the episodes gives 0 instead of being clamped.
    const Case cases[] = {{"Episode 1", 1}, {"Episode 9", 9}, {"Episode 12", 12},
                          {"Episode 3 ", 3}, {"Episode", 0},  {"", 0},
                          {"Ep2isode", 0},  {"Episode 99999", 0}};
    for (const Case& c : cases) EXPECT_EQ(EpisodeFromName(c.name), c.episode) << c.name;
}

class SelectionTest : public ShellTest {
protected:
    // Stored progress has to be set before this call, because the frame at its end is where the
    // manager first runs and applies it to the buttons.
    void Build() {
        container = Object("Episodes");
        for (int i = 1; i <= kEpisodes; ++i) {
            GameObject* button = Object("Episode " + std::to_string(i), container);
            // Each button starts disabled with its lock showing, so an unlocked one can only be
            // the manager's work.
            button->AddComponent<ui::Button>()->interactable = false;
            Object("Lock", button);
        }
        selection = Object("Selection")->AddComponent<LevelSelectionManager>();
        selection->_Episode_Container = container;
        world.Frame(kFrame);
    }
    // Both signs must agree: the button takes clicks and its lock, the first child, is hidden.
    // Episodes count from 1 and children from 0.
    bool Unlocked(int episode) {
        Transform* b = container->transform().GetChild(episode - 1);
        return b->gameObject().GetComponent<ui::Button>()->interactable &&
               !b->GetChild(0)->gameObject().activeSelf();
    }
    GameObject* container = nullptr;
    LevelSelectionManager* selection = nullptr;
};

// With no stored progress the manager writes 1 itself, so later readers find a valid value.
TEST_F(SelectionTest, AFreshInstallOpensTheFirstEpisodeOnly) {
    Build();
    EXPECT_EQ(Pref(kUnlockedEpisodes), 1);
    EXPECT_TRUE(Unlocked(1));
    EXPECT_FALSE(Unlocked(2));
}

TEST_F(SelectionTest, ChoosingAnEpisodeSetsItAndItsTargetAndLockedOnesAreRefused) {
    PlayerPrefs::SetInt(kUnlockedEpisodes, 9);
    Build();
    EXPECT_TRUE(Unlocked(9));
    selection->Load_Episode_Clicked("Episode 3");
    EXPECT_EQ(Pref(kCurrentEpisode), 3);
    EXPECT_EQ(Pref(kLevelKillCount), 4);
    selection->Load_Episode_Clicked("Episode 9");  // the last button matches too
    EXPECT_EQ(Pref(kCurrentEpisode), 9);
    EXPECT_EQ(Pref(kLevelKillCount), 10);

    // Progress is lowered after the buttons were unlocked for nine episodes. The refusal therefore
    // has to come from the stored value at the time of the click, not from what was read when the
    // screen was built.
    PlayerPrefs::SetInt(kUnlockedEpisodes, 2);
    selection->Load_Episode_Clicked("Episode 5");
    EXPECT_EQ(Pref(kCurrentEpisode), 9);  // unchanged
}

TEST_F(SelectionTest, OutOfRangeProgressIsClampedAndLogged) {
    PlayerPrefs::SetInt(kUnlockedEpisodes, 42);
    // The capture must exist before Build, since the warning is logged during the frame run there.
    LogCapture log;
    Build();
    EXPECT_EQ(Pref(kUnlockedEpisodes), 9);
    EXPECT_EQ(log.Count(LogLevel::Warning, "UnlockedEpisodes"), 1);
}

class GarageTest : public ShellTest {
protected:
    // Builds three items, with Continue placed where it stands beside Buy. Preferences outlive the
    // scene, so building again acts as a second visit by the same player.
    void Build() {
        container = Object("Items");
        for (int i = 0; i < 3; ++i) Object("AutoMobile" + std::to_string(i), container);
        buy = Object("Buy");
        next = Object("Next")->AddComponent<ui::Button>();
        next->gameObject().AddComponent<ui::RectTransform>()->anchoredPosition = kContinueBesideBuy;
        balance = TextObject("Balance");
        price = TextObject("Price");
        garage = Object("Garage")->AddComponent<Garage_Manager>();
        garage->_Container = container;
        garage->_Buy = buy;
        garage->_Next = &next->gameObject();
        garage->_TotalEarning = balance;
        garage->_Curent_Auto_Price = price;
        world.Frame(kFrame);
    }
    // Continue's x tells the two layouts apart: 0 when it is alone in the row, 170 when Buy is
    // shown next to it.
    float ContinueX() const { return next->GetComponent<ui::RectTransform>()->anchoredPosition.x; }

    static constexpr Vec2 kContinueBesideBuy{170, 90};
    GameObject *container = nullptr, *buy = nullptr;
    ui::Button* next = nullptr;
    ui::Text *balance = nullptr, *price = nullptr;
    Garage_Manager* garage = nullptr;
};

// Ownership and prices are both stored preferences, filled in by the first visit. For an owned
// item Continue is usable and Buy is hidden; for an unowned one it is the other way round.
TEST_F(GarageTest, AFreshInstallOwnsTheFirstItemAndPricesTheRestOnce) {
    Build();
    EXPECT_EQ(balance->text, "0");
    EXPECT_EQ(Pref("AutoMobile00"), 1);
    EXPECT_EQ(price->text, Garage_Manager::kPurchased);
    EXPECT_TRUE(next->interactable);
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_EQ(ContinueX(), 0) << "alone in its row, Continue stands centred";
    EXPECT_EQ(Pref("CostAutoMobile1"), 10000);
    garage->N();
    EXPECT_EQ(price->text, "10000");
    EXPECT_FALSE(next->interactable);
    EXPECT_TRUE(buy->activeSelf());
    EXPECT_EQ(ContinueX(), kContinueBesideBuy.x) << "beside Buy again";

    // Clears the objects but not the preferences, so the next Build starts from the stored prices.
    world.ClearScene();
    world.Frame(kFrame);
    Build();  // a second visit keeps the prices
    EXPECT_EQ(Pref("CostAutoMobile2"), 10000);
}

TEST_F(GarageTest, BuyingTakesExactlyThePriceOnceAndBrowsingStopsAtTheEnds) {
    Build();
    // Already at the first item, so stepping back leaves the index at 0 instead of wrapping to the
    // last.
    garage->P();
    EXPECT_EQ(garage->index, 0);
    garage->N();
    PlayerPrefs::SetInt(kTotalEarning, 9999);
    // 9999 against a price of 10000: a refused purchase must leave both the ownership and the
    // balance untouched.
    garage->_Buy_Auto();  // one coin short
    EXPECT_FALSE(garage->Owned(1));
    EXPECT_EQ(Pref(kTotalEarning), 9999);
    // The reward adds 500: 9999 + 500 = 10499.
    garage->WatchThis();  // the reward
    EXPECT_EQ(Pref(kTotalEarning), 10499);
    // Exactly the price is enough, and 10000 - 10000 leaves 0.
    PlayerPrefs::SetInt(kTotalEarning, 10000);
    garage->_Buy_Auto();
    EXPECT_TRUE(garage->Owned(1));
    EXPECT_EQ(Pref(kTotalEarning), 0);
    EXPECT_EQ(balance->text, "0");
    EXPECT_TRUE(next->interactable);
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_EQ(ContinueX(), 0) << "bought: Continue takes the middle";
    // The balance would cover the item twice over, so only its being owned can stop a second
    // payment.
    PlayerPrefs::SetInt(kTotalEarning, 20000);
    garage->_Buy_Auto();  // owned: not paid for twice
    EXPECT_EQ(Pref(kTotalEarning), 20000);
    // From item 1 the first step reaches item 2, the last of three, and the second step has
    // nowhere to go.
    garage->N();
    garage->N();
    EXPECT_EQ(garage->index, 2);
}

// The stored key is inverted: 1 means silent. A missing key therefore reads as 0 and leaves the
// sound on.
TEST_F(ShellTest, TheSoundSwitchKeepsItsChoice) {
    GameObject* toggle = Object("Sound");
    // Both pictures start hidden, so the one visible after the first frame was chosen by the
    // controller.
    GameObject* on = Object("On", toggle, false);
    GameObject* off = Object("Off", toggle, false);
    auto* sound = toggle->AddComponent<SoundController>();
    world.Frame(kFrame);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    sound->OffButton();
    EXPECT_EQ(Pref(kSoundOff), 1);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FALSE(on->activeSelf());
    sound->OnButton();
    EXPECT_EQ(Pref(kSoundOff), 0);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

}  // namespace
}  // namespace sortie::test
