// Materials: blend modes, properties by name and renderer instances.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

using namespace sortie;
using BlendMode = MaterialBlendMode;

// Checks what blend modes write into a material, how named properties read back, and how a
// renderer's material splits from the shared one. The first test walks a table of modes, the
// second compares set, unset and default values, and the third watches a change made through the
// renderer. Only the third needs a World, because its renderer has to sit on an object.
TEST(RenderMaterial, BlendModesSetTheStandardShaderParameters) {
    struct Row {
        BlendMode mode;
        BlendFactor src, dst;
        bool zWrite, alphaTest, alphaBlend, premultiply;
        int queue;
    } rows[] = {
        {BlendMode::Opaque, BlendFactor::One, BlendFactor::Zero, true, false, false, false, -1},
        {BlendMode::Cutout, BlendFactor::One, BlendFactor::Zero, true, true, false, false, 2450},
        {BlendMode::Fade, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false, false, true,
         false, 3000},
        {BlendMode::Transparent, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false, false,
         false, true, 3000},
    };
    // Each mode is reached from every other, so no setting of the previous mode lingers.
    for (const Row& from : rows)
        for (const Row& row : rows) {
            // A new material for each of the 16 ordered pairs, so only `from` can leave something
            // behind. Pairs of the same mode are among them and show that setting a mode again
            // changes nothing.
            Material m;
            m.SetBlendMode(from.mode);
            m.SetBlendMode(row.mode);
            const auto b = m.blend();
            const int mode = int(row.mode);
            EXPECT_EQ(m.GetInt("_Mode"), mode);
            EXPECT_EQ(b.src, row.src) << mode;
            EXPECT_EQ(b.dst, row.dst) << mode;
            EXPECT_EQ(b.zWrite, row.zWrite) << mode;
            EXPECT_EQ(m.IsKeywordEnabled("_ALPHATEST_ON"), row.alphaTest) << mode;
            EXPECT_EQ(m.IsKeywordEnabled("_ALPHABLEND_ON"), row.alphaBlend) << mode;
            EXPECT_EQ(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), row.premultiply) << mode;
            // Going from Fade to Opaque, for example, must take the queue from 3000 back to -1.
            EXPECT_EQ(m.renderQueue, row.queue) << mode;
        }
}

TEST(RenderMaterial, PropertiesByNameAndShaderFallback) {
    Material m;
    EXPECT_EQ(m.shader(), "Standard");
    EXPECT_EQ(m.color(), Vec4(1));
    m.SetColor("_GlowColor", Vec4(0.1f, 0.2f, 0.3f, 1));
    m.SetFloat("_GlowColorMult", 2.5f);
    EXPECT_EQ(m.GetColor("_GlowColor"), Vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_GlowColorMult"), 2.5f);
    EXPECT_FALSE(m.HasProperty("_Missing"));
    EXPECT_EQ(m.mainTexture(), nullptr);
    EXPECT_EQ(m.effectiveRenderQueue(), kQueueGeometry);

    // Opened before the constructor runs, so a warning given there is counted.
    LogCapture log;
    Material odd("Legacy/Bumped");
    EXPECT_EQ(odd.shader(), "Standard");
    EXPECT_EQ(log.Count(LogLevel::Warning, "Legacy/Bumped"), 1);
}

TEST(RenderMaterial, RendererInstanceIsMadeOnce) {
    World world;
    auto* r = world.CreateObject("R")->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>();
    r->SetSharedMaterial(shared);
    Material& a = r->material();
    a.SetColor(Vec4(0, 1, 0, 1));
    Material& b = r->material();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(shared->color(), Vec4(1)) << "the shared material is untouched";
    // The call to material() also changed what sharedMaterial() returns: it is now the renderer's
    // own green copy, while `shared` stays white.
    EXPECT_EQ(r->sharedMaterial()->color(), Vec4(0, 1, 0, 1));
}
