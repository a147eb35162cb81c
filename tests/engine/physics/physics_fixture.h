/*
 * Gives each physics test a world of its own and makes it current, so the tests can place
 * colliders and then call the static Physics functions. The placing helpers create the object, set
 * its layer and position, add the collider and sync, so the collider can be queried once they
 * return. Step then drives the world frame by frame where a test needs simulation. ContactLog is a
 * component that turns contact callbacks into strings a test can count or compare in order.
 */
#pragma once
// A small world with helpers to place colliders, for the physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace sortie::test {

// Used both as the world's fixedDeltaTime and as the length of each frame in Step, so a frame
// covers one fixed interval.
inline constexpr float kDt = 0.02f;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Physics::SetLayerCollisionTable(LayerCollisionTable{});
        world.MakeCurrent();
    }
    // The layer table belongs to Physics and not to the world, so it would outlive this test if it
    // were not reset.
    void TearDown() override { Physics::SetLayerCollisionTable(LayerCollisionTable{}); }

    PhysicsSystem& physics() { return world.System<PhysicsSystem>(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(kDt);
    }

    BoxCollider* Box(const std::string& name, Vec3 pos, Vec3 size, int layer = 0) {
        GameObject* go = world.CreateObject(name);
        go->SetLayer(layer);
        go->transform().SetPosition(pos);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        // Carries the new pose and size to the physics side. A test that changes the collider
        // later has to sync or step again before querying.
        physics().SyncTransforms();
        return c;
    }
    SphereCollider* Sphere(const std::string& name, Vec3 pos, float radius, int layer = 0) {
        GameObject* go = world.CreateObject(name);
        go->SetLayer(layer);
        go->transform().SetPosition(pos);
        auto* c = go->AddComponent<SphereCollider>();
        c->radius = radius;
        physics().SyncTransforms();
        return c;
    }
    // A 40 x 1 x 40 slab whose top is at y = 0.
    BoxCollider* Floor() { return Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }

    World world{WorldConfig{.fixedDeltaTime = kDt}};
};

// Records every contact callback as "Kind:OtherName".
struct ContactLog : Behaviour {
    std::vector<std::string> events;
    // Filled on enter alone; stay and exit leave just their strings in events.
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& o) override {
        events.push_back("TriggerEnter:" + o.gameObject().name());
    }
    void OnTriggerStay(Collider& o) override {
        events.push_back("TriggerStay:" + o.gameObject().name());
    }
    void OnTriggerExit(Collider& o) override {
        events.push_back("TriggerExit:" + o.gameObject().name());
    }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("CollisionEnter:" + c.collider->gameObject().name());
        collisions.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override {
        events.push_back("CollisionStay:" + c.collider->gameObject().name());
    }
    void OnCollisionExit(const Collision& c) override {
        events.push_back("CollisionExit:" + c.collider->gameObject().name());
    }
    // Matches the whole string, so "TriggerEnter:Zone" does not count "TriggerEnter:Zone2".
    int Count(const std::string& e) const {
        return int(std::count(events.begin(), events.end(), e));
    }
};

}  // namespace sortie::test
