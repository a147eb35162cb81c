// Every weapon prefab comes alive in a world without a logged error, with the references its
// attacks are built on resolved: the muzzle, the clips, the sounds, the picture and, where
// the kind needs them, the magazine, barrel, casing, effects and damage box.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/prefab.h"
#include "src/weapons/weapon_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using Type = WeaponsHelper::TypeOfAttack;

// One row of the table: `file` is the name under `prefabs/weapons/` without its extension, the
// rest is what the loaded prefab must turn out to have.
struct WeaponPrefab {
    const char* file;
    Type type;
    // Compared for equality, so false is a claim too: a prefab with a magazine fails a row that
    // says it has none.
    bool magazine, casing;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failure would print the row as raw bytes.
void PrintTo(const WeaponPrefab& w, std::ostream* out) {
    *out << w.file;
}

// Kept by hand: a new prefab is tested once it has a row here.
const WeaponPrefab kPrefabs[] = {
    {"rifle", Type::Bullets, true, true},  // the proving ground player's
    {"assault_rifle", Type::Bullets, true, true},
    {"pump_shotgun", Type::Bullets, true, true},
    {"pistol", Type::Bullets, true, true},
    {"minigun", Type::Minigun, true, true},
    {"rocket_launcher", Type::Rockets, true, false},
    {"grenade_launcher", Type::GrenadeLauncher, true, false},
    {"hand_grenade", Type::Grenade, false, false},
    {"flash_grenade", Type::Grenade, false, false},
    {"flamethrower", Type::Flame, true, false},
    {"combat_knife", Type::Melee, false, false},
};

class WeaponPrefabs : public ::testing::TestWithParam<WeaponPrefab> {};

TEST_P(WeaponPrefabs, ComeAliveWithEveryReferenceResolved) {
    const WeaponPrefab& p = GetParam();
    World world({.seed = 1});
    AppConfig config;
    config.headless = true;
    ASSERT_TRUE(test::GameSetUp().onWorldCreated(world, config));
    // Capturing starts after the set-up, so the count below covers the load, the instantiation and
    // the first ten frames.
    LogCapture log;
    auto prefab = AssetDatabase::Global().Load<Prefab>(std::string("prefabs/weapons/") + p.file + ".json");
    ASSERT_NE(prefab, nullptr);
    GameObject* go = world.Instantiate(*prefab->root);
    ASSERT_NE(go, nullptr);
    for (int i = 0; i < 10; ++i) world.Frame(test::kFrameTime);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.messages().empty() ? "" : log.messages()[0].text);

    auto* w = go->GetComponent<WeaponController>();
    ASSERT_NE(w, nullptr);
    // Fatal, because the next line indexes the list; the expectations after it carry on, so one
    // run reports all the missing references.
    ASSERT_EQ(w->Attacks.size(), 1u);
    const WeaponsHelper::Attack& a = w->Attacks[0];
    EXPECT_EQ(a.AttackType, p.type);
    EXPECT_TRUE(a.AttackSpawnPoint);
    EXPECT_NE(a.AttackAudio, nullptr);
    // The empty check comes first and short-circuits, which keeps `[0]` off an empty list.
    EXPECT_FALSE(a.WeaponAttacks.empty() || !a.WeaponAttacks[0]);
    EXPECT_NE(w->WeaponImage, nullptr);
    EXPECT_NE(a.MiddlePart, nullptr);
    for (const auto& clip : {w->characterAnimations.WeaponIdle, w->characterAnimations.TakeWeapon,
                             w->characterAnimations.WeaponWalk, w->characterAnimations.WeaponRun})
        EXPECT_NE(clip, nullptr);
    EXPECT_EQ(bool(a.Magazine), p.magazine);
    // True when both the shell and its spawn point are there. The rocket launcher's row (false)
    // therefore passes as soon as either is missing.
    EXPECT_EQ(a.Shell != nullptr && a.ShellPoint, p.casing);
    // Switches on the row's type, not the prefab's, so a prefab of the wrong type is still held to
    // what its row demands.
    switch (p.type) {
        case Type::Minigun:
            EXPECT_TRUE(a.Barrel);
            break;
        case Type::Rockets:
        case Type::GrenadeLauncher:
        case Type::Grenade:
            EXPECT_NE(a.Explosion, nullptr);
            break;
        case Type::Flame:
            EXPECT_TRUE(a.AttackCollider);
            EXPECT_EQ(a.AttackEffects.size(), 1u);
            // The expectation above doesn't stop the test, so a missing collider must not be
            // dereferenced here.
            if (a.AttackCollider) {
                EXPECT_EQ(a.AttackCollider->gameObject().tag(), "Fire");
            }
            break;
        case Type::Melee:
            EXPECT_TRUE(a.AttackCollider);
            if (a.AttackCollider) {
                EXPECT_EQ(a.AttackCollider->gameObject().tag(), "Melee Collider");
            }
            break;
        // Of the kinds in the table, just `Bullets` gets here; the minigun is checked for its
        // barrel instead.
        default:
            EXPECT_NE(a.MuzzleFlash, nullptr);
            break;
    }
    // Every preset a view can choose places both hands.
    ASSERT_FALSE(w->WeaponInfos.empty());
    EXPECT_TRUE(w->WeaponInfos[0].HasNormal());
    EXPECT_TRUE(w->WeaponInfos[0].HasAim());
    EXPECT_TRUE(w->WeaponInfos[0].HasCrouch());
    EXPECT_TRUE(w->WeaponInfos[0].HasWall());
}

// One test per row, named by its index, so reordering the rows renumbers the tests.
INSTANTIATE_TEST_SUITE_P(Content, WeaponPrefabs, ::testing::ValuesIn(kPrefabs));

}  // namespace
}  // namespace sortie
