#pragma once
// The inventory fixture with a right hand and weapons authored by letter: a loadout of
// fixture rifles, heavier ones and grenades, and the input script.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "tests/src/inventory/inventory_fixture.h"
#include "tests/src/inventory/weapon_templates.h"

namespace sortie::test {

// A slot's authored entries as letters: 'H' bare hands, 'R' a rifle, 'M' a medium-weight and
// 'B' a heavy rifle, 'G' a grenade with grenades, 'g' a grenade without. Each weapon is named
// by its letter and slot ("R0", "g3").
using Layout = std::array<const char*, InventoryManager::kSlots>;

class LoadoutTest : public InventoryTest {
public:
    void SetUp() override {
        InventoryTest::SetUp();
        c->BodyObjects.RightHand = Bone("RightHand", {0.25f, 1.3f, 0.3f});
        c->ActiveCharacter = true;
    }
    void Author(const Layout& layout) {
        for (size_t slot = 0; slot < layout.size(); ++slot) {
            auto& entries = inventory->slots[slot].weaponSlotInInspector;
            entries.clear();
            for (const char* e = layout[slot]; *e; ++e) {
                if (*e == 'H') {
                    entries.push_back({.fistAttack = true});
                    continue;
                }
                test::WeaponTemplate t;
                t.name = std::string(1, *e) + std::to_string(slot);
                using Weight = WeaponsHelper::WeaponWeight;
                t.weight = *e == 'B' ? Weight::Heavy : *e == 'M' ? Weight::Medium : Weight::Light;
                t.grenade = *e == 'G' || *e == 'g';
                t.grenades = *e == 'g' ? 0 : 3;
                templates_.push_back(test::MakeWeaponTemplate(t));
                entries.push_back({.weapon = templates_.back()});
            }
        }
    }
    // The held weapon's name, "hands" for the bare hands, "" for nothing.
    std::string Held() const {
        if (inventory->BareHandsCurrent()) return "hands";
        auto* w = inventory->HeldWeapon();
        return w ? w->gameObject().name() : "";
    }
    // The carried weapon named `name`, or null.
    WeaponController* WeaponNamed(const std::string& name) const {
        for (const auto& slot : inventory->slots)
            for (const auto& entry : slot.weaponSlotInGame)
                if (GameObject* w = entry.weapon.get(); w && w->name() == name)
                    return w->GetComponent<WeaponController>();
        return nullptr;
    }
    // Waits out the take animation (its clip is 1 s long).
    void Take() { Frames(60); }
    void Script(nlohmann::json events) {
        input().SetScript(
            std::make_shared<InputScript>(InputScript::Parse({{"frames", std::move(events)}})));
    }

    std::vector<std::shared_ptr<Prefab>> templates_;
};

}  // namespace sortie::test
