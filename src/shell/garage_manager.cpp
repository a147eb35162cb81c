/*
 * Steps through the garage's items and sells the one shown, keeping ownership, prices and coins in
 * the preference store; the component itself holds only the shown index and Continue's place.
 * Start corrects the index, seeds the prices and draws the item at that index. Browsing goes
 * through Show, which ends in Bought_Or_Not_Check, so the price text and both buttons follow the
 * stored state. A purchase writes the store first and then updates the same widgets directly.
 */
#include "src/shell/garage_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_animation.h"
#include "src/shell/scene_loader.h"
#include "src/shell/shell_keys.h"

namespace sortie::shell {

void Garage_Manager::Awake() {
    RegisterMessage("N", [this](const MessageArg&) { N(); });
    RegisterMessage("P", [this](const MessageArg&) { P(); });
    RegisterMessage("_Buy_Auto", [this](const MessageArg&) { _Buy_Auto(); });
    RegisterMessage("WatchThis", [this](const MessageArg&) { WatchThis(); });
    RegisterMessage("Next", [this](const MessageArg&) { Next(); });
    RegisterMessage("Back", [this](const MessageArg&) { Back(); });
}

int Garage_Manager::itemCount() const {
    return _Container ? _Container->transform().childCount() : 0;
}

GameObject* Garage_Manager::Item(int item) const {
    Transform* child = _Container ? _Container->transform().GetChild(item) : nullptr;
    return child ? &child->gameObject() : nullptr;
}

// Ownership is the stored value 1 exactly; a missing item counts as not owned, so callers need no
// null check of their own.
bool Garage_Manager::Owned(int item) const {
    GameObject* o = Item(item);
    return o && PlayerPrefs::GetInt(OwnedKey(o->name(), item)) == 1;
}

int Garage_Manager::Price(int item) const {
    GameObject* o = Item(item);
    return o ? PlayerPrefs::GetInt(PriceKey(o->name())) : 0;
}

void Garage_Manager::Start() {
    if (itemCount() == 0) {
        Log::Error("(Garage_Manager) the garage has no items (_Container is empty or missing).",
                   this);
        return;
    }
    // index is filled from scene data and may lie outside the children: with 5 items, 5 or -1
    // becomes 0.
    if (index < 0 || index >= itemCount()) index = 0;
    PlayerPrefs::SetInt(OwnedKey(Item(0)->name(), 0), 1);
    PlayerPrefs::SetInt(kShownItem, index);
    // The flag limits seeding to one run per store. The loop adds kPrice to the stored amount, so
    // a second run would turn 10000 into 20000.
    if (PlayerPrefs::GetInt(kStartedFirstTime) == 0) {
        PlayerPrefs::SetInt(kStartedFirstTime, 1);
        for (int i = 1; i < itemCount(); ++i) {
            const std::string key = PriceKey(Item(i)->name());
            PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key) + kPrice);
            Log::Info("Garage: " + key + " = " + std::to_string(PlayerPrefs::GetInt(key)));
        }
    }
    for (int i = 0; i < itemCount(); ++i) Item(i)->SetActive(i == index);
    ShowBalance(false);
    Bought_Or_Not_Check();
}

void Garage_Manager::ShowBalance(bool blink) {
    if (!_TotalEarning) return;
    _TotalEarning->SetText(std::to_string(CoinBalance()));
    if (auto* animation = blink ? _TotalEarning->gameObject().GetComponent<ui::Animation>() : nullptr)
        animation->Play("Blinko");
}

void Garage_Manager::Bought_Or_Not_Check() {
    const bool owned = Owned(index);
    if (_Curent_Auto_Price)
        _Curent_Auto_Price->SetText(owned ? kPurchased : std::to_string(Price(index)));
    if (auto* next = _Next ? _Next->GetComponent<ui::Button>() : nullptr) next->interactable = owned;
    ShowBuy(!owned);
}

void Garage_Manager::ShowBuy(bool shown) {
    if (_Buy) _Buy->SetActive(shown);
    auto* rect = _Next ? _Next->GetComponent<ui::RectTransform>() : nullptr;
    if (!rect) return;
    // The authored x is read once, before the first move to 0. Reading it again after an owned
    // item was shown would give 0, and Continue could not return to its place beside Buy.
    if (!continueXKnown_) {
        continueAuthoredX_ = rect->anchoredPosition.x;
        continueXKnown_ = true;
    }
    rect->SetAnchoredPosition({shown ? continueAuthoredX_ : 0.0f, rect->anchoredPosition.y});
}

void Garage_Manager::Show(int item) {
    // The old item is hidden while index still names it; assigning index first would leave both
    // items visible.
    if (GameObject* o = Item(index)) o->SetActive(false);
    index = item;
    if (GameObject* o = Item(index)) o->SetActive(true);
    Bought_Or_Not_Check();
}

void Garage_Manager::N() {
    if (index < itemCount() - 1) Show(index + 1);
}

void Garage_Manager::P() {
    if (index > 0) Show(index - 1);
}

void Garage_Manager::_Buy_Auto() {
    GameObject* item = Item(index);
    if (!item || Owned(index)) return;  // an owned item is never paid for twice
    const int balance = CoinBalance();
    const int price = Price(index);
    // A balance equal to the price is enough: 10000 coins buy an item priced 10000 and leave 0.
    if (balance < price) return;
    PlayerPrefs::SetInt(kTotalEarning, balance - price);
    PlayerPrefs::SetInt(OwnedKey(item->name(), index), 1);
    ShowBalance(true);
    ShowBuy(false);
    if (auto* next = _Next ? _Next->GetComponent<ui::Button>() : nullptr) next->interactable = true;
    if (_Curent_Auto_Price) _Curent_Auto_Price->SetText(kPurchased);
    if (_CongratsEffect) _CongratsEffect->SetActive(true);
}

void Garage_Manager::WatchThis() {
    PlayerPrefs::SetInt(kTotalEarning, CoinBalance() + kReward);
    ShowBalance(true);
}

void Garage_Manager::Next() {
    if (!Owned(index)) return;
    // kShownItem is written here and in Start, not while browsing, so Back leaves the earlier
    // value in place.
    PlayerPrefs::SetInt(kShownItem, index);
    LoadWithOverlay(_Loading.get(), kGarageScene);
}

void Garage_Manager::Back() {
    LoadWithOverlay(_Loading.get(), kMenuScene);
}

}  // namespace sortie::shell
