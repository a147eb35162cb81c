// The wall check: a rifle run into a wall enters its wall pose once and leaves it once the way
// is clear; what never counts as a wall; the size of the probe box.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "src/weapons/wall_check.h"
#include "tests/src/weapons/armed_fixture.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;

// The tests take two routes to the wall check. Two of them run whole frames through Run and watch
// the weapon's DetectObject flag, the camera overlay and the log. The other two mostly call
// WallProbeHalfExtents and WallInProbe directly at the probe's pose, so no frame has to pass. Both
// routes place their obstacles relative to the probe.
class WallCheck : public test::ArmedTest {
protected:
    void SetUp() override {
        ArmedTest::SetUp();
        Layers::Set(8, "LayerCamera");
        Layers::Set(9, "Enemy");
        // A rig whose overlay camera the check turns on and off (it has no character of its
        // own, so it places nothing).
        GameObject* rigObject = world.CreateObject("Rig");
        rig = rigObject->AddComponent<CameraController>();
        overlay = world.CreateObject("LayerCamera", &rigObject->transform());
        // Starts switched off, so finding it active later shows that the blocked state turned it
        // on.
        overlay->SetActive(false);
        rig->LayerCamera = overlay;
        c->CameraController = rig;
        // The rifle's wall pose pulls both hands back.
        WeaponsHelper::WeaponInfo& preset = w->WeaponInfos[0];
        preset.RightHandWallPosition = {0.15f, 0.1f, 0.1f};
        preset.LeftHandWallPosition = {0, 0.15f, 0.25f};
        mesh = world.CreateObject("Rifle Mesh", &w->transform());
        mesh->AddComponent<MeshRenderer>();
        Arm();
        // The take is over (this animator has no transitions out of it).
        animator->Play("Idle", 1);
        animator->Play("Idle", 2);
        Frames(5);
        // Read after the frames above, because the tests build their walls around the position the
        // probe has by then.
        probe = c->ColliderToObjectsDetection.get();
    }
    // Frames in which the blocked state was entered and left.
    struct Changes {
        int entered = 0, left = 0;
    };
    // Compares the flag before and after each frame and so counts changes, not just the final
    // state. A flag that flickered on, off and on again over the run would give entered 2 and left
    // 1, though it ends up set just like a steady one.
    Changes Run(int frames) {
        Changes n;
        for (int i = 0; i < frames; ++i) {
            const bool before = w->DetectObject;
            Frames(1);
            if (!before && w->DetectObject) ++n.entered;
            if (before && !w->DetectObject) ++n.left;
        }
        return n;
    }

    CameraController* rig = nullptr;
    GameObject* overlay = nullptr;
    GameObject* mesh = nullptr;
    Transform* probe = nullptr;
};

TEST_F(WallCheck, ARifleAtAWallIsBlockedOnceAndFreedOnceTheWallIsGone) {
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(w->CanUseWallIK);
    EXPECT_FALSE(w->DetectObject);
    // The wall is 0.2 m thick and centred 0.05 m ahead, so it reaches from 0.05 m behind the
    // probe's centre to 0.15 m in front of it.
    GameObject* wall = Box("Wall", probe->position() + Vec3{0, 0, 0.05f}, {4, 4, 0.2f});

    Changes n = Run(100);
    EXPECT_EQ(n.entered, 1);
    EXPECT_EQ(n.left, 0) << "blocked while the box touches the wall";
    EXPECT_TRUE(w->DetectObject);
    EXPECT_TRUE(overlay->activeSelf()) << "the overlay draws the rifle over the wall";
    EXPECT_EQ(mesh->layer(), Layers::NameToLayer("LayerCamera"));
    EXPECT_NE(w->gameObject().layer(), Layers::NameToLayer("LayerCamera"))
        << "the rifle's own collider keeps its layer";

    wall->transform().SetPosition({0, 2, 20});
    // Passes the moved transform on to physics, so that queries don't still meet the wall at its
    // old place.
    Physics::SyncTransforms();
    n = Run(100);
    EXPECT_EQ(n.entered, 0);
    EXPECT_EQ(n.left, 1);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(mesh->layer(), Layers::NameToLayer("Character"));
    EXPECT_TRUE(w->setHandsPositionsObjectDetection) << "the hands are back";
}

TEST_F(WallCheck, CharactersEnemiesGrassHeadsSmokeAndTriggersNeverBlock) {
    // Each later row differs from the first in a single property. The first row is the control: it
    // proves that a box of this size and place is found, so a false below comes from that property
    // and not from a missed overlap.
    struct Case {
        const char* what;
        const char* layer;
        const char* tag;
        bool trigger;
        bool character;
        bool blocks;
    } cases[] = {
        {"a wall", "Default", "Untagged", false, false, true},
        {"a character's bone", "Character", "Untagged", false, false, false},
        {"an enemy", "Enemy", "Untagged", false, false, false},
        {"grass", "Grass", "Untagged", false, false, false},
        {"a head", "Head", "Untagged", false, false, false},
        {"smoke", "Default", "Smoke", false, false, false},
        {"a trigger volume", "Default", "Untagged", true, false, false},
        {"any part of a character", "Default", "Untagged", false, true, false},
    };
    for (const Case& k : cases) {
        GameObject* thing = Box(k.what, probe->position(), {0.5f, 0.5f, 0.5f});
        thing->SetLayer(Layers::NameToLayer(k.layer));
        thing->SetTag(k.tag);
        thing->GetComponent<BoxCollider>()->isTrigger = k.trigger;
        // The layer stays Default here, so only the component can rule this object out.
        if (k.character) thing->AddComponent<Controller>();
        Physics::SyncTransforms();
        EXPECT_EQ(WeaponsHelper::WallInProbe(probe->position(), {0.1f, 0.1f, 0.1f}, probe->rotation()),
                  k.blocks)
            << k.what;
        // Must be gone before the next row, or the plain wall of the first row would still block
        // in the rows that expect nothing.
        world.DestroyImmediate(thing);
    }
}

TEST_F(WallCheck, MeleeWeaponsAndGrenadesProbeWithABoxTwiceAsLarge) {
    struct Case {
        TypeOfAttack attack;
        float halfExtent;
    } cases[] = {
        {TypeOfAttack::Melee, 0.2f},   {TypeOfAttack::Grenade, 0.2f}, {TypeOfAttack::Bullets, 0.1f},
        {TypeOfAttack::Rockets, 0.1f}, {TypeOfAttack::Flame, 0.1f},
    };
    for (const Case& k : cases) {
        const auto half = WeaponsHelper::WallProbeHalfExtents(k.attack, *probe);
        // The result can be empty, so it is checked before it is dereferenced.
        ASSERT_TRUE(half);
        EXPECT_FLOAT_EQ(half->x, k.halfExtent);
        EXPECT_FLOAT_EQ(half->z, k.halfExtent);
    }
    // A wall 0.15 m off the probe's centre is within the melee box only.
    Box("Wall", probe->position() + Vec3{0, 0, 0.25f}, {4, 4, 0.2f});
    // The wall's near face lies at 0.25 - 0.1 = 0.15 m. A half extent of 0.2 reaches past it, one
    // of 0.1 stops short.
    EXPECT_TRUE(WeaponsHelper::WallInProbe(probe->position(), Vec3(0.2f), probe->rotation()));
    EXPECT_FALSE(WeaponsHelper::WallInProbe(probe->position(), Vec3(0.1f), probe->rotation()));
}

TEST_F(WallCheck, AProbeOfNoSizeIsReportedOnceAndNeverBlocks) {
    // A zero on one axis is enough to leave the box without a size. The wall is centred on the
    // probe, so an unset flag can't be put down to distance.
    probe->SetLocalScale({1, 0, 1});
    Box("Wall", probe->position(), {4, 4, 0.2f});
    // Has to exist before the frames run to catch their messages. One error over 20 frames shows
    // that it isn't repeated each frame.
    LogCapture log;
    Run(20);
    EXPECT_FALSE(w->DetectObject);
    EXPECT_EQ(log.Count(LogLevel::Error, "no size"), 1);
}

}  // namespace
}  // namespace sortie
