// Ray, sweep and overlap queries of the PhysicsSystem, on Bullet's collision world.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_system.h"

namespace sortie {

namespace {

constexpr float kMaxQueryDistance = 1e5f;  // metres: an "infinite" ray stops here

// Which Bullet objects a query may see.
struct QueryFilter {
    uint32_t mask = 0;
    bool triggers = true;
    const btCollisionObject* skip = nullptr;

    // A coarse test on the whole object, run before its shape is looked at. User index 3 holds a
    // bit for the layer of each collider in the object: colliders on layers 3 and 5 give 8 + 32 =
    // 40, so mask 32 lets the body through and AcceptCollider then refuses the one on layer 3.
    bool AcceptObject(const btCollisionObject* o) const {
        const int f = FlagsOf(o);
        if (!f || o == skip) return false;
        if (!(uint32_t(o->getUserIndex3()) & mask)) return false;
        return triggers || !(f & kObjTrigger);
    }
    // The collider inside a body may be on another layer than the body's other colliders.
    bool AcceptCollider(const btCollisionObject* o, const Collider* c) const {
        // An object that isn't a body carries a single collider, whose layer AcceptObject has
        // already tested.
        if (!(FlagsOf(o) & kObjBody)) return true;
        const int layer = c->gameObject().layer();
        return (mask >> layer) & 1u;
    }
};

// x * 0 is 0 for finite x and NaN for infinities and NaN: one test for six values.
inline bool AllFinite(const Vec3& a, const Vec3& b) {
    return (a.x * 0 + a.y * 0 + a.z * 0 + b.x * 0 + b.y * 0 + b.z * 0) == 0;
}

// Checks a ray's inputs; false (a miss) for zero length, zero direction or NaN.
inline bool PrepareRay(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dirOut,
                       float& lengthOut, const char* query) {
    if (!AllFinite(origin, direction) || std::isnan(maxDistance)) {
        Log::WarningOnce(std::string("physics.query.nan.") + query,
                         std::string("Physics.") + query + ": origin, direction or distance is " +
                             "not finite; nothing is hit");
        return false;
    }
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    dirOut = direction / len;
    // An infinite distance has to be cut before the end point is computed, since a zero direction
    // component times infinity is NaN. Direction (0, 0, 2) with infinite distance gives (0, 0, 1)
    // and 100000.
    lengthOut = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

inline bool MaskUsable(int layerMask, const char* query) {
    if (layerMask != 0) [[likely]]
        return true;
    Log::WarningOnce(std::string("physics.query.mask0.") + query,
                     std::string("Physics.") + query + ": layer mask 0 hits nothing");
    return false;
}

// For a compound shape Bullet puts the child's index into the triangle field. The result is -1 for
// an object with a shape of its own, where that field keeps its usual meaning.
int ChildIndex(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    if (!info || !(FlagsOf(o) & kObjBody)) return -1;
    return info->m_triangleIndex;
}

void FillHit(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal,
             float distance, int triangle) {
    hit.point = ToGlm(point);
    // A normal too short to normalise becomes the zero vector instead of dividing by almost
    // nothing.
    const btScalar n2 = normal.length2();
    hit.normal = n2 > btScalar(1e-12) ? ToGlm(normal / btSqrt(n2)) : Vec3(0);
    hit.distance = distance;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->transform();
    hit.triangleIndex = triangle;
}

// A ray hit that counts: on an accepted collider the ray does not start inside.
struct RayHitInfo {
    Collider* collider = nullptr;
    btVector3 normal;
    int triangle = -1;
};

// Shared by both ray callbacks. It finds the collider that was hit, checks its own layer, and last
// runs the containment test on the ray's start.
inline bool AcceptRayHit(const QueryFilter& filter, const btVector3& from,
                         btCollisionWorld::LocalRayResult& r, bool normalInWorld, RayHitInfo& out) {
    const btCollisionObject* o = r.m_collisionObject;
    const int child = ChildIndex(o, r.m_localShapeInfo);
    Collider* c = ColliderOf(o, child);
    if (!c || !filter.AcceptCollider(o, c)) return false;
    if (ColliderContains(*c, *o, child, from)) return false;
    out.collider = c;
    // Bullet reports some normals in the object's local space; these are turned by the object's
    // rotation so that callers get world space in both cases.
    out.normal =
        normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // On a body the field held the child index, so no triangle is reported there.
    out.triangle = child < 0 && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return true;
}

// The nearest hit.
struct ClosestRayCallback final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from;
    RayHitInfo best;

    // Replaces Bullet's group and mask test, so the layer mask and trigger rule alone decide which
    // objects the ray is tested against.
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.AcceptObject(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    // The returned fraction is how far Bullet goes on searching. A refused hit returns the present
    // limit, so surfaces behind it can still be found; an accepted one shortens the ray to itself.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        RayHitInfo info;
        if (!AcceptRayHit(filter, from, r, normalInWorld, info)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = info;
        return r.m_hitFraction;
    }
};

// Every hit, the nearest one per collider.
struct AllRayCallback final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from;
    struct Entry {
        float fraction;
        RayHitInfo info;
    };
    // Keyed by collider because a mesh or a body's shapes may report several hits along one ray.
    std::unordered_map<Collider*, Entry> hits;

    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.AcceptObject(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        RayHitInfo info;
        if (!AcceptRayHit(filter, from, r, normalInWorld, info)) return m_closestHitFraction;
        // Bullet reports hits in no order of distance. For one collider, fractions 0.6, 0.4 and
        // 0.5 leave 0.4: the first is stored, the second replaces it and the third is dropped.
        auto [it, added] = hits.try_emplace(info.collider, Entry{float(r.m_hitFraction), info});
        if (!added && r.m_hitFraction < it->second.fraction)
            it->second = Entry{float(r.m_hitFraction), info};
        return m_closestHitFraction;  // keep looking
    }
};

// Nearest hit of a swept convex shape, skipping surfaces it moves away from and colliders
// in `exclude` (those it overlaps at the start).
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    btVector3 direction;
    // Borrowed from the caller, so the list must outlive the sweep.
    const std::vector<Collider*>* exclude = nullptr;
    Collider* collider = nullptr;
    btVector3 point, normal;

    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.AcceptObject(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btCollisionObject* o = r.m_hitCollisionObject;
        Collider* c = ColliderOf(o, ChildIndex(o, r.m_localShapeInfo));
        if (!c || !filter.AcceptCollider(o, c)) return m_closestHitFraction;
        if (exclude && std::find(exclude->begin(), exclude->end(), c) != exclude->end())
            return m_closestHitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Keeps surfaces that face the motion. Moving along (1, 0, 0), a normal of (-1, 0, 0)
        // gives -1 and counts; a normal of (1, 0, 0) or one at right angles to the motion does
        // not.
        if (n.dot(direction) >= 0) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;  // world space for convex sweeps
        normal = n;
        return r.m_hitFraction;
    }
};

// Every collider a query shape touches.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* query = nullptr;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.AcceptObject(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are still a small gap apart. A gap of 0.00005 counts as
        // touching, one of 0.01 does not.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe may be on either side of the pair, so the other side is found by comparing
        // with it.
        const btCollisionObjectWrapper* w = w0->getCollisionObject() == query ? w1 : w0;
        const btCollisionObject* o = w->getCollisionObject();
        // In a body the object's user pointer is the Rigidbody, so the collider is read from the
        // child shape that was touched.
        Collider* c = (FlagsOf(o) & kObjBody)
                          ? static_cast<Collider*>(w->getCollisionShape()->getUserPointer())
                          : static_cast<Collider*>(o->getUserPointer());
        if (c && filter.AcceptCollider(o, c)) found.push_back(c);
        return 0;
    }
};

// Tests a temporary object that is never added to the world, so other queries and the simulation
// don't see it.
std::vector<Collider*> Overlap(btDiscreteDynamicsWorld& world, btCollisionShape& shape,
                               const btTransform& pose, const QueryFilter& filter) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb;
    cb.filter = filter;
    cb.query = &probe;
    world.contactTest(&probe, cb);
    // A collider appears once per contact point. Sorting puts its copies side by side, which
    // std::unique needs, and the instance id gives the result an order that doesn't depend on
    // addresses.
    std::sort(cb.found.begin(), cb.found.end(), [](const Collider* a, const Collider* b) {
        return a->instanceId() < b->instanceId();
    });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return std::move(cb.found);
}

}  // namespace

// Returns false and leaves the caller's hit untouched when the input is unusable or nothing is
// found.
bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit,
                            float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    Vec3 dir;
    float length;
    if (!PrepareRay(origin, direction, maxDistance, dir, length, "Raycast") ||
        !MaskUsable(layerMask, "Raycast"))
        return false;
    ClosestRayCallback cb;
    cb.filter = {uint32_t(layerMask), HitsTriggers(triggers)};
    cb.from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    bt_->world.rayTest(cb.from, to, cb);
    if (!cb.best.collider) return false;
    if (hit) {
        // The fraction is relative to the shortened ray: with a length of 20, a fraction of 0.25
        // is a distance of 5.
        const float f = cb.m_closestHitFraction;
        FillHit(*hit, cb.best.collider, cb.from.lerp(to, f), cb.best.normal, f * length,
                cb.best.triangle);
    }
    return true;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                  float maxDistance, int layerMask,
                                                  QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Vec3 dir;
    float length;
    if (!PrepareRay(origin, direction, maxDistance, dir, length, "RaycastAll") ||
        !MaskUsable(layerMask, "RaycastAll"))
        return out;
    AllRayCallback cb;
    cb.filter = {uint32_t(layerMask), HitsTriggers(triggers)};
    cb.from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    bt_->world.rayTest(cb.from, to, cb);
    for (auto& [c, e] : cb.hits) {
        RaycastHit h;
        FillHit(h, c, cb.from.lerp(to, e.fraction), e.info.normal, e.fraction * length,
                e.info.triangle);
        out.push_back(h);
    }
    // The map has no useful order, so hits are sorted by distance, with the instance id deciding
    // between equal ones to keep results repeatable.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->instanceId() < b.collider->instanceId();
    });
    return out;
}

bool PhysicsSystem::Linecast(const Vec3& start, const Vec3& end, RaycastHit* hit, int layerMask,
                             QueryTriggerInteraction triggers) {
    // Raycast normalises the difference itself. From (0, 0, 0) to (0, 3, 4) the ray is 5 long;
    // equal end points give a zero direction and so a miss.
    return Raycast(start, end - start, hit, glm::length(end - start), layerMask, triggers);
}

bool PhysicsSystem::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                               RaycastHit* hit, float maxDistance, int layerMask,
                               QueryTriggerInteraction triggers) {
    Vec3 dir;
    float length;
    if (!PrepareRay(origin, direction, maxDistance, dir, length, "SphereCast") ||
        !MaskUsable(layerMask, "SphereCast"))
        return false;
    if (!(radius > 0) || !mathx::IsFinite(radius)) {
        Log::WarningOnce("physics.query.radius.SphereCast",
                         "Physics.SphereCast: radius must be positive; nothing is hit");
        return false;
    }
    const QueryFilter filter{uint32_t(layerMask), HitsTriggers(triggers)};
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    // Colliders the sphere already overlaps are gathered with the same filter and left out of the
    // sweep, so it can't report a hit on something it starts in.
    const std::vector<Collider*> atStart = Overlap(bt_->world, sphere, from, filter);
    SweepCallback cb;
    cb.filter = filter;
    cb.direction = ToBt(dir);
    cb.exclude = &atStart;
    bt_->world.convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.collider) return false;
    // The distance is the travel of the sphere's centre, not the way to the contact point: radius
    // 1 towards a wall 5 away gives 4. No triangle index is reported for sweeps.
    if (hit) FillHit(*hit, cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * length, -1);
    return true;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                    QueryTriggerInteraction triggers) {
    if (!mathx::IsFinite(center) || !mathx::IsFinite(radius)) {
        Log::WarningOnce("physics.query.nan.OverlapSphere",
                         "Physics.OverlapSphere: centre or radius is not finite; nothing found");
        return {};
    }
    // A zero or negative radius finds nothing and logs no warning.
    if (!(radius > 0) || !MaskUsable(layerMask, "OverlapSphere")) return {};
    btSphereShape sphere(radius);
    return Overlap(bt_->world, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)),
                   {uint32_t(layerMask), HitsTriggers(triggers)});
}

std::vector<Collider*> PhysicsSystem::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                 const Quat& orientation, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    if (!mathx::IsFinite(center) || !mathx::IsFinite(halfExtents) ||
        !mathx::IsFinite(orientation) || glm::length(orientation) < 1e-6f) {
        Log::WarningOnce("physics.query.nan.OverlapBox",
                         "Physics.OverlapBox: centre, size or orientation is not finite; "
                         "nothing found");
        return {};
    }
    // Signs are dropped, so (-1, 2, 3) is the same box as (1, 2, 3). A box that is flat on one
    // axis finds nothing.
    const Vec3 half = glm::abs(halfExtents);
    if (!(std::min({half.x, half.y, half.z}) > 0) || !MaskUsable(layerMask, "OverlapBox"))
        return {};
    btBoxShape box(ToBt(half));
    // Bullet's margin lies inside the box's half extents, so it has to be smaller than the
    // thinnest one. A half extent of 1 gets 0.04, one of 0.02 gets 0.01.
    box.setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return Overlap(bt_->world, box, btTransform(ToBt(glm::normalize(orientation)), ToBt(center)),
                   {uint32_t(layerMask), HitsTriggers(triggers)});
}

// Builds the full overlap list and so shares its input checks and warnings.
bool PhysicsSystem::CheckSphere(const Vec3& center, float radius, int layerMask,
                                QueryTriggerInteraction triggers) {
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

}  // namespace sortie
