// Swept-sphere continuous collision for compound bodies: the motion of a fast body is swept as
// a sphere of its CCD radius from the centre of its colliders' bounds (not the body's origin,
// which may lie outside them) and clamped at the first solid thing it meets, with the same pair
// rules as the rest of the simulation.
#include "engine/physics/bullet_bridge.h"

namespace sortie {

namespace {

// The closest solid hit of a body's swept sphere.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(btCollisionObject& me, const btVector3& from, const btVector3& to,
                  btOverlappingPairCache& pairs, btDispatcher& dispatcher)
        : ClosestConvexResultCallback(from, to), me(me), pairs(pairs), dispatcher(dispatcher) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &me || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (!pairs.needsBroadphaseCollision(proxy, me.getBroadphaseHandle())) return false;
        return dispatcher.needsCollision(&me, other) && dispatcher.needsResponse(&me, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (r.m_hitCollisionObject == &me || !r.m_hitCollisionObject->hasContactResponse())
            return 1;
        // Moving away from the surface (or into it by less than allowed) is no hit.
        const btVector3 normal =
            normalInWorld ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                r.m_hitNormalLocal;
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

    btCollisionObject& me;
    btOverlappingPairCache& pairs;
    btDispatcher& dispatcher;
    btScalar allowedPenetration = 0;
};

}  // namespace

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    btAlignedObjectArray<btRigidBody*> rest;
    rest.reserve(m_nonStaticRigidBodies.size());
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!ClampCompoundMotion(*body, timeStep)) rest.push_back(body);
    }
    if (rest.size() > 0) integrateTransformsInternal(&rest[0], rest.size(), timeStep);
}

bool DynamicsWorld::ClampCompoundMotion(btRigidBody& body, btScalar timeStep) {
    if (!body.isActive() || body.isStaticOrKinematicObject()) return false;
    if (!body.getCollisionShape()->isCompound() || !getDispatchInfo().m_useContinuous) return false;
    const btScalar threshold2 = body.getCcdSquareMotionThreshold();
    if (!(threshold2 > 0) || !(body.getCcdSweptSphereRadius() > 0)) return false;
    btTransform predicted;
    body.predictIntegratedTransform(timeStep, predicted);
    const btTransform& from = body.getWorldTransform();
    // The colliders' centre in the body's frame, carried along the predicted motion.
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 centre = (lo + hi) * btScalar(0.5);
    const btTransform sweepFrom(btMatrix3x3::getIdentity(), from * centre);
    const btTransform sweepTo(btMatrix3x3::getIdentity(), predicted * centre);
    if ((sweepTo.getOrigin() - sweepFrom.getOrigin()).length2() <= threshold2) return false;

    SweepCallback sweep(body, sweepFrom.getOrigin(), sweepTo.getOrigin(),
                        *getBroadphase()->getOverlappingPairCache(), *getDispatcher());
    sweep.allowedPenetration = getDispatchInfo().m_allowedCcdPenetration;
    sweep.m_collisionFilterGroup = body.getBroadphaseHandle()->m_collisionFilterGroup;
    sweep.m_collisionFilterMask = body.getBroadphaseHandle()->m_collisionFilterMask;
    btSphereShape sphere(body.getCcdSweptSphereRadius());
    convexSweepTest(&sphere, sweepFrom, sweepTo, sweep);
    if (!sweep.hasHit() || !(sweep.m_closestHitFraction < 1)) return false;

    // Advance only to the hit; the contact there stops the body in the next step.
    body.setHitFraction(sweep.m_closestHitFraction);
    body.predictIntegratedTransform(timeStep * body.getHitFraction(), predicted);
    body.setHitFraction(0);
    body.proceedToTransform(predicted);
    return true;
}

}  // namespace sortie
