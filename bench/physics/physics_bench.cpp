// Physics benchmarks: our queries and capsule mover against raw Bullet doing the same work.
//  - BM_Raycast_Ours / BM_Raycast_RawBullet: 256 closest-hit rays per iteration into one
//    level of ~10,000 triangles and 64 capsules (the same Bullet world for both).
//  - BM_CapsuleMove_Ours / BM_CapsuleMove_BulletKinematic: 64 movers each doing one move per
//    physics step (and the step itself) on the same level.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"

namespace sortie {
namespace {

// The 71 quads need 72 vertices a side, so both vertex loops in Terrain run to kGrid inclusive
// while the index loops stop one short.
constexpr int kGrid = 71;      // quads a side: 2 * 71 * 71 = 10,082 triangles
constexpr float kCell = 1.0f;  // metres
// MoverStart places eight per row, so 64 fill an 8 by 8 square. From row 10 (mover 80) on, z would
// be 39 or more, past the terrain's edge at 35.5.
constexpr int kMovers = 64;
constexpr int kRays = 256;
constexpr float kDt = 0.02f;

// Stays within 0.4 m of zero and never climbs steeper than 0.12 m per metre, far below the 45
// degree slope limit given to the Bullet controller.
float Height(float x, float z) {
    return 0.4f * std::sin(x * 0.3f) * std::cos(z * 0.25f);
}

std::shared_ptr<MeshData> Terrain() {
    auto mesh = std::make_shared<MeshData>();
    // 71 * 1 * 0.5 = 35.5, which centres the terrain on the origin.
    const float half = kGrid * kCell * 0.5f;
    for (int i = 0; i <= kGrid; ++i)
        for (int k = 0; k <= kGrid; ++k) {
            const float x = i * kCell - half, z = k * kCell - half;
            mesh->positions.emplace_back(x, Height(x, z), z);
        }
    const int row = kGrid + 1;
    for (int i = 0; i < kGrid; ++i)
        for (int k = 0; k < kGrid; ++k) {
            // Vertices are stored z first, so the next x is a whole row of 72 further on. The
            // first quad has a=0, b=1, c=72, d=73 and gives triangles (0, 1, 72) and (1, 73, 72),
            // both wound so that their right-handed normal points up.
            const uint32_t a = i * row + k, b = a + 1, c = a + row, d = c + 1;
            mesh->indices.insert(mesh->indices.end(), {a, b, c, b, d, c});
        }
    return mesh;
}

Vec3 MoverStart(int i) {
    const float x = float(i % 8) * 6.0f - 21.0f, z = float(i / 8) * 6.0f - 21.0f;
    return Vec3(x, Height(x, z) + 1.2f, z);
}

// One level: the terrain and 64 standing capsules, in our world.
struct Level {
    World world{WorldConfig{.fixedDeltaTime = kDt}};
    std::shared_ptr<MeshData> mesh = Terrain();
    std::vector<std::pair<Vec3, Vec3>> rays;  // origin, direction

    Level() {
        world.MakeCurrent();
        GameObject* ground = world.CreateObject("Terrain");
        ground->AddComponent<MeshCollider>()->SetMesh(mesh);
        for (int i = 0; i < kMovers; ++i) {
            GameObject* go = world.CreateObject("Capsule");
            // Half the 6 m spacing, so each capsule stands midway between four mover starts. The
            // height is still that of the unshifted point; nothing steps this world, so the
            // capsules do not have to rest on the ground.
            go->transform().SetPosition(MoverStart(i) + Vec3(3, 0, 3));
            go->AddComponent<CapsuleCollider>();
        }
        // No fixed step runs on this world, so the poses are synced once here, before any ray is
        // cast.
        world.System<PhysicsSystem>().SyncTransforms();
        Random random(42);
        for (int i = 0; i < kRays; ++i) {
            // The lowest origin, 0.5 m, is above the highest ground, 0.4 m, so every ray starts
            // above the terrain. With y drawn from -1 to 0.2, about five rays in six point down.
            const Vec3 origin(random.Range(-30.0f, 30.0f), random.Range(0.5f, 6.0f),
                              random.Range(-30.0f, 30.0f));
            const Vec3 dir(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 0.2f),
                           random.Range(-1.0f, 1.0f));
            // Unit length makes the 50 in both ray benchmarks a distance in metres.
            rays.emplace_back(origin, glm::normalize(dir));
        }
    }
};

// Built on the first call, ahead of the timed loop, and then kept. It is made current on each call
// because BM_CapsuleMove_Ours makes a world of its own current, and Physics::Raycast takes no
// world argument.
Level& SharedLevel() {
    static Level level;
    level.world.MakeCurrent();
    return level;
}

void BM_Raycast_Ours(benchmark::State& state) {
    Level& level = SharedLevel();
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [origin, dir] : level.rays) {
            RaycastHit hit;
            hits += Physics::Raycast(origin, dir, hit, 50.0f, kAllLayers);
            benchmark::DoNotOptimize(hit);
        }
    }
    // The rays are the same in each iteration, so this is how many of the 256 hit. Comparing it
    // with the raw figure shows whether both sides did the same work.
    state.counters["hits/iter"] = double(hits) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Raycast_Ours);

void BM_Raycast_RawBullet(benchmark::State& state) {
    Level& level = SharedLevel();
    btDiscreteDynamicsWorld& bt = level.world.System<PhysicsSystem>().bulletWorld();
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [origin, dir] : level.rays) {
            const btVector3 from(origin.x, origin.y, origin.z);
            // Bullet wants an end point, not a direction and a length, so the same 50 m reach is
            // added to the origin.
            const btVector3 to = from + btVector3(dir.x, dir.y, dir.z) * 50.0f;
            // A new callback for each ray: it keeps the closest fraction found so far, and a
            // reused one would carry the last ray's hit into the next.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            bt.rayTest(from, to, cb);
            hits += cb.hasHit();
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
    }
    state.counters["hits/iter"] = double(hits) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Raycast_RawBullet);

// Every mover walks a circle at 3 m/s, turning with time.
btVector3 Walk(int mover, int step) {
    // 0.05 radians a step is 2.5 radians a second, so a circle takes about 126 steps and has a
    // radius of 3 / 2.5 = 1.2 m. The mover's index sets its starting angle.
    const float a = float(mover) + float(step) * 0.05f;
    // A displacement for one step, 3 * 0.02 = 0.06 m, not a velocity.
    return btVector3(std::cos(a), 0, std::sin(a)) * (3.0f * kDt);
}

void BM_CapsuleMove_Ours(benchmark::State& state) {
    World world{WorldConfig{.fixedDeltaTime = kDt}};
    world.MakeCurrent();
    auto mesh = Terrain();
    world.CreateObject("Terrain")->AddComponent<MeshCollider>()->SetMesh(mesh);
    std::vector<CharacterController*> movers;
    for (int i = 0; i < kMovers; ++i) {
        GameObject* go = world.CreateObject("Mover");
        go->transform().SetPosition(MoverStart(i));
        auto* cc = go->AddComponent<CharacterController>();
        // Radius and height must match the btCapsuleShape in the raw benchmark, or the two would
        // move different shapes.
        cc->radius = 0.4f;
        cc->height = 1.8f;
        movers.push_back(cc);
    }
    PhysicsSystem& physics = world.System<PhysicsSystem>();
    physics.SyncTransforms();
    int step = 0;
    auto run = [&] {
        for (int i = 0; i < kMovers; ++i) {
            const btVector3 w = Walk(i, step);
            // A steady push down of 9.81 * 0.02 * 0.02 * 4, about 0.0157 m a step. The 20 settling
            // steps ask for about 0.31 m in all.
            movers[i]->Move(Vec3(w.x(), -9.81f * kDt * kDt * 4, w.z()));
        }
        physics.FixedStep(world, kDt);
        ++step;
    };
    for (int i = 0; i < 20; ++i) run();  // settle onto the ground
    for (auto _ : state) run();
    // Read after the last step: 64 means that all the movers were still standing on the terrain.
    int grounded = 0;
    for (auto* cc : movers) grounded += cc->isGrounded();
    state.counters["grounded"] = grounded;
    state.SetItemsProcessed(state.iterations() * kMovers);
}
BENCHMARK(BM_CapsuleMove_Ours);

void BM_CapsuleMove_BulletKinematic(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    // Without this callback the ghosts' own pair caches stay empty and the controllers would find
    // nothing to collide with, so it is set before any object is added.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    auto mesh = Terrain();
    // The Bullet array points into these two vectors without copying them, so they have to outlive
    // the shape and must not be resized after this.
    std::vector<btScalar> vertices;
    for (const Vec3& p : mesh->positions) vertices.insert(vertices.end(), {p.x, p.y, p.z});
    std::vector<int> indices(mesh->indices.begin(), mesh->indices.end());
    btTriangleIndexVertexArray array(int(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                     int(vertices.size() / 3), vertices.data(),
                                     3 * sizeof(btScalar));
    btBvhTriangleMeshShape terrainShape(&array, true);
    btCollisionObject terrain;
    terrain.setCollisionShape(&terrainShape);
    terrain.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Static against static pairs are masked out.
    world.addCollisionObject(&terrain, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

    // Bullet's capsule height runs between the centres of the caps: 1.8 - 2 * 0.4 = 1.0.
    btCapsuleShape capsule(0.4f, 1.8f - 0.8f);
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    std::vector<std::unique_ptr<btKinematicCharacterController>> movers;
    for (int i = 0; i < kMovers; ++i) {
        // The world and the controllers keep raw pointers, so each ghost lives on the heap and
        // does not move when the vector grows.
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        const Vec3 p = MoverStart(i);
        ghost->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        ghost->setCollisionShape(&capsule);
        ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        auto cc = std::make_unique<btKinematicCharacterController>(ghost.get(), &capsule, 0.3f);
        cc->setGravity(btVector3(0, -9.81f, 0));
        cc->setMaxSlope(btRadians(45));
        // The mask leaves out CharacterFilter, so movers do not collide with one another.
        world.addCollisionObject(
            ghost.get(), btBroadphaseProxy::CharacterFilter,
            btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
        world.addAction(cc.get());
        ghosts.push_back(std::move(ghost));
        movers.push_back(std::move(cc));
    }
    int step = 0;
    auto run = [&] {
        for (int i = 0; i < kMovers; ++i) movers[i]->setWalkDirection(Walk(i, step));
        // With zero substeps allowed, Bullet takes one step of exactly kDt and accumulates no
        // time.
        world.stepSimulation(kDt, 0, kDt);  // each controller's updateAction is its move
        ++step;
    };
    for (int i = 0; i < 20; ++i) run();
    for (auto _ : state) run();
    int grounded = 0;
    for (auto& cc : movers) grounded += cc->onGround();
    state.counters["grounded"] = grounded;
    state.SetItemsProcessed(state.iterations() * kMovers);
    // The world is declared before the ghosts, controllers and shapes and is therefore destroyed
    // after them, so it must let go of its pointers to them here.
    for (auto& cc : movers) world.removeAction(cc.get());
    for (auto& g : ghosts) world.removeCollisionObject(g.get());
    world.removeCollisionObject(&terrain);
}
BENCHMARK(BM_CapsuleMove_BulletKinematic);

}  // namespace
}  // namespace sortie
