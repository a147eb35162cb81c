/*
 * Fills a world with a fixed test room: a sun, a camera, blocks made from primitives, and a trail,
 * a particle fountain, two decals and a line. Solid pieces go through one helper that builds an
 * object with a mesh filter and a mesh renderer. Pieces of the same look are handed the same
 * material, so a change to it shows on all of them. The trail's carrier is moved by a small
 * behaviour that works out its place from game time. The caller gets back the camera and the red
 * cube.
 */
#include "engine/render/showcase.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/decal_projector.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/trail_renderer.h"

namespace sortie {

// The position comes from absolute game time, not from steps added up, so it does not drift with
// the frame rate. The height uses twice the angle, giving two bobs a turn of up to 0.3 of the
// radius: with radius 1.6 that is 0.48 m up and down. At speed 2 a turn takes about 3.14 seconds.
void ShowcaseOrbit::Update() {
    const float a = float(world().time().time) * speed;
    transform().SetPosition(centre +
                            Vec3(std::cos(a), 0.3f * std::sin(a * 2), std::sin(a)) * radius);
}

namespace {

std::shared_ptr<Material> Lit(const Vec4& color, float gloss = 0.15f) {
    auto m = std::make_shared<Material>("Standard");
    m->SetColor(color);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// A light tile with a thin darker border: repeated, it draws a faint one-metre grid.
std::shared_ptr<Texture2D> GridTexture() {
    constexpr int n = 64;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The border is one pixel on each side, so where two repeats meet the line is two
            // pixels wide, 2/64 of a tile.
            const bool line = x < 1 || y < 1 || x >= n - 1 || y >= n - 1;
            const uint8_t v = line ? 200 : 255;
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    auto t = std::make_shared<Texture2D>();
    // The buffer is exactly n * n * 4 bytes, as SetPixels requires; with another size it would
    // return false and leave the texture empty.
    t->SetPixels(n, n, std::move(px));
    t->name = "Grid";
    return t;
}

// Makes one solid object in the world, which the returned pointer refers to. Callers keep their
// own reference to a material they pass by name, so several blocks can share it.
GameObject* Block(World& w, const char* name, PrimitiveType type, const Vec3& pos,
                  const Vec3& scale, std::shared_ptr<Material> material,
                  const Vec3& euler = Vec3(0)) {
    GameObject* go = w.CreateObject(name);
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale(scale);
    go->transform().SetEulerAngles(euler);
    go->AddComponent<MeshFilter>()->sharedMesh = PrimitiveMesh(type);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

}  // namespace

ShowcaseScene BuildShowcaseScene(World& w) {
    ShowcaseScene scene;

    GameObject* sun = w.CreateObject("Sun");
    sun->transform().SetEulerAngles(Vec3(48, 35, 0));
    sun->AddComponent<Light>()->intensity = 0.95f;

    GameObject* camGo = w.CreateObject("Main Camera");
    camGo->SetTag("MainCamera");
    // The position must be set before LookAt, which aims from where the object stands.
    camGo->transform().SetPosition(Vec3(0, 4.5f, -7));
    camGo->transform().LookAt(Vec3(0, 0.8f, 4));
    scene.camera = camGo->AddComponent<Camera>();
    scene.camera->fieldOfView = 60;

    // Floor with a one-metre grid, walls, cover.
    auto floor = Lit(Vec4(0.50f, 0.49f, 0.45f, 1), 0.05f);
    floor->SetMainTexture(GridTexture());
    // The first two numbers are the repeats. The side walls stand at x = -10 and 10, so 20 repeats
    // across the 20 m between them make each tile one metre.
    floor->SetColor("_MainTex_ST", Vec4(20, 20, 0, 0));
    Block(w, "Floor", PrimitiveType::Plane, Vec3(0, 0, 4), Vec3(2, 1, 2), floor);
    auto wall = Lit(Vec4(0.60f, 0.58f, 0.54f, 1));
    // Centred at 1.5 m and 3 m high, the walls start at the floor. This one is 0.3 m thick, which
    // puts its inner face at z = 13.85.
    Block(w, "Wall Back", PrimitiveType::Cube, Vec3(0, 1.5f, 14), Vec3(20, 3, 0.3f), wall);
    Block(w, "Wall Left", PrimitiveType::Cube, Vec3(-10, 1.5f, 4), Vec3(0.3f, 3, 20), wall);
    Block(w, "Wall Right", PrimitiveType::Cube, Vec3(10, 1.5f, 4), Vec3(0.3f, 3, 20), wall);
    auto wood = Lit(Vec4(0.58f, 0.42f, 0.26f, 1));
    Block(w, "Crate", PrimitiveType::Cube, Vec3(-4, 0.5f, 6), Vec3(1), wood);
    Block(w, "Crate", PrimitiveType::Cube, Vec3(-5.1f, 0.5f, 6.2f), Vec3(1), wood, Vec3(0, 20, 0));
    // The third crate rests on the other two: their tops are at 1 m, and half its own height
    // brings its centre to 1.5 m.
    Block(w, "Crate", PrimitiveType::Cube, Vec3(-4.5f, 1.5f, 6.1f), Vec3(1), wood, Vec3(0, 8, 0));
    auto olive = Lit(Vec4(0.42f, 0.46f, 0.28f, 1), 0.3f);
    auto rust = Lit(Vec4(0.55f, 0.30f, 0.20f, 1), 0.3f);
    Block(w, "Barrel", PrimitiveType::Cylinder, Vec3(4, 0.45f, 7), Vec3(0.6f, 0.45f, 0.6f), olive);
    Block(w, "Barrel", PrimitiveType::Cylinder, Vec3(4.8f, 0.45f, 7.5f), Vec3(0.6f, 0.45f, 0.6f),
          rust);
    auto sand = Lit(Vec4(0.60f, 0.53f, 0.38f, 1), 0.05f);
    // The centres run from x = -1.6 to 0.8 in steps of 0.8, and the 90 degree roll lays each
    // capsule along that row.
    for (int i = 0; i < 4; ++i)
        Block(w, "Sandbag", PrimitiveType::Capsule, Vec3(-1.6f + i * 0.8f, 0.2f, 8.5f),
              Vec3(0.4f, 0.4f, 0.4f), sand, Vec3(0, 0, 90));
    auto slate = Lit(Vec4(0.38f, 0.44f, 0.52f, 1), 0.5f);
    Block(w, "Ramp", PrimitiveType::Cube, Vec3(6.5f, 0.6f, 3), Vec3(2.5f, 0.2f, 4), slate,
          Vec3(-15, 0, 0));
    Block(w, "Ball", PrimitiveType::Sphere, Vec3(-2.5f, 0.6f, 2), Vec3(1.2f), slate);
    auto helipad = Lit(Vec4(0.30f, 0.32f, 0.34f, 1), 0.1f);
    Block(w, "Helipad", PrimitiveType::Cylinder, Vec3(-6, 0.02f, 10.5f), Vec3(4, 0.02f, 4),
          helipad);

    auto red = Lit(Vec4(0.85f, 0.06f, 0.05f, 1), 0.2f);
    // The position comes from the constant in the header, so code that looks for the cube there
    // stays right if it moves.
    scene.redCube =
        Block(w, "Red Cube", PrimitiveType::Cube, ShowcaseScene::kRedCubePosition, Vec3(1), red);

    // A tracer-like trail circling over the left of the room.
    GameObject* tracer = w.CreateObject("Tracer");
    auto* orbit = tracer->AddComponent<ShowcaseOrbit>();
    orbit->centre = Vec3(-2.5f, 2.2f, 5);
    orbit->radius = 1.6f;
    // This is where ShowcaseOrbit::Update puts the object at time 0. It is set before the trail is
    // added because TrailRenderer::OnEnable records the current position as the first point, and a
    // start at the origin would draw a stray streak.
    tracer->transform().SetPosition(orbit->centre + Vec3(orbit->radius, 0, 0));
    auto* trail = tracer->AddComponent<TrailRenderer>();
    // At 2 radians per second, 0.8 s keeps about 1.6 radians of the circle visible, roughly a
    // quarter turn.
    trail->time = 0.8f;
    trail->widthMultiplier = 0.25f;
    trail->widthCurve = AnimationCurve::Linear(0, 1, 1, 0);
    trail->startColor = Vec4(1.0f, 0.39f, 0.0f, 1.0f);
    trail->endColor = Vec4(1.0f, 0.78f, 0.0f, 0.0f);

    // Sparks fountain by the barrels.
    GameObject* sparks = w.CreateObject("Sparks");
    sparks->transform().SetPosition(Vec3(2.5f, 0.1f, 6));
    sparks->transform().SetEulerAngles(Vec3(-90, 0, 0));  // emit upward
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // With 60 particles a second living 1.2 s each, about 72 are alive at once.
    ps->rateOverTime = 60;
    ps->startSpeed = 4;
    ps->randomSpeed = 1;
    ps->startLifetime = 1.2f;
    ps->startSize = 0.22f;
    ps->endSize = 0.3f;
    ps->gravityModifier = 0.6f;
    ps->shapeAngle = 18;
    ps->startColor = Vec4(1.0f, 0.75f, 0.35f, 1);
    ps->endColor = Vec4(1.0f, 0.5f, 0.3f, 0);

    // Decals: a bullet hole on the back wall and blood on the floor.
    GameObject* hole = w.CreateObject("Hole");
    // 14 is the back wall's centre and 0.15 half its thickness, so the decal sits on the inner
    // face. Moving the wall means moving this too.
    hole->transform().SetPosition(Vec3(1.5f, 1.6f, 14 - 0.15f));
    hole->AddComponent<DecalProjector>()->size = Vec3(0.5f, 0.5f, 0.2f);
    GameObject* blood = w.CreateObject("Blood");
    blood->transform().SetPosition(Vec3(1.6f, 0.0f, 1.5f));
    blood->transform().SetEulerAngles(Vec3(90, 0, 0));  // lies on the floor
    auto* bloodDecal = blood->AddComponent<DecalProjector>();
    bloodDecal->size = Vec3(1.2f, 1.2f, 0.2f);
    auto bloodMat = std::make_shared<Material>("Unlit");
    bloodMat->SetColor(Vec4(0.45f, 0.03f, 0.03f, 0.9f));
    bloodDecal->material = bloodMat;

    // A laser line from the right wall toward the cube.
    GameObject* laser = w.CreateObject("Laser");
    auto* line = laser->AddComponent<LineRenderer>();
    // The line starts 5 cm in front of the right wall's inner face (x = 9.85) and stops 10 cm
    // short of the cube's side at x = 0.5.
    line->SetPositions({Vec3(9.8f, 1.2f, 5), Vec3(0.6f, 0.8f, 3.2f)});
    line->widthMultiplier = 0.05f;
    line->startColor = Vec4(0.2f, 1.0f, 0.4f, 0.9f);
    line->endColor = Vec4(0.2f, 1.0f, 0.4f, 0.3f);
    return scene;
}

}  // namespace sortie
