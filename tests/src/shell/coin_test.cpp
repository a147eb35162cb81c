// Coins lying in a mission: the player's contact pays one coin through the scene's event,
// shows it on the coin counter, chimes on the player and removes the coin; nothing else
// collects it.
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "src/shell/coin_pickup.h"
#include "src/shell/game_play_manager.h"
#include "src/shell/shell_keys.h"
#include "tests/src/shell/shell_fixture.h"

namespace sortie::test {
namespace {

using namespace shell;

class CoinTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        PlayerPrefs::SetInt(kTotalEarning, 7);
        coinText = Object("Coins Text", Object("Coins"))->AddComponent<ui::Text>();
        mission = Object("Mission");
        mission->AddComponent<GamePlayManager>()->_CoinText = coinText;
        world.Frame(kFrame);
    }
    // A coin at `x` on the line the walker follows, bound to the manager as in the scene.
    CoinPickup* Coin(float x) {
        GameObject* go = Object("Coin");
        go->transform().SetPosition({x, 1, 0});
        go->AddComponent<SphereCollider>()->isTrigger = true;
        auto* coin = go->AddComponent<CoinPickup>();
        coin->Collected.persistentCalls.push_back({.target = mission, .method = "AddToTotalEarning"});
        Physics::SyncTransforms();
        return coin;
    }
    // A capsule standing at the origin, optionally tagged, with an extra limb collider below
    // it that overlaps the same coin in the same step.
    CharacterController* Walker(const std::string& tag, bool limb = false) {
        GameObject* go = Object("Walker");
        go->SetTag(tag);
        go->transform().SetPosition({0, 1, 0});
        auto* capsule = go->AddComponent<CharacterController>();
        capsule->radius = 0.3f;
        if (limb) {
            GameObject* arm = Object("Arm", go);
            arm->AddComponent<SphereCollider>()->radius = 0.2f;
        }
        Physics::SyncTransforms();
        return capsule;
    }
    // Walks `metres` along X in 0.25-m steps, one frame each.
    void Walk(CharacterController* walker, float metres) {
        const float step = metres > 0 ? 0.25f : -0.25f;
        for (float done = 0; std::abs(done) < std::abs(metres) - 1e-4f; done += step) {
            walker->Move({step, 0, 0});
            world.Frame(kFrame);
        }
    }

    ui::Text* coinText = nullptr;
    GameObject* mission = nullptr;
};

TEST_F(CoinTest, WalkingIntoACoinPaysOneCoinShowsItAndRemovesTheCoin) {
    CoinPickup* pickup = Coin(3);
    // 5 s: still playing when the walk is over.
    pickup->PickUpAudio = AudioClip::Create("chime", 1, 8000, std::vector<int16_t>(8000 * 5, 1000));
    const Ref<GameObject> coin(&pickup->gameObject());
    CharacterController* player = Walker(CoinPickup::kPlayerTag);
    player->gameObject().AddComponent<AudioSource>()->playOnAwake = false;
    const AudioSystem& audio = world.System<AudioSystem>();
    ASSERT_EQ(audio.activeVoices(), 0);
    Walk(player, 4);
    EXPECT_EQ(audio.activeVoices(), 1) << "the chime plays on the collector, the coin being gone";
    EXPECT_EQ(Pref(kEarning), 1);
    EXPECT_EQ(Pref(kTotalEarning), 8);
    EXPECT_EQ(coinText->text, "1");
    EXPECT_FALSE(coin) << "the coin stays in the level";
    // Back over the place where it lay, and in again: nothing more.
    Walk(player, -4);
    Walk(player, 4);
    EXPECT_EQ(Pref(kEarning), 1);
    EXPECT_EQ(Pref(kTotalEarning), 8);
}

TEST_F(CoinTest, OnlyThePlayerCollectsAndTwoOfItsCollidersPayOnce) {
    struct Case {
        const char* tag;
        bool limb;
        int earned;
    } cases[] = {{"Enemy", false, 0}, {"", true, 0}, {CoinPickup::kPlayerTag, true, 1}};
    for (const Case& k : cases) {
        PlayerPrefs::SetInt(kEarning, 0);
        const Ref<GameObject> coin(&Coin(1)->gameObject());
        CharacterController* walker = Walker(k.tag, k.limb);
        Walk(walker, 2);
        EXPECT_EQ(Pref(kEarning), k.earned) << "tag \"" << k.tag << "\"";
        EXPECT_EQ(!coin, k.earned == 1) << "tag \"" << k.tag << "\"";
        if (GameObject* left = coin.get()) world.DestroyImmediate(left);
        world.DestroyImmediate(&walker->gameObject());
        Physics::SyncTransforms();
    }
}

}  // namespace
}  // namespace sortie::test
