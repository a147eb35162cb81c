// The character's noise sphere: a hidden kinematic trigger that follows the character.
#include <gtest/gtest.h>

#include "engine/math/mathx.h"
#include "src/character/noise_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sortie::test {
namespace {

using NoiseColliderTest = PhysicsTest;

TEST_F(NoiseColliderTest, NoiseColliderIsAHiddenKinematicTriggerUnderItsParent) {
    GameObject* character = world.CreateObject("Character");
    character->transform().SetPosition(Vec3(3, 0, 0));
    character->transform().SetRotation(mathx::Euler(0, 45, 0));
    SphereCollider* noise = CreateNoiseCollider(character->transform());
    ASSERT_NE(noise, nullptr);
    GameObject& go = noise->gameObject();
    EXPECT_EQ(go.name(), "Noise Collider");
    EXPECT_TRUE(go.hideInHierarchy);
    EXPECT_EQ(go.transform().parent(), &character->transform());
    EXPECT_EQ(go.transform().localPosition(), Vec3(0));
    EXPECT_NEAR(mathx::AngleBetween(go.transform().localRotation(), QuatIdentity()), 0, 1e-3f);
    EXPECT_TRUE(noise->isTrigger);
    Rigidbody* rb = go.GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_EQ(noise->attachedRigidbody(), rb);
    // It follows the character and is heard by a static collider's object as it grows.
    BoxCollider* wall = Box("Wall", Vec3(3, 0, 4), Vec3(4, 4, 1));
    auto* log = wall->gameObject().AddComponent<ContactLog>();
    noise->radius = 1;
    Step();
    EXPECT_TRUE(log->events.empty());
    noise->radius = 4;
    Step();
    EXPECT_EQ(log->Count("TriggerEnter:Noise Collider"), 1);
}

}  // namespace
}  // namespace sortie::test
