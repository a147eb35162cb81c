// Every kit prefab comes alive in a world without a logged error, as an item of its kind that
// sounds when taken.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/prefab.h"
#include "src/inventory/pickup.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using PickUpType = PickUp::TypeOfPickUp;

struct KitPrefab {
    const char* file;
    PickUpType type;
};

// GoogleTest finds this overload by argument lookup and names the kit by its file in test output,
// instead of dumping the struct's bytes.
void PrintTo(const KitPrefab& k, std::ostream* out) {
    *out << k.file;
}

// The file is a bare name; the test adds folder and extension, so health_case loads
// prefabs/pickups/health_case.json. A new row here is enough to test another kit.
const KitPrefab kKits[] = {
    {"health_case", PickUpType::Health},
    {"ammo_pistol", PickUpType::Ammo},
    {"ammo_rifle", PickUpType::Ammo},
};

class KitPrefabs : public ::testing::TestWithParam<KitPrefab> {};

TEST_P(KitPrefabs, ComeAliveAsItemsThatSoundWhenTaken) {
    const KitPrefab& k = GetParam();
    World world({.seed = 1});
    AppConfig config;
    config.headless = true;
    ASSERT_TRUE(test::GameSetUp().onWorldCreated(world, config));
    // Capture starts after the game's set-up, so the count covers only loading, instantiating and
    // the first frame of this kit.
    LogCapture log;
    auto prefab = AssetDatabase::Global().Load<Prefab>(std::string("prefabs/pickups/") + k.file + ".json");
    ASSERT_NE(prefab, nullptr);
    GameObject* go = world.Instantiate(*prefab->root);
    ASSERT_NE(go, nullptr);
    world.Frame(test::kFrameTime);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.messages().empty() ? "" : log.messages()[0].text);
    auto* item = go->GetComponent<PickUp>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->PickUpType, k.type);
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(item->PickUpAudio, nullptr) << "taking the kit would be silent";
    EXPECT_FALSE(item->PickUpAudio->empty());
}

INSTANTIATE_TEST_SUITE_P(Content, KitPrefabs, ::testing::ValuesIn(kKits));

}  // namespace
}  // namespace sortie
