#pragma once
// Garage_Manager: browses the garage's items (the children of _Container, one shown at a
// time), buys the one shown with the coins of "TotalEarning" and goes on to "Env" with an
// owned one. Prices are set once per installation: every item but the first costs kPrice.
// While the item shown is owned the Buy button is hidden and Continue stands centred in its
// row; beside Buy it keeps its authored place.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace sortie::shell {

class Garage_Manager final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Garage_Manager";
    static constexpr int kPrice = 10000;  // coins, every item after the first
    static constexpr int kReward = 500;   // coins per press of the reward button
    static constexpr const char* kPurchased = "PURCHASED";

    Ref<GameObject> _Loading;
    int index = 0;  // the item shown
    Ref<GameObject> _Buy, _Next;
    Ref<ui::Text> _TotalEarning, _Curent_Auto_Price;
    Ref<GameObject> _Container, _Specs, _CongratsEffect;

    template <class V>
    void Visit(V& v) {
        v("_Loading", _Loading);
        v("index", index);
        v("_Buy", _Buy);
        v("_Next", _Next);
        v("_TotalEarning", _TotalEarning);
        v("_Curent_Auto_Price", _Curent_Auto_Price);
        v("_Container", _Container);
        v("_Specs", _Specs);
        v("_CongratsEffect", _CongratsEffect);
    }

    void Awake() override;
    void Start() override;
    void Bought_Or_Not_Check();
    void N();
    void P();
    void _Buy_Auto();
    void WatchThis();
    void Next();
    void Back();

    int itemCount() const;
    bool Owned(int item) const;
    int Price(int item) const;

private:
    GameObject* Item(int item) const;
    void ShowBalance(bool blink);
    void Show(int item);
    void ShowBuy(bool shown);

    float continueAuthoredX_ = 0;  // reference pixels, Continue's anchored x beside Buy
    bool continueXKnown_ = false;
};

}  // namespace sortie::shell
