#pragma once
// An enemy on a 60 m navigation floor facing +Z, with its eye at 1.6 m and eleven box bones
// on kinematic bodies, and a silent player character whose hips and head are plain points.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "src/ai/enemy_controller.h"
#include "src/ai/register_ai.h"
#include "src/character/controller.h"
#include "src/character/surface.h"

namespace sortie::test {

inline const NavMeshData& FloorNavData() {
    static const NavMeshData data = [] {
        NavInputGeometry g;
        g.AddQuad({-30, 0, -30}, {30, 0, 30}, 0);
        NavBakeSettings s;
        s.cellSize = 0.3f;
        s.cellHeight = 0.2f;
        NavBakeResult r = BakeNavMesh(g, s);
        EXPECT_TRUE(r.ok()) << r.error;
        return r.data;
    }();
    return data;
}

class EnemyTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        RegisterAiTypes();
        Layers::Set(9, "Enemy");
        Layers::Set(10, "Grass");
        Layers::Set(12, "Character");
        world.MakeCurrent();
        std::string error;
        world.System<NavSystem>().SetMesh(NavMesh::Create(FloorNavData(), &error));
    }
    void TearDown() override { Layers::Reset(); }

    EnemyController* Enemy(const Vec3& at = {0, 0, 0}) {
        GameObject* go = world.CreateObject("Enemy");
        go->SetActive(false);
        go->transform().SetPosition(at);
        go->AddComponent<NavMeshAgent>();
        GameObject* eye = world.CreateObject("Eye", &go->transform());
        eye->transform().SetLocalPosition({0, 1.6f, 0});
        auto* e = go->AddComponent<EnemyController>();
        e->DirectionObject = &eye->transform();
        for (int i = 0; i < 11; ++i) {
            GameObject* bone = world.CreateObject("Bone" + std::to_string(i), &go->transform());
            bone->transform().SetLocalPosition({0, 0.2f + 0.15f * float(i), 0});
            bone->AddComponent<BoxCollider>()->size = {0.2f, 0.15f, 0.2f};
            bone->AddComponent<Rigidbody>();
            e->BodyParts.push_back(&bone->transform());
        }
        go->SetActive(true);
        return e;
    }
    // A player character standing at `at`, its hips at 1 m and head at 1.7 m.
    Controller* Player(const Vec3& at, bool withHead = true) {
        GameObject* go = world.CreateObject("Player");
        go->SetActive(false);
        go->transform().SetPosition(at);
        auto* c = go->AddComponent<Controller>();
        c->ActiveCharacter = false;
        GameObject* hips = world.CreateObject("Hips", &go->transform());
        hips->transform().SetLocalPosition({0, 1.0f, 0});
        c->BodyObjects.Hips = &hips->transform();
        if (withHead) {
            GameObject* head = world.CreateObject("Head", &go->transform());
            head->transform().SetLocalPosition({0, 1.7f, 0});
            c->BodyObjects.Head = &head->transform();
        }
        go->SetActive(true);
        return c;
    }
    void Target(EnemyController& e, Controller& c) {
        AIHelper::Player p;
        p.player = &c.gameObject();
        e.Players = {p};
    }
    // A wall 4 m wide and 4 m high across the line of sight at z = `z`.
    GameObject* Wall(float z, bool cover = false) {
        GameObject* go = world.CreateObject("Wall");
        go->transform().SetPosition({0, 2, z});
        go->AddComponent<BoxCollider>()->size = {4, 4, 0.2f};
        if (cover) go->AddComponent<Surface>()->Cover = true;
        return go;
    }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds / kDt + 0.5f); ++i) world.Frame(kDt);
    }
    // Seconds of frames until `flag` turns true (or `limit` passes).
    template <class F>
    float SecondsUntil(F flag, float limit) {
        float t = 0;
        while (!flag() && t < limit) {
            world.Frame(kDt);
            t += kDt;
        }
        return t;
    }

    World world;
};

}  // namespace sortie::test
