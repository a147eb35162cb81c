// Reloading: the request's gates, the wait for the hands in first person, the timing of the
// rounds, and the magazine the reload clips hide, replace and drop.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "src/game/destroy_object.h"
#include "tests/src/weapons/armed_fixture.h"

namespace sortie::test {
namespace {

using CameraType = CharacterHelper::CameraType;
using WeaponsHelper::TypeOfAttack;

class Reload : public ArmedTest {
public:
    // A magazine model in the weapon, as weapongen makes it.
    GameObject* AddMagazine() {
        GameObject* magazine = world.CreateObject("Magazine", &w->transform());
        magazine->transform().SetLocalPosition({0, -0.1f, 0.15f});
        attack().Magazine = magazine;
        return magazine;
    }
    int LiveCopies() const {
        int n = 0;
        for (const auto& copy : w->Attacks[0].TempMagazine) n += copy && copy->activeSelf();
        return n;
    }
};

TEST_F(Reload, IsRefusedWhenFullOrForGrenadesAndAcceptedOnceAShotIsFired) {
    Arm();
    w->Reload();
    EXPECT_FALSE(w->isReloadEnabled) << "a full magazine";
    EXPECT_FALSE(w->reloadVoidHasBeenActivated) << "a refused request leaves the guard clear";

    Script({{{"frame", 0}, {"tap", "Mouse0"}}});
    Frames(2);
    ASSERT_FLOAT_EQ(attack().curAmmo, attack().maxAmmo - 1);
    Frames(30);  // the shot's animation ends
    w->Reload();
    EXPECT_TRUE(w->isReloadEnabled) << "one round short";

    SetUp();
    Arm();
    attack().AttackType = TypeOfAttack::Grenade;
    attack().curAmmo = 0;
    w->Reload();
    EXPECT_FALSE(w->isReloadEnabled) << "a grenade";
    EXPECT_FALSE(w->reloadVoidHasBeenActivated);
}

TEST_F(Reload, RoundsArriveThreeTenthsBeforeTheClipEndsAndTheAnimationRunsItsFullLength) {
    Arm();
    attack().curAmmo = 3;
    attack().maxAmmo = 12;
    w->Reload();
    Frames(int(1.68f / kDt));
    EXPECT_FLOAT_EQ(attack().curAmmo, 3);
    EXPECT_TRUE(w->isReloadEnabled);
    Frames(2);  // 1.72 s: the clip is 2 s long
    EXPECT_FLOAT_EQ(attack().curAmmo, 12);
    EXPECT_FALSE(w->isReloadEnabled);
    EXPECT_TRUE(animator->GetBool("Reload")) << "the animation goes on to the clip's end";
    Frames(int(0.3f / kDt));
    EXPECT_FALSE(animator->GetBool("Reload"));
}

TEST_F(Reload, InFirstPersonWhileAimingTheWeaponIsLoweredAndTheReloadWaitsForTheHands) {
    Arm(CameraType::FirstPerson);
    attack().curAmmo = 5;
    w->isAimEnabled = true;
    w->Reload();
    EXPECT_TRUE(w->reloadVoidHasBeenActivated);
    EXPECT_FALSE(w->isReloadEnabled) << "lowering first";
    w->setHandsPositionsAim = false;  // the hands are on their way down (14 cm at 1 m/s)
    Frames(4);
    EXPECT_FALSE(w->isReloadEnabled);
    w->setHandsPositionsAim = true;
    Frames(3);  // the wait ends 0.1 s after the hands have arrived
    EXPECT_FALSE(w->isReloadEnabled);
    Frames(4);
    EXPECT_TRUE(w->isReloadEnabled);
}

TEST_F(Reload, WithoutAReloadClipTheRoundsComeAtOnceWithAWarning) {
    Arm();
    attack().WeaponReload = nullptr;
    attack().curAmmo = 2;
    attack().maxAmmo = 12;
    LogCapture log;
    w->Reload();
    Frames(2);
    EXPECT_FLOAT_EQ(attack().curAmmo, 12);
    EXPECT_EQ(log.Count(LogLevel::Warning, "[WeaponReload]"), 1);
}

TEST_F(Reload, TheMagazineShownIsOneLiveCopyThatHideCreateAndDropReplace) {
    GameObject* model = AddMagazine();
    Arm();
    EXPECT_FALSE(model->activeSelf()) << "the model itself is never shown";
    ASSERT_EQ(attack().TempMagazine.size(), 1u);
    EXPECT_EQ(LiveCopies(), 1);

    // A clip that hides the magazine and then seats a new one shows exactly one.
    inventory->WeaponController = w;
    character->SendMessage("ChangeMagazineVisibility", {.stringValue = "hide"});
    EXPECT_EQ(LiveCopies(), 0);
    EXPECT_FALSE(model->activeSelf());
    for (int i = 0; i < 3; ++i)
        character->SendMessage("ChangeMagazineVisibility", {.stringValue = "hideAndCreate"});
    Frames(1);
    EXPECT_EQ(attack().TempMagazine.size(), 1u) << "copies do not pile up";
    EXPECT_EQ(LiveCopies(), 1);
    character->SendMessage("ChangeMagazineVisibility", {.stringValue = "other"});
    EXPECT_EQ(LiveCopies(), 1);

    // Dropped, the old one falls free of the weapon and is gone 10 s later.
    Ref<GameObject> dropped = attack().TempMagazine[0];
    character->SendMessage("DropMagazine");
    EXPECT_TRUE(attack().TempMagazine.empty());
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->transform().parent(), nullptr);
    const float startHeight = dropped->transform().position().y;
    ASSERT_NE(dropped->GetComponent<Rigidbody>(), nullptr);
    ASSERT_NE(dropped->GetComponent<DestroyObject>(), nullptr);
    Frames(25);
    EXPECT_LT(dropped->transform().position().y, startHeight) << "it falls";
    Frames(int(9.2f / kDt));  // 9.7 s after the drop
    EXPECT_TRUE(dropped);
    Frames(int(0.5f / kDt));
    EXPECT_FALSE(dropped) << "removed 10 s after it fell";
}

}  // namespace
}  // namespace sortie::test
