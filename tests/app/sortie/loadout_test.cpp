// The proving ground played with the full loadout: the next/previous keys, the wheel and the
// gamepad's shoulders step through it, and a dropped rifle falls and rests on the floor.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "src/weapons/weapon_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

class Loadout : public test::ProvingGroundTest {
protected:
    // A fatal failure inside a helper returns only from that helper; the wrapper makes SetUp stop
    // too, before Inventory is asked for. The settling frames come last, so each test starts with
    // the weapon in hand.
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
        inventory = Inventory();
        ASSERT_NE(inventory, nullptr);
        Frames(test::kSettledFrames);
    }
    // Bare hands are asked about first, since they are a slot of the loadout without a weapon name
    // to report.
    std::string Held() const {
        if (inventory->BareHandsCurrent()) return "hands";
        const WeaponController* w = inventory->HeldWeapon();
        return w ? w->gameObject().name() : "";
    }
    InventoryManager* inventory = nullptr;
};

TEST_F(Loadout, KeysWheelAndGamepadStepThroughTheLoadout) {
    ASSERT_EQ(Held(), "Rifle");
    // The order matters, as each step starts from what the one before left in hand. The first four
    // go forward from the Rifle round to the bare hands, and the last three go back to the Pistol,
    // so each of the six inputs is used at least once.
    struct Step {
        nlohmann::json input;
        const char* held;
    } steps[] = {
        {{{"frame", 0}, {"tap", "E"}}, "Pistol"},
        {{{"frame", 0}, {"scroll", -1}}, "Hand Grenade"},
        {{{"frame", 0}, {"tap", "JoystickButton5"}}, "Combat Knife"},
        {{{"frame", 0}, {"tap", "E"}}, "hands"},  // round to slot 0's bare hands
        {{{"frame", 0}, {"tap", "Q"}}, "Combat Knife"},
        {{{"frame", 0}, {"scroll", 1}}, "Hand Grenade"},
        {{{"frame", 0}, {"tap", "JoystickButton4"}}, "Pistol"},
    };
    for (const Step& s : steps) {
        Script(nlohmann::json::array({s.input}));
        Frames(100);  // past the take
        EXPECT_EQ(Held(), s.held) << s.input.dump();
    }
}

TEST_F(Loadout, ADroppedRifleFallsAheadAndRestsOnTheFloor) {
    Frames(60);
    // Kept from before the drop, because HeldWeapon afterwards gives the next weapon and the
    // fallen rifle could not be reached through it.
    WeaponController* rifle = inventory->HeldWeapon();
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->gameObject().name(), "Rifle");
    const Vec3 from = character->transform().position();
    Script({{{"frame", 0}, {"tap", "G"}}});
    Frames(150);
    EXPECT_EQ(Held(), "Pistol") << "the next weapon: slot 0 holds the bare hands only now";
    Rigidbody* body = rifle->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    const Collider* collider = rifle->GetComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    const Vec3 at = rifle->transform().position();
    // Only x and z are measured, so the fall itself adds nothing to the distance thrown.
    EXPECT_GT(glm::length(Vec3(at.x - from.x, 0, at.z - from.z)), 1.0f) << "thrown ahead";
    // The lowest point of the collider is tested, not the rifle's origin, so the result doesn't
    // depend on how it lies. From -0.04 to 0.1 leaves room for slight sinking or tilt.
    EXPECT_GT(collider->bounds().min().y, -0.04f) << "on the floor, not through it";
    EXPECT_LT(collider->bounds().min().y, 0.1f) << "down on it";
    EXPECT_LT(glm::length(body->velocity()), 0.05f) << "at rest";
}

}  // namespace
}  // namespace sortie
