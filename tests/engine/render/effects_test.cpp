// Trails, particles, decals, lines and debug lines: their life cycles on game time; the
// Motion effect's settings.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/debug_draw.h"
#include "engine/render/decal_projector.h"
#include "engine/render/line_renderer.h"
#include "engine/render/motion_blur.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"

using namespace sortie;

namespace {
constexpr float kDt = 0.02f;
// The time is turned into a whole number of frames by rounding: 0.34 s gives 17. Truncating could
// lose a frame when the float division lands just below a whole number.
void RunFor(World& w, float seconds) {
    for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) w.Frame(kDt);
}
}  // namespace

TEST(RenderTrail, FollowsItsObjectAndDestroysItselfWhenIdle) {
    World world;
    GameObject* go = world.CreateObject("Tracer");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    trail->autodestruct = true;
    // The handle turns false once the object is destroyed, while the raw pointers go and trail
    // would dangle. After the last run only the handle may be used.
    Ref<GameObject> handle(go);
    // Each step of 0.5 is longer than the minimum distance of 0.1, so each of the ten frames
    // leaves one point. They span about 0.2 s, so none has reached the 0.5 s limit yet.
    for (int i = 0; i < 10; ++i) {
        go->transform().SetPosition(Vec3(0, 0, i * 0.5f));
        world.Frame(kDt);
    }
    EXPECT_EQ(trail->positionCount(), 10);
    // Standing still: no new points, the old ones expire, then the object goes.
    RunFor(world, 0.4f);
    EXPECT_TRUE(handle) << "still within the trail's time";
    // Together with the 0.4 s before, the object has now stood still for 0.7 s, longer than the
    // 0.5 s that any point lives.
    RunFor(world, 0.3f);
    EXPECT_FALSE(handle) << "autodestruct after the trail emptied";
}

// A fast object that is already far away at the trail's first LateUpdate (a tracer covers
// metres in one physics step) still trails from where it started.
TEST(RenderTrail, StartsWhereItsObjectWasWhenEnabled) {
    World world;
    GameObject* go = world.CreateObject("Tracer");
    go->transform().SetPosition(Vec3(0, 0, 1));
    // The order matters: the trail has to be added while the object is at z = 1 and the jump to 7
    // has to come before the first frame. Otherwise the start point would not be put to the test.
    auto* trail = go->AddComponent<TrailRenderer>();
    go->transform().SetPosition(Vec3(0, 0, 7));
    world.Frame(kDt);
    EffectGeometry geo;
    // Looking from the side makes the strip widen along y, so its width does not disturb z and the
    // extreme z values are exactly the two ends.
    trail->BuildGeometry(Vec3(5, 0, 4), geo);
    ASSERT_FALSE(geo.vertices.empty());
    float nearest = 1e9f, farthest = -1e9f;
    for (const EffectVertex& v : geo.vertices) {
        nearest = std::min(nearest, v.position.z);
        farthest = std::max(farthest, v.position.z);
    }
    EXPECT_NEAR(nearest, 1, 1e-3f);
    EXPECT_NEAR(farthest, 7, 1e-3f);
}

TEST(RenderTrail, WithoutAutodestructItStays) {
    World world;
    GameObject* go = world.CreateObject("Tracer");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    Ref<GameObject> handle(go);
    RunFor(world, 1);
    EXPECT_TRUE(handle);
    // One point may remain, since the trail can keep the place where its object now stands.
    EXPECT_LE(trail->positionCount(), 1);
}

TEST(RenderParticles, BurstThenStopActionDestroys) {
    World world;
    GameObject* go = world.CreateObject("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 0;
    ps->startLifetime = 0.3f;
    ps->bursts = {{0, 12}};
    ps->stopAction = ParticleStopAction::Destroy;
    // Stopping and playing again starts a new cycle with the settings above; the component was
    // already added before they were set.
    ps->Stop(true);
    ps->Play();
    Ref<GameObject> handle(go);
    // The burst at time 0 fires inside Play, before any frame has run. The same count after the
    // next frame shows that it does not fire twice.
    EXPECT_EQ(ps->particleCount(), 12);
    world.Frame(kDt);
    EXPECT_EQ(ps->particleCount(), 12);
    // At 0.36 s the particles have passed their 0.3 s lifetime, but the 0.5 s cycle is not over.
    // The stop action waits for both, so the object goes only during the run after this one.
    RunFor(world, 0.34f);
    EXPECT_EQ(ps->particleCount(), 0) << "lifetime over";
    EXPECT_TRUE(ps->isPlaying()) << "the cycle runs on";
    RunFor(world, 0.3f);
    EXPECT_FALSE(handle) << "finished and empty: destroyed";
}

TEST(RenderParticles, RateEmissionSwitchAndCap) {
    World world;
    auto* ps = world.CreateObject("Smoke")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 50;
    // A lifetime of 10 s outlasts all the emission steps here, so no particle dies and the count
    // equals what was emitted.
    ps->startLifetime = 10;
    RunFor(world, 1);
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    ps->emissionEnabled = false;
    RunFor(world, 1);
    EXPECT_NEAR(ps->particleCount(), 50, 1) << "emission off: nothing new";
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    ps->emissionEnabled = true;
    // Two more seconds at 50 per second would bring the total to about 150; the cap holds it at
    // 60.
    ps->maxParticles = 60;
    RunFor(world, 2);
    EXPECT_EQ(ps->particleCount(), 60);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive()) << "live particles finish after Stop";
    // All particles were born before Stop, so slightly more than one full lifetime is enough for
    // even the youngest to expire.
    RunFor(world, 10.1f);
    EXPECT_FALSE(ps->IsAlive());
}

TEST(RenderParticles, GravityPullsThemDown) {
    World world;
    GameObject* go = world.CreateObject("Drops");
    auto* ps = go->AddComponent<ParticleSystem>();
    // Automatic emission is stopped so that the single particle from Emit is the only one, and
    // with no start speed gravity alone moves it.
    ps->Stop(true);
    ps->shapeAngle = 0;
    ps->startSpeed = 0;
    ps->gravityModifier = 1;
    ps->Emit(1);
    ps->Simulate(1.0f);
    EffectGeometry geo;
    ps->BuildGeometry(Vec3(0, 0, -10), Vec3(0, 1, 0), geo);
    ASSERT_EQ(geo.vertices.size(), 4u);
    float y = 0;
    // A particle is drawn as one quad, so the mean of its four corners is its position. The step
    // updates speed first and then moves by it: -9.81 * 1 s, where exact motion would give half of
    // that.
    for (const auto& v : geo.vertices) y += v.position.y / 4;
    EXPECT_NEAR(y, -9.81f, 0.01f);  // v = g t, one Euler step of 1 s
}

TEST(RenderDecal, FadesOverItsLastSecondsThenGoes) {
    World world;
    GameObject* go = world.CreateObject("Hole");
    auto* d = go->AddComponent<DecalProjector>();
    d->lifetime = 2;
    d->fadeDuration = 1;
    Ref<GameObject> handle(go);
    RunFor(world, 1);
    EXPECT_NEAR(d->opacity(), 1, 1e-4f);
    // The fade covers the last second of two, so at 1.5 s half of it is left. One frame changes
    // the opacity by 0.02, which the tolerance allows for.
    RunFor(world, 0.5f);
    EXPECT_NEAR(d->opacity(), 0.5f, 0.03f);
    d->fadeFactor = 0.5f;
    // The factor multiplies the fade, 0.5 * 0.5 = 0.25, and takes effect without another frame.
    EXPECT_NEAR(d->opacity(), 0.25f, 0.02f);
    RunFor(world, 0.52f);
    EXPECT_FALSE(handle);
}

TEST(RenderLine, StripFollowsPointsWidthAndColour) {
    World world;
    auto* line = world.CreateObject("Arc")->AddComponent<LineRenderer>();
    line->SetPositions({Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)});
    line->SetWidth(0.5f, 0.1f);
    line->startColor = Vec4(1, 0, 0, 1);
    line->endColor = Vec4(0, 0, 1, 1);
    EffectGeometry geo;
    line->BuildGeometry(Vec3(1, 0, -10), geo);  // seen from the front
    // Every point gives two vertices, so three points give 6. Each of the two segments is two
    // triangles, 2 * 2 * 3 = 12 indices. Vertices 0 and 1 are the two sides at the first point, 4
    // and 5 those at the last.
    ASSERT_EQ(geo.vertices.size(), 6u);
    EXPECT_EQ(geo.indices.size(), 12u);
    EXPECT_NEAR(glm::length(geo.vertices[1].position - geo.vertices[0].position), 0.5f, 1e-4f);
    EXPECT_NEAR(glm::length(geo.vertices[5].position - geo.vertices[4].position), 0.1f, 1e-4f);
    EXPECT_EQ(geo.vertices[0].color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(geo.vertices[5].color, Vec4(0, 0, 1, 1));
    line->SetPosition(7, Vec3(9));  // out of range: ignored
    // Reading out of range gives a zero vector, and the ignored write did not lengthen the line.
    EXPECT_EQ(line->GetPosition(7), Vec3(0));
    line->SetPositionCount(1);
    // The buffer still holds the earlier strip, which would make the check for an empty result
    // fail.
    geo.Clear();
    line->BuildGeometry(Vec3(0, 0, -10), geo);
    EXPECT_TRUE(geo.vertices.empty()) << "one point draws nothing";
}

TEST(RenderDebugLines, OneFrameOrForTheirDuration) {
    // The line list is static and shared by the whole process, so anything left by another test
    // has to go first.
    DebugDraw::Clear();
    DebugDraw::Line(Vec3(0), Vec3(1), Vec4(1));
    DebugDraw::Ray(Vec3(0), Vec3(0, 1, 0), Vec4(1), 0.5f);
    EXPECT_EQ(DebugDraw::lines().size(), 2u);
    // The line without a duration is dropped at the first frame end. The ray has 0.4 s left and
    // goes at the next one, which takes off 0.5 s.
    DebugDraw::EndFrame(0.1f);
    EXPECT_EQ(DebugDraw::lines().size(), 1u);
    DebugDraw::EndFrame(0.5f);
    EXPECT_TRUE(DebugDraw::lines().empty());
}

TEST(MotionSettings, HistoryWeightFollowsTheSettingsAndSwitchesOff) {
    // The unclamped rows fit shutterAngle / 360 * frameBlending * 0.1^(1 / sampleCount). With 360,
    // 10 and 1 that is 0.1^0.1 = 0.794, and with one sample 0.1. Halving the angle or the blending
    // halves the weight, and a zero in any setting, or a negative sample count, gives 0.
    struct Case {
        float shutterAngle;
        int sampleCount;
        float frameBlending;
        float weight;
    } cases[] = {
        {360, 10, 1, 0.794f},   // the effect a flash adds
        {180, 10, 1, 0.397f},   // half-open shutter
        {360, 1, 1, 0.1f},
        {360, 10, 0.5f, 0.397f},
        {360, 0, 1, 0},         // the effect switched off
        {0, 10, 1, 0},
        {360, 10, 0, 0},
        {720, 1000, 3, Motion::kMaxHistoryWeight},  // clamped, never a frozen image
        {360, -4, 1, 0},
    };
    for (const Case& k : cases) {
        Motion m;
        m.shutterAngle = k.shutterAngle;
        m.sampleCount = k.sampleCount;
        m.frameBlending = k.frameBlending;
        EXPECT_NEAR(m.HistoryWeight(), k.weight, 1e-3f)
            << k.shutterAngle << " " << k.sampleCount << " " << k.frameBlending;
    }
}
