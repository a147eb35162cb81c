// The capsule mover: collide-and-slide on Bullet convex sweeps, in three passes (step up,
// move sideways, step down), with penetration recovery first.
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_system.h"

namespace sortie {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr btScalar kTiny = 1e-6f;

// What the capsule meets: solid colliders of the layers its own layer collides with, except
// its own and those of its own descendants (a character's body-part colliders ride on its
// bones inside the capsule and must not push it).
struct MoverFilter {
    const btCollisionObject* self = nullptr;
    int layer = 0;
    const Transform* owner = nullptr;

    bool Blocks(const btCollisionObject* o) const {
        if (o == self) return false;
        const int f = FlagsOf(o);
        if (!f || (f & kObjTrigger)) return false;
        if (!GlobalLayerTable().Collides(layer, o->getUserIndex())) return false;
        const Collider* c = ColliderOf(o, 0);
        for (const Transform* t = c ? &c->transform() : nullptr; t; t = t->parent())
            if (t == owner) return false;
        return true;
    }
};

struct MoverSweep final : btCollisionWorld::ConvexResultCallback {
    const MoverFilter* filter = nullptr;
    btVector3 direction;
    btVector3 normal, point;

    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter->Blocks(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        // Surfaces we touch but move along or away from do not stop us.
        if (n.dot(direction) > -1e-3f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        point = r.m_hitPointLocal;  // world space for sweeps
        return r.m_hitFraction;
    }
};

struct GroundRay final : btCollisionWorld::ClosestRayResultCallback {
    const MoverFilter* filter = nullptr;
    GroundRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter->Blocks(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
};

struct MoverOverlap final : btCollisionWorld::ContactResultCallback {
    const MoverFilter* filter = nullptr;
    btScalar deepest = 0;  // most negative distance seen
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter->Blocks(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar d = cp.getDistance();
        if (d >= deepest) return 0;
        deepest = d;
        // Bullet's normal points from object 1 toward object 0.
        push =
            w0->getCollisionObject() == filter->self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
};

struct Hit {
    bool hit = false;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

// One Move's context.
struct Mover {
    btDiscreteDynamicsWorld& world;
    btCollisionObject& self;
    const btConvexShape& shape;
    MoverFilter filter;
    btScalar skin;
    btScalar cosSlope;
    btScalar stepHeight;       // highest step edge that counts as ground, metres
    btScalar groundLevel = 0;  // height the capsule stood on when the move began

    Hit Sweep(const btVector3& from, const btVector3& delta) const {
        Hit h;
        if (delta.length2() < kTiny * kTiny) return h;
        MoverSweep cb;
        cb.filter = &filter;
        cb.direction = delta.normalized();
        const btTransform a(btQuaternion::getIdentity(), from);
        const btTransform b(btQuaternion::getIdentity(), from + delta);
        world.convexSweepTest(&shape, a, b, cb, 0);
        if (cb.hasHit()) {
            h.hit = true;
            h.fraction = cb.m_closestHitFraction;
            h.normal = cb.normal.fuzzyZero() ? -cb.direction : cb.normal.normalized();
            h.point = cb.point;
        }
        return h;
    }

    // A sweep that lands on the rim of a step reports the rim's slanted normal; the face the
    // rim belongs to tells whether it is ground to stand on. That face lies toward the
    // capsule's axis when the capsule stands over it, or away from it when the capsule has
    // just stepped onto its edge; an edge counts only as high as a step can be.
    bool GroundUnder(const btVector3& point, const btVector3& centre) const {
        btVector3 inward = centre - point;
        inward.setY(0);
        inward = inward.fuzzyZero() ? btVector3(0, 0, 0) : inward.normalized() * 0.02f;
        const bool edgeInReach = !inward.fuzzyZero() && point.y() - groundLevel <= stepHeight;
        for (const btVector3& side : {inward, -inward}) {
            const btVector3 from = point + side + btVector3(0, 0.05f, 0);
            GroundRay cb(from, from - btVector3(0, 0.15f, 0));
            cb.filter = &filter;
            world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
            if (cb.hasHit() && cb.m_hitNormalWorld.normalized().y() >= cosSlope) return true;
            if (!edgeInReach) break;
        }
        return false;
    }

    // Pushes `pos` out of whatever the capsule overlaps.
    void Recover(btVector3& pos) const {
        for (int i = 0; i < kRecoverIterations; ++i) {
            self.getWorldTransform().setOrigin(pos);
            MoverOverlap cb;
            cb.filter = &filter;
            world.contactTest(&self, cb);
            if (cb.deepest > -1e-4f || cb.push.fuzzyZero()) return;
            pos += cb.push.normalized() * (-cb.deepest);
        }
    }

    // Moves along `delta`, sliding over what it meets; returns the flags of what it touched.
    // `ground`: stop on walkable ground (the down pass); otherwise slide along everything,
    // treating steep surfaces as vertical walls (the side pass).
    int Slide(btVector3& pos, btVector3 delta, bool downPass, bool& landedSteep) const {
        int flags = kCollisionNone;
        const btVector3 wanted = delta;
        for (int i = 0; i < kSlideIterations && delta.length2() > kTiny * kTiny; ++i) {
            // Sweep a skin further than the move: surfaces within the skin count as touched,
            // and the capsule stops a skin short of what it meets.
            // The down pass reaches one skin further still: a capsule that rests a skin above
            // the ground and drops back by exactly what it rose would meet the ground at the
            // very end of its sweep, where rounding decides whether it counts.
            const btScalar len = delta.length();
            const btVector3 dir = delta / len;
            const btScalar reach = len + (downPass ? 2 * skin : skin);
            const Hit h = Sweep(pos, dir * reach);
            if (!h.hit) {
                pos += delta;
                break;
            }
            const btScalar moved = btMin(len, btMax(btScalar(0), h.fraction * reach - skin));
            pos += dir * moved;
            btVector3 n = h.normal;
            const bool walkable = n.y() >= cosSlope;
            if (downPass) {
                if (n.y() > 0) flags |= kCollisionBelow;
                if (walkable || GroundUnder(h.point, pos)) break;
                landedSteep = true;
            } else if (n.y() < -0.7f) {
                flags |= kCollisionAbove;
            } else if (!walkable) {
                flags |= kCollisionSides;
                // A steep surface is a wall: slide sideways, never up it.
                n.setY(0);
                if (n.length2() < kTiny) break;
                n.normalize();
            }
            const btVector3 rest = dir * (len - moved);
            delta = rest - n * rest.dot(n);
            if (!downPass && delta.dot(wanted) <= 0) break;  // never turn back
            if (downPass && delta.y() >= 0) break;           // only slide downhill
        }
        return flags;
    }
};

}  // namespace

int CharacterController::Move(const Vec3& motion) {
    detail::ColliderBinding& b = binding();
    if (!b.system) {
        if (!destroyPending())  // a doomed mover has left the physics on purpose
            WarnOnce(this, "mover-disabled",
                     "CharacterController.Move called on a disabled controller");
        return kCollisionNone;
    }
    if (!mathx::IsFinite(motion)) {
        WarnOnce(this, "nan-input", "CharacterController.Move ignored: motion is not finite");
        return flags_;
    }
    PhysicsSystem& sys = *b.system;
    sys.SyncCollider(*this);  // fields or the transform may have changed since the last step
    if (!b.inWorld || !b.valid) return flags_ = kCollisionNone;
    if (glm::length(motion) < minMoveDistance) {
        velocity_ = Vec3(0);
        return flags_;
    }

    btCollisionObject& self = *b.object;
    const auto& shape = *static_cast<const btConvexShape*>(b.Shape());
    const float slope = mathx::Clamp(mathx::IsFinite(slopeLimit) ? slopeLimit : 45.0f, 0, 90);
    const float skin = mathx::IsFinite(skinWidth) && skinWidth > 0 ? skinWidth : 0.001f;
    const float scaleY = std::fabs(transform().lossyScale().y);
    const float step =
        mathx::Clamp(mathx::IsFinite(stepOffset) ? stepOffset * scaleY : 0, 0, height * scaleY);
    Mover mover{sys.bulletWorld(),
                self,
                shape,
                MoverFilter{&self, gameObject().layer(), &transform()},
                skin,
                btCos(slope * mathx::kDeg2Rad),
                step};

    const btVector3 start = self.getWorldTransform().getOrigin();
    btVector3 recovered = start;
    mover.Recover(recovered);
    {
        btVector3 lo, hi;
        shape.getAabb(btTransform(btQuaternion::getIdentity(), recovered), lo, hi);
        mover.groundLevel = lo.y() - skin;  // the capsule rests a skin above the ground
    }

    const btVector3 up(0, 1, 0);
    const btVector3 side(motion.x, 0, motion.z);
    const btScalar vertical = motion.y;
    const bool canStep = step > 0 && side.length2() > kTiny && isGrounded();

    auto attempt = [&](btScalar stepUp, btVector3& pos, bool& landedSteep) {
        pos = recovered;
        int flags = kCollisionNone;
        // Up: the upward part of the motion, plus the step height when walking.
        const btScalar rise = btMax(btScalar(0), vertical);
        const btScalar upDist = stepUp + rise;
        btScalar climbed = 0;
        if (upDist > 0) {
            const Hit h = mover.Sweep(pos, up * (upDist + skin));
            const btScalar moved =
                h.hit ? btMin(upDist, btMax(btScalar(0), h.fraction * (upDist + skin) - skin))
                      : upDist;
            if (h.hit && rise > 0 && moved < rise) flags |= kCollisionAbove;
            pos += up * moved;
            climbed = btMax(btScalar(0), moved - rise);
        }
        // Sideways.
        bool unused = false;
        flags |= mover.Slide(pos, side, false, unused);
        // Down: give back the step height, plus the downward part of the motion.
        const btScalar downDist = climbed + btMax(btScalar(0), -vertical);
        if (downDist > 0) flags |= mover.Slide(pos, -up * downDist, true, landedSteep);
        return flags;
    };

    btVector3 pos;
    bool landedSteep = false;
    int flags = attempt(canStep ? step : 0, pos, landedSteep);
    // Stepping up onto ground too steep to walk would climb the slope: walk without the step.
    if (canStep && landedSteep && pos.y() > recovered.y() + 1e-4f) {
        landedSteep = false;
        flags = attempt(0, pos, landedSteep);
    } else if (auto along = [&](const btVector3& p) { return (p - recovered).dot(side); };
               canStep && along(pos) < side.length2() * 0.999f) {
        // Under a ceiling lower than the capsule plus the step height, the raised pass meets
        // the ceiling's edge where the capsule itself fits: when the stepped move fell short,
        // walk without the step if that gets further.
        btVector3 level;
        bool levelSteep = false;
        const int levelFlags = attempt(0, level, levelSteep);
        if (along(level) > along(pos) + kTiny) {
            pos = level;
            flags = levelFlags;
            landedSteep = levelSteep;
        }
    }

    self.getWorldTransform().setOrigin(pos);
    self.setInterpolationWorldTransform(self.getWorldTransform());
    sys.bulletWorld().updateSingleAabb(&self);
    const Vec3 delta = ToGlm(pos - start);
    Transform& t = transform();
    t.SetPosition(t.position() + delta);
    b.version = t.version();
    // Outside a frame (or while paused) the fixed step stands in for the frame time.
    const float frameDt = world().time().delta();
    const float dt = frameDt > 0 ? frameDt : world().time().fixedDeltaTime;
    velocity_ = delta / dt;
    flags_ = flags;
    return flags;
}

int CharacterController::SimpleMove(const Vec3& speed) {
    const float dt = world().time().delta();
    const PhysicsSystem* sys = binding().system;
    const float g = sys ? sys->gravity().y : -9.81f;
    fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
    const int flags = Move(Vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if (isGrounded()) fallSpeed_ = 0;
    return flags;
}

}  // namespace sortie
