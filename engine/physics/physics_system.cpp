/*
 * Keeps a Bullet world in step with the scene's colliders, rigid bodies and joints, and writes
 * simulated poses back to their transforms. A collider is placed either as a child in its body's
 * compound shape or as a Bullet object of its own. Bindings remember the values last applied, and
 * syncing compares them with the components to find what changed. FixedStep syncs colliders,
 * bodies and joints in that order, steps Bullet, writes poses back parents first and then updates
 * contacts. The stored transform version tells the system's own writes from those of others.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/contact_tracker.h"

namespace sortie {

// One table for the whole process, created on first use. A system notices a change through the
// revision counter, not by looking at the table.
LayerCollisionTable& GlobalLayerTable() {
    static LayerCollisionTable table;
    return table;
}

uint64_t& GlobalLayerTableRevision() {
    static uint64_t revision = 0;
    return revision;
}

// Called by Bullet when two bounding boxes start to overlap, not each step, so anything this
// depends on must be set before an object is added, and a later change needs the object added
// again.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int fa = FlagsOf(a), fb = FlagsOf(b);
    if (!fa || !fb) {  // not one of ours: Bullet's own group and mask rule
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    }
    // For a body this is the layer of its own object, even when its colliders are on other layers.
    if (!GlobalLayerTable().Collides(a->getUserIndex(), b->getUserIndex())) return false;
    constexpr int kMoving = kObjKinematic | kObjDynamic;
    // Two things that never move never touch anew; a trigger pairs with anything that moves
    // (kinematic and static included), solid pairs need a simulated body to respond.
    if (!(fa & kMoving) && !(fb & kMoving)) return false;
    // A static trigger pairs with a kinematic body here. The same two without a trigger don't
    // pair, while a dynamic body against a static collider does.
    if ((fa | fb) & kObjTrigger) return true;
    return ((fa | fb) & kObjDynamic) != 0;
}

// Checks the fields one by one, so a bad value falls back alone and the rest of the config is
// kept.
PhysicsConfig PhysicsConfig::Validated() const {
    PhysicsConfig c = *this;
    if (!mathx::IsFinite(c.gravity)) {
        Log::WarningOnce("physics.config.gravity",
                         "PhysicsConfig: gravity not finite; using default");
        c.gravity = PhysicsConfig{}.gravity;
    }
    if (c.solverIterations < 1 || c.solverIterations > 100) {
        Log::WarningOnce("physics.config.iterations",
                         "PhysicsConfig: solverIterations outside 1..100; using 10");
        c.solverIterations = 10;
    }
    // Written as a negated range so that NaN, which fails every comparison, is caught too.
    if (!(c.contactSlop >= 0 && c.contactSlop <= 0.1f)) {
        Log::WarningOnce("physics.config.slop",
                         "PhysicsConfig: contactSlop outside 0..0.1; using 0.01");
        c.contactSlop = 0.01f;
    }
    if (!(c.sleepTime > 0) || !mathx::IsFinite(c.sleepTime)) {
        Log::WarningOnce("physics.config.sleep", "PhysicsConfig: sleepTime must be above 0; using 2");
        c.sleepTime = 2.0f;
    }
    return c;
}

// The pair filter is installed before an object can be added, since it judges pairs as they form.
// Taking the table's revision now spares the first sync a pointless re-adding of objects.
PhysicsSystem::PhysicsSystem(World& world) : world_(&world), bt_(std::make_unique<PhysicsWorld>()) {
    contacts_ = std::make_unique<ContactTracker>(*bt_);
    bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bt_->filter);
    tableRevision_ = GlobalLayerTableRevision();
    SetConfig(config_);
}

// The loops end because Unregister takes the last entry off its list. Colliders go first, so that
// a leaving body has none to relink as static, and joints go before the bodies their constraints
// point to.
PhysicsSystem::~PhysicsSystem() {
    // Components normally leave before their world's systems; detach any that did not.
    while (!colliders_.empty()) Unregister(*colliders_.back(), false);
    while (!joints_.empty()) Unregister(*joints_.back());
    while (!bodies_.empty()) Unregister(*bodies_.back());
}

btDiscreteDynamicsWorld& PhysicsSystem::bulletWorld() {
    return bt_->world;
}

void PhysicsSystem::SetConfig(const PhysicsConfig& config) {
    config_ = config.Validated();
    bt_->world.getSolverInfo().m_numIterations = config_.solverIterations;
    bt_->world.setGravity(ToBt(config_.gravity));
    // A mass of -1 differs from a valid mass, so SyncBody calls ApplyBodyConfig, which also wakes
    // sleeping dynamic bodies to feel the new gravity.
    for (Rigidbody* b : bodies_) b->binding().mass = -1;  // re-apply gravity at the next sync
}

void PhysicsSystem::SetGravity(const Vec3& g) {
    PhysicsConfig c = config_;
    c.gravity = g;
    SetConfig(c);
}

bool PhysicsSystem::HitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && config_.queriesHitTriggers);
}

// --- registration and placement ---

namespace {

// The nearest rigid body on the collider's object or above it, when it is simulated.
Rigidbody* FindBody(const Collider& c) {
    // The search ends at the first Rigidbody even if it isn't registered. A collider below such a
    // body is then treated as having none and isn't handed to a body further up.
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            return rb->binding().system ? rb : nullptr;
    return nullptr;
}

btTransform BodyPose(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// Whether a pose read back from the transform is where the body already is: the written-back
// pose of a body (or a write to an ancestor that moves nothing) changes the transform's version
// without moving the body, and such a write must not wake it. Tolerances: 0.1 mm, and 1e-5 on
// the rotation matrix's entries (about 0.001 degrees), above a pose's round trip through the
// transform hierarchy.
bool SamePose(const btTransform& a, const btTransform& b) {
    constexpr btScalar kDistance = 1e-4f, kBasis = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() >= kDistance * kDistance) return false;
    for (int row = 0; row < 3; ++row)
        if ((a.getBasis()[row] - b.getBasis()[row]).length2() >= kBasis * kBasis) return false;
    return true;
}

// Scales equal to a relative 1e-5 on every axis.
bool SameScale(const Vec3& a, const Vec3& b) {
    // 100 and 100.0005 are equal, since the tolerance there is 0.001; 1 and 1.001 are not. The
    // comparison includes equality so that two zero scales match.
    const Vec3 d = glm::abs(a - b);
    return glm::all(glm::lessThanEqual(d, 1e-5f * glm::max(glm::abs(a), glm::abs(b))));
}

// The object itself is kept, so Relink can use it again.
void RemoveObject(btDiscreteDynamicsWorld& w, detail::ColliderBinding& b) {
    if (b.inWorld) w.removeCollisionObject(b.object.get());
    b.inWorld = false;
}

// An out-of-range layer gets no bit, so no query mask can match it.
uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// Linear damping per second that Bullet applies as (1 - d)^dt, from a drag that slows a body
// by the factor (1 - drag * dt) each step.
float BulletDamping(float drag, float dt) {
    // With drag 1 and dt 0.02 a step keeps 0.98 of the speed; 0.98^50 is about 0.364, so the
    // result is about 0.636, and Bullet's (1 - 0.636)^0.02 gives 0.98 again. A drag of 60 would
    // keep less than nothing and becomes 1, a full stop.
    if (!(drag > 0)) return 0;
    const float keep = 1.0f - drag * dt;
    if (keep <= 0) return 1;
    return mathx::Clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

const std::vector<Collider*>& PhysicsSystem::ContactsOf(const GameObject& object) const {
    return contacts_->ContactsOf(object);
}

void PhysicsSystem::EndFrame(World&) { contacts_->EndFrame(); }

// The system is set before Relink, which would otherwise leave the collider detached. Relink
// passes false on to BuildShape as its warn argument; a shape that fails here is tried again by
// SyncCollider.
void PhysicsSystem::Register(Collider& c) {
    detail::ColliderBinding& b = c.binding();
    if (b.system || c.destroyPending()) return;
    b.system = this;
    colliders_.push_back(&c);
    Relink(c, false);
}

// Contacts are forgotten first, while the binding still says where the collider was.
void PhysicsSystem::Unregister(Collider& c, bool notify) {
    detail::ColliderBinding& b = c.binding();
    if (b.system != this) return;
    contacts_->Forget(c, notify);
    if (b.inCompound && b.body) {
        // The collider leaves the child list before the rebuild, so the compound no longer refers
        // to its shape. The body pointer is copied because the binding is cleared in between.
        auto& kids = b.body->binding().children;
        std::erase(kids, &c);
        Rigidbody* body = b.body;
        b.inCompound = false;
        b.body = nullptr;
        RebuildBody(*body);
    }
    RemoveObject(bt_->world, b);
    b.body = nullptr;
    b.system = nullptr;
    std::erase(colliders_, &c);
}

// Takes the collider out of wherever it is and places it again from its present state. It can be
// called at any time: for a collider that isn't registered here it stops after the first half.
void PhysicsSystem::Relink(Collider& c, bool warn) {
    detail::ColliderBinding& b = c.binding();
    // Leave the current place.
    if (b.inCompound && b.body) {
        Rigidbody* old = b.body;
        std::erase(old->binding().children, &c);
        b.inCompound = false;
        b.body = nullptr;
        RebuildBody(*old);
    }
    RemoveObject(bt_->world, b);
    b.body = nullptr;
    if (b.system != this) return;

    const auto* controller = dynamic_cast<const CharacterController*>(&c);
    Rigidbody* rb = controller ? nullptr : FindBody(c);
    b.body = rb;
    const ShapeDesc desc = c.Describe();
    const Vec3 scale = c.transform().lossyScale();
    // These are the values SyncCollider compares against at the next sync, so they must match what
    // the shape is built from.
    b.desc = desc;
    b.scale = scale;
    b.trigger = c.isTrigger && !controller;
    b.layer = c.gameObject().layer();
    b.version = c.transform().version();
    b.built = true;
    b.valid = BuildShape(c, b, desc, scale, warn);
    if (!b.valid) return;

    // Solid colliders join the body's compound. A trigger below a body gets its own object
    // instead, because the no-response flag applies to a whole Bullet object; its binding still
    // names the body, so it is relinked when that body leaves.
    if (rb && !b.trigger) {
        b.inCompound = true;
        rb->binding().children.push_back(&c);
        RebuildBody(*rb);
        return;
    }
    const btTransform pose = ColliderWorldPose(c, desc);
    if (!IsFinitePose(pose)) {
        WarnOnce(&c, "nan-pose", "Collider left out of physics: its position is not finite");
        return;
    }
    if (!b.object) b.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *b.object;
    o.setCollisionShape(b.Shape());
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    // A trigger that follows a body and a character controller are moved by code, not by the
    // solver, so Bullet is told they are kinematic.
    const bool moving = rb || controller;
    int cf = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (b.trigger) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(cf);
    int flags = moving ? kObjKinematic : kObjStatic;
    if (b.trigger) flags |= kObjTrigger;
    if (controller) flags |= kObjController;
    o.setUserPointer(&c);
    o.setUserIndex(b.layer);
    o.setUserIndex2(flags);
    o.setUserIndex3(int(LayerBit(b.layer)));
    o.setFriction(c.friction);
    o.setRestitution(c.bounciness);
    // Triggers and moving objects must stay awake so that pairs with sleeping or static
    // things keep being tested.
    if (b.trigger || moving) o.forceActivationState(DISABLE_DEACTIVATION);
    // The wide group and mask replace Bullet's defaults for static objects; the real decision is
    // made by PairFilter from the user indices set above.
    bt_->world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void PhysicsSystem::Register(Rigidbody& rb) {
    detail::BodyBinding& b = rb.binding();
    if (b.system || rb.destroyPending()) return;
    b.system = this;
    bodies_.push_back(&rb);
    // The Bullet body is made once and reused when the component registers again. Its mass of 1 is
    // a placeholder until ApplyBodyConfig. It keeps pointers to the binding's motion state and
    // compound, so the binding must stay where it is.
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, &b.motion, &b.compound);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&rb);
    }
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.mass = -1;  // apply everything
    // No version matches this value, which makes RebuildBody take the pose from the transform
    // rather than keep an old simulated one.
    b.version = ~0ull;
    RebuildBody(rb);
    // Colliders below that belong to this body now.
    const std::vector<Collider*> all = colliders_;
    // Relink searches for the nearest body again, so a collider below a nearer registered body
    // stays with that one.
    for (Collider* c : all)
        if (c->transform().IsChildOf(rb.transform())) Relink(*c);
}

void PhysicsSystem::Unregister(Rigidbody& rb) {
    detail::BodyBinding& b = rb.binding();
    if (b.system != this) return;
    // Must come first: it clears Bullet's ignore lists and constraints while the body is still
    // whole.
    ForgetBody(rb);
    if (b.inWorld) bt_->world.removeRigidBody(b.body.get());
    b.inWorld = false;
    // Cleared before the relinking below, so that FindBody no longer returns this body and the
    // RebuildBody call inside Relink stops early. Its solid colliders become static objects.
    b.system = nullptr;
    std::erase(bodies_, &rb);
    const std::vector<Collider*> all = colliders_;
    for (Collider* c : all)
        if (c->binding().body == &rb) Relink(*c);
    b.children.clear();
    while (b.compound.getNumChildShapes() > 0)
        b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
}

// Takes the body out of the world, fills its compound anew and adds it again, which also makes its
// pairs pass the filter again. Afterwards child i of the compound is collider i of the list, which
// SyncBody relies on.
void PhysicsSystem::RebuildBody(Rigidbody& rb) {
    detail::BodyBinding& b = rb.binding();
    btRigidBody& body = *b.body;
    if (b.inWorld) bt_->world.removeRigidBody(&body);
    b.inWorld = false;
    if (b.system != this) return;

    const btTransform pose = BodyPose(rb);
    if (!IsFinitePose(pose)) {
        WarnOnce(&rb, "nan-pose", "Rigidbody left out of physics: its position is not finite");
        return;
    }
    while (b.compound.getNumChildShapes() > 0)
        b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    uint32_t layers = 0;
    // Children are stored relative to the body: with the body at x = 10 and an unrotated pose, a
    // collider at x = 12 is placed at x = 2.
    const btTransform inverse = pose.inverse();
    for (Collider* c : b.children) {
        const detail::ColliderBinding& cb = c->binding();
        btTransform local = inverse * ColliderWorldPose(*c, cb.desc);
        // A bad pose is replaced, not skipped, because a missing child would shift the indices of
        // those after it.
        if (!IsFinitePose(local)) local.setIdentity();
        b.compound.addChildShape(local, cb.Shape());
        layers |= LayerBit(c->gameObject().layer());
    }
    b.layer = rb.gameObject().layer();
    // A body without colliders still gets its own layer's bit.
    if (!layers) layers = LayerBit(b.layer);
    body.setUserIndex(b.layer);
    body.setUserIndex3(int(layers));
    // Bullet has one friction and one bounciness per body, so the first collider decides for the
    // whole compound.
    if (!b.children.empty()) {
        body.setFriction(b.children.front()->friction);
        body.setRestitution(b.children.front()->bounciness);
    }
    // When the transform was not moved by someone else, keep the simulated pose.
    if (b.version != rb.transform().version()) {
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        b.motion.pose = pose;
        b.version = rb.transform().version();
    }
    b.mass = -1;
    // Mass and flags have to be set before the body is added, since Bullet and PairFilter sort it
    // by them at that moment.
    ApplyBodyConfig(rb);
    bt_->world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

// Copies the component's settings to Bullet and remembers them. Bad values are replaced only in
// local copies; the component keeps what it was given.
void PhysicsSystem::ApplyBodyConfig(Rigidbody& rb) {
    detail::BodyBinding& b = rb.binding();
    btRigidBody& body = *b.body;
    float mass = rb.mass;
    if (!(mass > 0) || !mathx::IsFinite(mass)) {
        WarnOnce(&rb, "mass", "Rigidbody mass must be positive and finite; using 1");
        mass = 1;
    }
    const bool kinematic = rb.isKinematic;
    // Both flags are cleared first, because Bullet marks a body of zero mass as static, and that
    // must not stick when a kinematic body becomes dynamic.
    int cf = body.getCollisionFlags() &
             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(cf);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (b.compound.getNumChildShapes() > 0) b.compound.calculateLocalInertia(mass, inertia);
        // Bullet reads an inertia of zero as infinite, so such a body would never turn. Without
        // colliders a mass of 2 gets 0.2 on each axis.
        for (int i = 0; i < 3; ++i)
            if (!(inertia[i] > 1e-6f) || !mathx::IsFinite(inertia[i])) inertia[i] = 0.1f * mass;
    }
    body.setMassProps(kinematic ? 0 : mass, inertia);
    body.updateInertiaTensor();
    // Keeps Bullet from overwriting the body's own gravity with the world's when the body is
    // added. The gravity is set after the mass because Bullet turns it into a force with the
    // current mass.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity && !kinematic ? ToBt(config_.gravity) : btVector3(0, 0, 0));
    const float dt = world_->time().fixedDeltaTime;
    float drag = rb.drag, angularDrag = rb.angularDrag;
    if (!(drag >= 0) || !mathx::IsFinite(drag) || !(angularDrag >= 0) ||
        !mathx::IsFinite(angularDrag)) {
        WarnOnce(&rb, "drag", "Rigidbody drag must be zero or positive; using 0");
        drag = drag >= 0 && mathx::IsFinite(drag) ? drag : 0;
        angularDrag = angularDrag >= 0 && mathx::IsFinite(angularDrag) ? angularDrag : 0;
    }
    body.setDamping(BulletDamping(drag, dt), BulletDamping(angularDrag, dt));
    float sleepVelocity = rb.sleepVelocity, sleepAngularVelocity = rb.sleepAngularVelocity;
    if (!(sleepVelocity >= 0) || !mathx::IsFinite(sleepVelocity) || !(sleepAngularVelocity >= 0) ||
        !mathx::IsFinite(sleepAngularVelocity)) {
        WarnOnce(&rb, "sleep", "Rigidbody sleep velocities must be zero or positive; using 0.8 and 1");
        sleepVelocity = 0.8f;
        sleepAngularVelocity = 1.0f;
    }
    body.setSleepingThresholds(sleepVelocity, sleepAngularVelocity);
    const int k = rb.constraints;
    // A factor of 0 cancels motion on that axis: freezing only Y gives (1, 0, 1).
    body.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                                   k & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                    k & kFreezeRotationZ ? 0 : 1));
    if (kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // A plain activate can't leave this state, so a body that was kinematic would never be
        // allowed to sleep without the forced change.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.setUserIndex2(kObjBody | (kinematic ? kObjKinematic : kObjDynamic));
    // The component's raw values are stored, not the corrected ones. A mass of -5 is simulated as
    // 1 but remembered as -5, so the next sync sees no difference and doesn't wake the body again.
    b.mass = rb.mass;
    b.kinematic = kinematic;
    b.gravity = rb.useGravity;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.constraints = rb.constraints;
    b.sleepVelocity = rb.sleepVelocity;
    b.sleepAngularVelocity = rb.sleepAngularVelocity;
    ApplyContinuousCollision(rb);
}

void PhysicsSystem::ApplyContinuousCollision(Rigidbody& rb) {
    detail::BodyBinding& b = rb.binding();
    btRigidBody& body = *b.body;
    float radius = 0;
    if (rb.continuousCollision && b.compound.getNumChildShapes() > 0) {
        radius = rb.ccdRadius;
        if (!(radius >= 0) || !mathx::IsFinite(radius)) {
            WarnOnce(&rb, "ccd", "Rigidbody ccdRadius must be zero or positive; using automatic");
            radius = 0;
        }
        // Zero means automatic: half the shortest side of the compound's bounding box, about 0.5
        // for a box of 2 x 1 x 4. Without continuous collision the radius stays 0, which turns the
        // sweep off in Bullet.
        if (radius == 0) {
            btVector3 lo, hi;
            b.compound.getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = (hi - lo) * 0.5f;
            radius = std::max(0.0f, half[half.minAxis()]);
        }
    }
    // Bullet sweeps when the motion of a step is longer than the threshold.
    body.setCcdMotionThreshold(radius);
    body.setCcdSweptSphereRadius(radius);
    b.continuous = rb.continuousCollision;
    b.ccdRadius = rb.ccdRadius;
}

// Takes physics parts out as soon as destruction is requested. The whole list is gathered before
// the first Unregister, because callbacks may change the hierarchy, and a Ref that has become null
// is passed over.
void PhysicsSystem::DestroyRequested(World&, Object& object) {
    std::vector<Ref<Collider>> colliders;
    std::vector<Ref<Rigidbody>> bodies;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        for (Collider* c : go->GetComponentsInChildren<Collider>(true)) colliders.emplace_back(c);
        for (Rigidbody* rb : go->GetComponentsInChildren<Rigidbody>(true)) bodies.emplace_back(rb);
    } else if (auto* c = dynamic_cast<Collider*>(&object)) {
        colliders.emplace_back(c);
    } else if (auto* rb = dynamic_cast<Rigidbody*>(&object)) {
        bodies.emplace_back(rb);
    }
    // Colliders first, so that a leaving body does not relink them as static. Refs: Exit
    // callbacks may destroy things.
    for (auto& c : colliders)
        if (c) Unregister(*c);
    for (auto& rb : bodies)
        if (rb) Unregister(*rb);
}

// --- keeping Bullet in step ---

void PhysicsSystem::RefreshLayerTable() {
    if (tableRevision_ == GlobalLayerTableRevision()) return;
    tableRevision_ = GlobalLayerTableRevision();
    // Pairs were filtered when they formed: re-adding every object re-runs the filter.
    btDiscreteDynamicsWorld& w = bt_->world;
    // The objects are listed first because removing one reorders Bullet's own array. Bodies need
    // their own remove and add calls, as Bullet keeps them in further lists.
    std::vector<std::pair<btCollisionObject*, bool>> all;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        btCollisionObject* o = w.getCollisionObjectArray()[i];
        all.emplace_back(o, btRigidBody::upcast(o) != nullptr);
    }
    for (auto& [o, isBody] : all) {
        if (isBody)
            w.removeRigidBody(btRigidBody::upcast(o));
        else
            w.removeCollisionObject(o);
    }
    for (auto& [o, isBody] : all) {
        if (isBody)
            w.addRigidBody(btRigidBody::upcast(o), btBroadphaseProxy::DefaultFilter,
                           btBroadphaseProxy::AllFilter);
        else
            w.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
}

// Handles changes from costly to cheap: shape or trigger kind, then layer, then position. A Relink
// covers the later steps as well, so those paths return at once.
void PhysicsSystem::SyncCollider(Collider& c) {
    detail::ColliderBinding& b = c.binding();
    const Transform& t = c.transform();
    const bool moved = b.version != t.version();
    const auto* controller = dynamic_cast<const CharacterController*>(&c);
    const bool trigger = c.isTrigger && !controller;
    const ShapeDesc desc = c.Describe();
    // The scale read back through a turning hierarchy wobbles in its last bits; only a real
    // change rebuilds the shape (a rebuild wakes the body and would keep it from sleeping).
    const Vec3 scale = moved && !SameScale(t.lossyScale(), b.scale) ? t.lossyScale() : b.scale;
    if (b.valid && trigger == b.trigger && (desc != b.desc || scale != b.scale)) {
        // A primitive that changed size on its own Bullet object (a trigger sphere whose radius
        // a script sets each frame) gets its new shape in place, keeping its pairs.
        const bool primitive =
            desc.type != ShapeDesc::Type::Mesh && desc.type != ShapeDesc::Type::ConvexMesh;
        // A collider inside a compound doesn't qualify, since its body's mass properties and
        // bounds depend on the shape and need a full rebuild.
        if (primitive && desc.type == b.desc.type && !b.inCompound && b.inWorld) {
            // Bullet's object and its cached collision algorithms still refer to the old shape. It
            // is freed when this block ends, after the new one is set and the cache cleaned, or
            // after Relink has taken the object out.
            std::unique_ptr<btCollisionShape> old = std::move(b.shape);  // alive until cleaned
            b.desc = desc;
            b.scale = scale;
            if (BuildShape(c, b, desc, scale)) {
                b.object->setCollisionShape(b.Shape());
                bt_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
                    b.object->getBroadphaseHandle(), &bt_->dispatcher);
                b.version = ~0ull;  // place it below, the centre may have moved
            } else {
                Relink(c);
                return;
            }
        } else {
            Relink(c);
            return;
        }
    } else if (!b.valid || desc != b.desc || trigger != b.trigger) {
        // Also retries a collider whose shape couldn't be built before.
        Relink(c);
        return;
    }
    const int layer = c.gameObject().layer();
    if (layer != b.layer) {
        b.layer = layer;
        if (b.inCompound && b.body) {
            // The rebuild collects the layer bits of all children again, which queries test.
            RebuildBody(*b.body);
        } else if (b.inWorld) {
            // Re-adding drops the pairs the old layer made and filters anew.
            bt_->world.removeCollisionObject(b.object.get());
            b.object->setUserIndex(layer);
            b.object->setUserIndex3(int(LayerBit(layer)));
            bt_->world.addCollisionObject(b.object.get(), btBroadphaseProxy::DefaultFilter,
                                          btBroadphaseProxy::AllFilter);
        }
    }
    if (b.version == t.version() || !b.valid) return;
    // Stored before the pose is checked, so a collider with a bad position waits for the next
    // transform change instead of being tried at each sync.
    b.version = t.version();
    if (b.inCompound) return;  // the body places it
    const btTransform pose = ColliderWorldPose(c, b.desc);
    if (!IsFinitePose(pose)) {
        WarnOnce(&c, "nan-pose", "Collider not moved: its position is not finite");
        return;
    }
    if (!b.inWorld) {  // it was left out while its pose was bad
        Relink(c);
        return;
    }
    b.object->setWorldTransform(pose);
    b.object->setInterpolationWorldTransform(pose);
    // Updates the bounding box now, so that a query made before the next step finds the collider
    // in its new place.
    bt_->world.updateSingleAabb(b.object.get());
}

void PhysicsSystem::SyncBody(Rigidbody& rb) {
    detail::BodyBinding& b = rb.binding();
    btRigidBody& body = *b.body;
    if (!b.inWorld) {
        // A body left out for a bad pose comes back as soon as its transform is finite.
        if (IsFinitePose(BodyPose(rb))) RebuildBody(rb);
        return;
    }
    if (rb.isKinematic != b.kinematic || rb.gameObject().layer() != b.layer) {
        // The rebuild applies all settings, so the cheaper branches aren't needed. The children
        // are copied because syncing one may relink it and change the list being walked.
        RebuildBody(rb);
        // Mesh colliders switch between triangles and hull with the body's kind.
        const std::vector<Collider*> kids = b.children;
        for (Collider* c : kids) SyncCollider(*c);
    } else if (rb.mass != b.mass || rb.useGravity != b.gravity || rb.drag != b.drag ||
               rb.angularDrag != b.angularDrag || rb.constraints != b.constraints ||
               rb.sleepVelocity != b.sleepVelocity ||
               rb.sleepAngularVelocity != b.sleepAngularVelocity) {
        ApplyBodyConfig(rb);
    } else if (rb.continuousCollision != b.continuous || rb.ccdRadius != b.ccdRadius) {
        // Kept apart from ApplyBodyConfig so that a changed sweep setting doesn't wake the body.
        ApplyContinuousCollision(rb);
    }
    Transform& t = rb.transform();
    if (b.movePosition || b.moveRotation) {
        // Starts from the current pose so that a request for position alone keeps the rotation,
        // and the other way round.
        btTransform target = b.kinematic ? b.motion.pose : body.getWorldTransform();
        if (b.movePosition) target.setOrigin(ToBt(*b.movePosition));
        if (b.moveRotation) target.setRotation(ToBt(*b.moveRotation));
        b.motion.pose = target;
        // A dynamic body is placed at once and its request is done. A kinematic request stays
        // until FixedStep has written it to the transform.
        if (!b.kinematic) {
            body.setWorldTransform(target);
            body.setInterpolationWorldTransform(target);
            body.activate(true);
            b.movePosition.reset();
            b.moveRotation.reset();
        }
    } else if (b.version != t.version()) {
        // Someone wrote the transform: the body follows (kinematic) or is placed (dynamic).
        const btTransform pose = BodyPose(rb);
        if (!IsFinitePose(pose)) {
            WarnOnce(&rb, "nan-pose", "Rigidbody not moved: its position is not finite");
        } else {
            // For a kinematic body this is enough: Bullet reads the motion state during the step
            // and derives the body's velocity from the change.
            b.motion.pose = pose;
            if (!b.kinematic && !SamePose(pose, body.getWorldTransform())) {
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
            }
        }
        b.version = t.version();
    }
    // Colliders on child objects may have moved relative to the body.
    bool changed = false;
    const btTransform inverse = BodyPose(rb).inverse();
    for (int i = 0; i < int(b.children.size()); ++i) {
        Collider* c = b.children[i];
        if (&c->gameObject() == &rb.gameObject()) continue;
        btTransform local = inverse * ColliderWorldPose(*c, c->binding().desc);
        if (!IsFinitePose(local)) continue;
        // Index i is valid because RebuildBody adds children in list order. Passing false puts off
        // the bounds, which are recomputed once after the loop.
        b.compound.updateChildTransform(i, local, false);
        changed = true;
    }
    if (changed) {
        b.compound.recalculateLocalAabb();
        bt_->world.updateSingleAabb(&body);
    }
    // Taken after placement and before the step, so it holds the velocity the body had before the
    // solver changed it.
    b.preStepVelocity = body.getLinearVelocity();
}

// The order matters: bodies need their colliders' current shapes, and SyncJoints needs to know
// which bodies are in the world and which are kinematic.
void PhysicsSystem::SyncTransforms() {
    RefreshLayerTable();
    // Index loops: a relink may move a collider into or out of a body, never off the list.
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i]);
    SyncJoints();
}

void PhysicsSystem::FixedStep(World& world, float dt) {
    // Also true for NaN, so a bad time step changes nothing.
    if (!(dt > 0)) return;
    SyncTransforms();
    gDeactivationTime = config_.sleepTime;  // Bullet keeps it process-wide
    // With zero substeps Bullet advances once by exactly dt, instead of collecting time and
    // interpolating between steps.
    bt_->world.stepSimulation(dt, 0, dt);
    // Dynamic bodies write their pose back; kinematic moves land on the transform.
    for (Rigidbody* rb : BodiesParentsFirst()) {
        detail::BodyBinding& b = rb->binding();
        if (!b.inWorld) continue;
        const btRigidBody& body = *b.body;
        btTransform pose;
        if (b.kinematic) {
            // Without a move request the transform is already the source of a kinematic body's
            // pose, so there is nothing to write.
            if (!b.movePosition && !b.moveRotation) continue;
            pose = b.motion.pose;
            b.movePosition.reset();
            b.moveRotation.reset();
        } else {
            // A sleeping body hasn't moved, and skipping it leaves its transform's version alone.
            if (!body.isActive()) continue;
            pose = body.getWorldTransform();
        }
        rb->transform().SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        // Marks this write as the system's own, so that the next SyncBody doesn't take it for a
        // move by someone else.
        b.version = rb->transform().version();
    }
    // Runs last, so contacts are updated when the transforms already show the new poses.
    contacts_->Update(config_.contactSlop);
}

}  // namespace sortie
