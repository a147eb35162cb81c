// The attack input and its timing: the fire rate, the minigun's spin-up, the hip-fire delay
// and the automatic lowering, the empty click, changing the attack mode, reloading.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/box_collider.h"
#include "src/weapons/random_index.h"
#include "tests/src/weapons/armed_fixture.h"

namespace sortie {
namespace {

using CameraType = CharacterHelper::CameraType;
using WeaponsHelper::TypeOfAttack;

class Firing : public test::ArmedTest {
protected:
    // Frames (1-based) in which a round left while the attack key is held for `frames`.
    std::vector<int> HeldFire(int frames, float dt) {
        Script({{{"frame", 0}, {"press", "Mouse0"}}});
        std::vector<int> shots;
        float ammo = attack().curAmmo;
        for (int i = 1; i <= frames; ++i) {
            Frames(1, dt);
            if (attack().curAmmo < ammo) shots.push_back(i);
            ammo = attack().curAmmo;
        }
        Script({{{"frame", 0}, {"release", "Mouse0"}}});
        Frames(1, dt);
        return shots;
    }
};

// Held automatic fire: a round leaves on the first frame whose summed time is strictly above
// the rate (times exact in binary, so "equal" is really equal), never faster than a frame.
TEST_F(Firing, HeldFireComesStrictlyAfterEachRateInterval) {
    struct Case {
        float rate, dt;
        int interval;  // frames between rounds
    } cases[] = {{0.125f, 1 / 32.f, 5}, {0.125f, 1 / 16.f, 3}, {0.25f, 0.125f, 3}, {0.1f, 0.25f, 1}};
    for (const Case& k : cases) {
        SetUp();
        w->Attacks[0].BulletsSettings[1].RateOfShoot = k.rate;
        Arm();
        w->Attacks[0].currentBulletType = 1;
        w->ChangeBulletType();
        const std::vector<int> shots = HeldFire(4 * k.interval + 1, k.dt);
        ASSERT_EQ(shots.size(), 5u) << "rate " << k.rate << " dt " << k.dt;
        EXPECT_EQ(shots[0], 1) << "the timer ran since the weapon came up";
        for (size_t i = 1; i < shots.size(); ++i)
            EXPECT_EQ(shots[i] - shots[i - 1], k.interval) << "rate " << k.rate << " dt " << k.dt;
        TearDown();
    }
}

// In third person the first press from the hip raises the weapon; the round leaves 0.7 s
// later, and the raised aim drops 5 s after the last press.
TEST_F(Firing, AHipShotIsDelayedWhileTheWeaponComesUpAndTheAimDropsFiveSecondsLater) {
    Arm(CameraType::ThirdPerson);
    for (int layer : {1, 2}) animator->CrossFade("Idle", 0, layer);  // no aim during the take
    ASSERT_FALSE(w->isAimEnabled);
    Script({{{"frame", 0}, {"tap", "Mouse0"}}});
    Frames(1);
    EXPECT_TRUE(w->isAimEnabled) << "the press raises the weapon";
    EXPECT_TRUE(w->aimWasSetBeforeAttack);
    Frames(int(0.6f / kDt));
    EXPECT_FLOAT_EQ(attack().curAmmo, 30) << "not yet at 0.6 s";
    Frames(int(0.2f / kDt));
    EXPECT_FLOAT_EQ(attack().curAmmo, 29) << "fired by 0.8 s";
    Frames(int(4.0f / kDt));  // 4.8 s after the press
    EXPECT_TRUE(w->isAimEnabled);
    Frames(int(0.4f / kDt));
    EXPECT_FALSE(w->isAimEnabled) << "lowered 5 s after the press";
    EXPECT_FALSE(w->aimWasSetBeforeAttack);
}

// An empty weapon clicks once per press: holding the trigger adds no click, a new press does,
// and a magazine running dry under held fire clicks once. Clicks are counted as the sounds
// playing on the weapon (each lasts 1 s).
TEST_F(Firing, AnEmptyWeaponClicksOncePerPress) {
    AudioSystem& audio = world.System<AudioSystem>();
    w->gameObject().AddComponent<AudioSource>();
    w->Attacks[0].NoAmmoShotAudio = AudioClip::Create("Click", 1, 8000, std::vector<int16_t>(8000, 100));
    Arm();
    attack().curAmmo = 0;
    Script({{{"frame", 0}, {"press", "Mouse0"}}});
    Frames(10);
    EXPECT_EQ(audio.activeVoices(), 1) << "the press clicks, holding adds none";
    Script({{{"frame", 0}, {"release", "Mouse0"}}, {{"frame", 2}, {"press", "Mouse0"}}});
    Frames(10);
    EXPECT_EQ(audio.activeVoices(), 2) << "a new press clicks again";
    Script({{{"frame", 0}, {"release", "Mouse0"}}});
    Frames(60);
    ASSERT_EQ(audio.activeVoices(), 0);

    attack().curAmmo = 2;
    w->Attacks[0].currentBulletType = 1;
    w->ChangeBulletType();
    const std::vector<int> shots = HeldFire(30, kDt);
    EXPECT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(attack().curAmmo, 0);
    EXPECT_EQ(audio.activeVoices(), 1) << "running dry clicks once";
}

TEST_F(Firing, TheMinigunFiresOnceItsBarrelHasSpunUp) {
    auto& a = w->Attacks[0];
    a.AttackType = TypeOfAttack::Minigun;
    a.BulletsSettings[1].RateOfShoot = 0.05f;
    a.Barrel = Ref<GameObject>(world.CreateObject("Barrel", &w->transform()));
    Arm();
    ASSERT_TRUE(w->configurationValid());
    EXPECT_EQ(a.currentBulletType, 1) << "a minigun always fires automatically";

    const std::vector<int> first = HeldFire(120, kDt);
    ASSERT_FALSE(first.empty());
    EXPECT_NEAR(first[0] * kDt, 2.0f, 0.05f) << "20 speed units at 10 a second";
    EXPECT_LE(w->BarrelRotationSpeed, 30.0f);

    // Spun at 30 after 120 frames; it spins down at 10 a second while released.
    Frames(49);
    const std::vector<int> again = HeldFire(120, kDt);
    ASSERT_FALSE(again.empty());
    EXPECT_GT(again[0] * kDt, 0.5f - 0.05f);
    EXPECT_LT(again[0] * kDt, 2.0f);
}

TEST_F(Firing, ChangeAttackCyclesSingleAutomaticLauncherAndRefusesDuringAReload) {
    WeaponsHelper::Attack launcher;
    launcher.AttackType = TypeOfAttack::GrenadeLauncher;
    launcher.RateOfAttack = 1.5f;
    launcher.AttackSpawnPoint = w->Attacks[0].AttackSpawnPoint;
    launcher.WeaponReload = w->Attacks[0].WeaponReload;
    w->Attacks.push_back(launcher);
    Arm();
    struct Step {
        int attack, bulletType;
        float rate;
    } expected[] = {{0, 1, 0.1f}, {1, 0, 1.5f}, {0, 0, 0.25f}, {0, 1, 0.1f}};
    ASSERT_EQ(w->currentAttack, 0);
    ASSERT_EQ(attack().currentBulletType, 0);
    for (const Step& s : expected) {
        w->ChangeAttack();
        EXPECT_EQ(w->currentAttack, s.attack);
        if (s.attack == 0) {
            EXPECT_EQ(attack().currentBulletType, s.bulletType);
        }
        EXPECT_FLOAT_EQ(attack().RateOfAttack, s.rate);
    }
    w->isReloadEnabled = true;
    w->ChangeAttack();
    EXPECT_EQ(w->currentAttack, 0);
    EXPECT_EQ(attack().currentBulletType, 1) << "refused while reloading";
}

// Leaving an attack mode switches off its damage trigger and its looping sound (they were
// left on when the change came during a flame or a melee strike).
TEST_F(Firing, ChangingAttackSwitchesTheOldModesTriggerOff) {
    WeaponsHelper::Attack flame;
    flame.AttackType = TypeOfAttack::Flame;
    flame.AttackSpawnPoint = w->Attacks[0].AttackSpawnPoint;
    flame.WeaponReload = w->Attacks[0].WeaponReload;
    auto* trigger = world.CreateObject("Flame Volume", &w->transform())->AddComponent<BoxCollider>();
    flame.AttackCollider = Ref<BoxCollider>(trigger);
    w->Attacks = {flame, w->Attacks[0]};
    Arm();
    trigger->SetEnabled(true);  // as while the flame burns
    w->attackAudioPlay = true;
    w->ChangeAttack();
    EXPECT_EQ(w->currentAttack, 1);
    EXPECT_FALSE(trigger->enabled());
    EXPECT_FALSE(w->attackAudioPlay);
}

TEST_F(Firing, AReloadMovesWhatTheReserveHasWhenTheClipIsNearlyOver) {
    struct Case {
        float cur, max, reserve, curAfter, reserveAfter;
    } cases[] = {{3, 12, 5, 8, 0}, {3, 12, 24, 12, 15}};
    for (const Case& k : cases) {
        SetUp();
        Arm();
        auto& a = attack();
        a.curAmmo = k.cur;
        a.maxAmmo = k.max;
        a.inventoryAmmo = k.reserve;
        Script({{{"frame", 0}, {"tap", "R"}}});
        Frames(1);
        ASSERT_TRUE(w->isReloadEnabled);
        EXPECT_TRUE(animator->GetBool("Reload"));
        Frames(int(1.6f / kDt));  // the reload clip is 2 s; the rounds arrive at 1.7 s
        EXPECT_FLOAT_EQ(a.curAmmo, k.cur);
        Frames(int(0.2f / kDt));
        EXPECT_FLOAT_EQ(a.curAmmo, k.curAfter);
        EXPECT_FLOAT_EQ(a.inventoryAmmo, k.reserveAfter);
        EXPECT_FALSE(w->isReloadEnabled);
        TearDown();
    }
}

TEST_F(Firing, AFullMagazineOrAnEmptyReserveIsNotReloaded) {
    Arm();
    w->Reload();
    EXPECT_FALSE(w->isReloadEnabled) << "full";
    attack().curAmmo = 4;
    attack().inventoryAmmo = 0;
    w->Reload();
    EXPECT_FALSE(w->isReloadEnabled) << "nothing in reserve";
}

// An automatic reload with nothing in reserve used to start again every cycle (animation,
// sound, a blocked switch) without ever loading a round.
TEST_F(Firing, AutomaticReloadLeavesAnEmptyReserveAlone) {
    w->autoReload = true;
    Arm();
    attack().curAmmo = 0;
    attack().inventoryAmmo = 0;
    Frames(200);
    EXPECT_FALSE(w->startReload);
    EXPECT_FALSE(w->isReloadEnabled);
    EXPECT_FALSE(animator->GetBool("Reload"));

    attack().inventoryAmmo = 7;
    Frames(150);
    EXPECT_FLOAT_EQ(attack().curAmmo, 7) << "with a reserve it reloads by itself";
    EXPECT_FALSE(w->startReload);
}

// A weapon put away in the middle of a reload or an aim comes back ready: its routines were
// cut off, but their flags once refused every later attack, aim and reload.
TEST_F(Firing, AWeaponTakenAgainAfterAnInterruptedReloadFiresAndReloads) {
    Arm();
    attack().curAmmo = 10;
    w->Reload();
    ASSERT_TRUE(w->isReloadEnabled);
    w->isAimEnabled = true;
    w->setHandsPositionsAim = false;
    w->gameObject().SetActive(false);
    w->gameObject().SetActive(true);
    w->canAttack = true;
    EXPECT_FALSE(w->isReloadEnabled);
    EXPECT_FALSE(w->reloadVoidHasBeenActivated);
    EXPECT_FALSE(w->isAimEnabled);
    Frames(1);
    Script({{{"frame", 0}, {"tap", "Mouse0"}}});
    Frames(2);
    EXPECT_FLOAT_EQ(attack().curAmmo, 9) << "it fires";
    Frames(30);  // the shot's animation ends
    w->Reload();
    EXPECT_TRUE(w->isReloadEnabled);
}

// Held fire while the aim is refused started a new 0.7-s wait every frame; they all fired
// after the release, past the end of the magazine.
TEST_F(Firing, HeldHipFireWithoutAnAimQueuesNoShotsAndNeverGoesBelowEmpty) {
    w->WeaponInfos[0].RightAimPosition = w->WeaponInfos[0].LeftAimPosition = Vec3(0);
    Arm(CameraType::ThirdPerson);
    w->Attacks[0].currentBulletType = 1;
    w->ChangeBulletType();
    attack().curAmmo = 2;
    const std::vector<int> shots = HeldFire(50, kDt);  // 1 s held
    Frames(100);
    EXPECT_LE(shots.size(), 2u);
    EXPECT_GE(attack().curAmmo, 0);
    const float left = attack().curAmmo;
    Frames(100);
    EXPECT_FLOAT_EQ(attack().curAmmo, left) << "nothing fires after the release";
}

TEST(RandomIndex, AvoidsTheLastIndexAndCopesWithShortLists) {
    World world;
    world.MakeCurrent();
    std::vector<std::shared_ptr<AnimationClip>> none, one(1), three(3);
    int last = 5;
    EXPECT_EQ(WeaponsHelper::GetRandomIndex(none, last), -1);
    EXPECT_EQ(last, 5);
    last = 0;
    EXPECT_EQ(WeaponsHelper::GetRandomIndex(one, last), 0) << "one clip: always it";
    int seen[3] = {};
    last = -1;
    for (int i = 0; i < 60; ++i) {
        const int before = last;
        const int index = WeaponsHelper::GetRandomIndex(three, last);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        EXPECT_NE(index, before);
        ++seen[index];
    }
    for (int n : seen) EXPECT_GT(n, 0);
}

}  // namespace
}  // namespace sortie
