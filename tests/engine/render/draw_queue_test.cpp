// What a camera draws, decided without a window: frustum culling, layers and draw order.
#include "engine/render/draw_queue.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace sortie {
namespace {

class DrawQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        GameObject* go = world.CreateObject("Eye");  // at the origin, looking along +Z
        camera = go->AddComponent<Camera>();
    }

    MeshRenderer* Cube(const std::string& name, Vec3 position, float scale = 1, int queue = -1,
                       int layer = 0) {
        GameObject* go = world.CreateObject(name);
        go->SetLayer(layer);
        go->transform().SetPosition(position);
        go->transform().SetLocalScale(Vec3(scale));
        go->AddComponent<MeshFilter>()->sharedMesh = PrimitiveMesh(PrimitiveType::Cube);
        auto* r = go->AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>();
        m->renderQueue = queue;
        r->SetSharedMaterial(m);
        return r;
    }

    // Names of the drawn renderers in draw order ("-" for items without one).
    std::string Drawn() {
        stats = {};
        std::vector<DrawItem> items =
            CollectDrawItems({&world.System<RenderSystem>(), &effectDefault, true}, *camera, stats);
        SortDrawItems(items);
        std::string out;
        for (const DrawItem& it : items)
            out += (out.empty() ? "" : " ") +
                   (it.renderer ? it.renderer->gameObject().name() : std::string("-"));
        return out;
    }

    World world;
    Camera* camera = nullptr;
    Material effectDefault;
    RenderStats stats;
};

TEST_F(DrawQueueTest, MeshesOutsideTheViewAreCulledAndCounted) {
    Cube("Ahead", {0, 0, 5});
    Cube("Behind", {0, 0, -5});
    Cube("FarLeft", {-40, 0, 5});
    Cube("BeyondFar", {0, 0, camera->farClipPlane + 10});
    // Its centre is outside the view, but at scale 30 its bounds reach into it.
    Cube("HugeBeside", {-20, 0, 5}, 30);
    EXPECT_EQ(Drawn(), "Ahead HugeBeside");
    EXPECT_EQ(stats.culled, 3);
}

TEST_F(DrawQueueTest, LayersOutsideTheCullingMaskAreNotCollected) {
    Cube("Seen", {0, 0, 5}, 1, -1, 0);
    Cube("Hidden", {0, 0, 6}, 1, -1, 9);
    camera->cullingMask = ~(1 << 9);
    EXPECT_EQ(Drawn(), "Seen");
    EXPECT_EQ(stats.culled, 0) << "a layer left out is not a culled mesh";
}

TEST_F(DrawQueueTest, QueuesInOrderTransparentBackToFront) {
    // Made in an order that differs from every expected position.
    Cube("GlassNear", {0, 0, 3}, 1, kQueueTransparent);
    Cube("OpaqueFar", {0, 0, 20});
    Cube("GlassFar", {0, 0, 15}, 1, kQueueTransparent);
    Cube("Cutout", {0, 0, 4}, 1, kQueueAlphaTest);
    Cube("OpaqueNear", {0, 0, 2});
    Cube("Sky", {0, 0, 30}, 1, kQueueBackground);
    // Opaque items keep the order they came in (no distance sort below the transparent queues).
    EXPECT_EQ(Drawn(), "Sky OpaqueFar OpaqueNear Cutout GlassFar GlassNear");
}

TEST_F(DrawQueueTest, LinesAreTransparentEffectsSortedWithTheGlass) {
    Cube("GlassMid", {0, 0, 10}, 1, kQueueTransparent);
    GameObject* go = world.CreateObject("Line");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 20}, {0, 1, 20}});
    // A line with no material of its own draws with the effect default, in a transparent queue.
    EXPECT_EQ(Drawn(), "Line GlassMid");
    std::vector<DrawItem> items =
        CollectDrawItems({&world.System<RenderSystem>(), &effectDefault, true}, *camera, stats);
    const DrawItem* lineItem = nullptr;
    for (const DrawItem& it : items)
        if (it.renderer == line) lineItem = &it;
    ASSERT_NE(lineItem, nullptr);
    EXPECT_EQ(lineItem->kind, DrawItem::EffectKind);
    EXPECT_EQ(lineItem->material, &effectDefault);
    EXPECT_GE(lineItem->queue, kQueueTransparentFrom);
}

}  // namespace
}  // namespace sortie
