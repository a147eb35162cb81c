// Contact damage through the body-part colliders (fire per second, melee once a blow), the
// health display and death, on real Bullet contacts.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "src/character/register_character.h"
#include "src/game/ui_manager.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"
#include "tests/src/character/damage_fixture.h"

namespace sortie::test {
namespace {

class HealthTest : public DamageTest {
protected:
    void SetUp() override {
        DamageTest::SetUp();
        RegisterCharacterTypes();  // the body parts' reset runs after the character
        victim = Character("Victim");
        victim->ActiveCharacter = true;
        attacker = Character("Attacker", 5);
        attacker->CanKillOthers = NexoHelper::CanKillOthers::Everyone;
        inventory = attacker->gameObject().AddComponent<InventoryManager>();
        attacker->WeaponManager = inventory;
        // The weapon in its hands: 20 a blow or a second. Inactive, it is only data here.
        GameObject* held = world.CreateObject("Weapon", &attacker->gameObject().transform());
        held->SetActive(false);
        weapon = held->AddComponent<WeaponController>();
        weapon->Attacks[0].weapon_damage = 20;
        weapon->WeaponImage = std::make_shared<ui::Texture>();
        inventory->WeaponController = weapon;
    }
    // A trigger of the attacker's (tagged `tag`) over the victim's bones 0 to 2.
    GameObject* Volume(const std::string& tag) {
        GameObject* v = world.CreateObject("Volume", &attacker->gameObject().transform());
        v->SetTag(tag);
        v->transform().SetPosition({0, 0.35f, 0});
        auto* box = v->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.3f, 0.4f, 0.3f};
        v->AddComponent<Rigidbody>()->isKinematic = true;
        return v;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.02f);
    }

    Controller* victim = nullptr;
    Controller* attacker = nullptr;
    InventoryManager* inventory = nullptr;
    WeaponController* weapon = nullptr;
};

TEST_F(HealthTest, FireHurtsPerSecondThroughOneBoneAFrame) {
    Volume(BodyPartCollider::kFireTag);
    Frames(26);  // 0.5 s of contact after the first step's enter
    // 20 per second for 0.5 s, though three bones touch the flame.
    EXPECT_NEAR(victim->PlayerHealth, 90, 0.5f);
    EXPECT_EQ(attacker->PlayerHealth, 100);  // its own flame spares it
}

TEST_F(HealthTest, AMeleeBlowHurtsOnceAcrossThreeTouchingBones) {
    GameObject* blade = Volume(BodyPartCollider::kMeleeTag);
    Frames(10);
    EXPECT_EQ(victim->PlayerHealth, 80);

    // Away for a frame and back within the same strike: noted, no second blow.
    blade->transform().SetPosition({0, 10, 0});
    Frames(2);
    blade->transform().SetPosition({0, 0.35f, 0});
    Frames(3);
    EXPECT_EQ(victim->PlayerHealth, 80);

    // Away again, and back with the weapon's next strike: a second blow.
    blade->transform().SetPosition({0, 10, 0});
    Frames(2);
    weapon->Damage()->BeginStrike();
    blade->transform().SetPosition({0, 0.35f, 0});
    Frames(3);
    EXPECT_EQ(victim->PlayerHealth, 60);
}

// A second in a flame, or against one held blow, costs the same at 30, 60 and 144 frames a
// second: the frames without a physics step neither skip the fire nor end (and so renew) the
// blow.
TEST_F(HealthTest, ContactDamageDoesNotDependOnTheFrameRate) {
    struct Case {
        const char* tag;
        float tolerance;  // fire misses the frames before the first step
    };
    for (const int fps : {30, 60, 144})
        for (const Case& c : {Case{BodyPartCollider::kFireTag, 0.5f}, Case{BodyPartCollider::kMeleeTag, 0}}) {
            SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(fps) + " fps");
            victim->PlayerHealth = 100;
            weapon->Damage()->BeginStrike();
            GameObject* volume = Volume(c.tag);
            for (int f = 0; f < fps; ++f) world.Frame(1.0f / float(fps));
            world.DestroyImmediate(volume);
            world.Frame(1.0f / float(fps));
            EXPECT_NEAR(100 - victim->PlayerHealth, weapon->Attacks[0].weapon_damage, c.tolerance);
        }
}

TEST_F(HealthTest, ALethalFireContactCreditsTheKillOnce) {
    prefs.SetInt("FireKill", 40);
    RecordingSync& sync = Sync(*attacker);
    victim->PlayerHealth = 1;
    Volume(BodyPartCollider::kFireTag);
    Frames(20);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(victim->KillerName, "Attacker");
    EXPECT_EQ(victim->KilledWeaponImage, weapon->WeaponImage);
    EXPECT_EQ(sync.scores, (std::vector<std::pair<int, std::string>>{{40, "fire"}}));
}

TEST_F(HealthTest, TheDisplayShowsHealthAndDeathStopsTheCharacter) {
    GameObject* hud = world.CreateObject("HUD");
    auto* ui = hud->AddComponent<UIManager>();
    auto* text = world.CreateObject("Health", &hud->transform())->AddComponent<ui::Text>();
    auto* bar = world.CreateObject("Bar", &hud->transform())->AddComponent<ui::Image>();
    ui->CharacterUI.MainObject = hud;
    ui->CharacterUI.Health = text;
    ui->CharacterUI.HealthBar = bar;
    victim->UIManager = ui;
    victim->healthPercent = 100;
    Animator* animator = victim->gameObject().AddComponent<Animator>();
    victim->anim = animator;

    struct Case {
        float health;
        const char* text;
        Vec4 colour;
    } cases[] = {
        {100, "100", {0, 1, 0, 1}},
        {75, "75", {0, 1, 0, 1}},
        {60.4f, "60", {1, 0.92f, 0.016f, 1}},
        {25, "25", {1, 140 / 255.0f, 0, 1}},
        {10, "10", {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        victim->PlayerHealth = c.health;
        victim->CheckHealth();
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(bar->color, c.colour) << c.health;
        EXPECT_FLOAT_EQ(bar->fillAmount, c.health / 100) << c.health;
    }

    // Health 5 hit for 20 shows "0" and dies at the next frame's step.
    victim->PlayerHealth = 5;
    victim->Damage(20, "Attacker", nullptr, false);
    Frames(1);
    EXPECT_EQ(text->text, "0");
    EXPECT_EQ(bar->fillAmount, 0);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(victim->enabled());
    EXPECT_FALSE(animator->enabled());
    for (const Ref<Transform>& bone : victim->BodyParts) {
        const Rigidbody* body = bone->gameObject().GetComponent<Rigidbody>();
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(body->useGravity);
    }
}

}  // namespace
}  // namespace sortie::test
