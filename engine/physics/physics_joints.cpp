// PhysicsSystem: joints, ignored body pairs and the order of the pose write-back.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_system.h"

namespace sortie {

// Does nothing if the joint already belongs to a system. The constraint isn't made here, because
// its bodies may not be in the Bullet world yet; SyncJoints makes it once both are.
void PhysicsSystem::Register(Joint& j) {
    detail::JointBinding& b = j.binding();
    if (b.system) return;
    b.system = this;
    joints_.push_back(&j);
    // Enabled with its character (a prefab's copy): the pose now is the rest pose.
    if (!b.restCaptured)
        if (const Rigidbody* other = j.connectedBody.get()) CaptureJointRest(j, *other);
}

void PhysicsSystem::Unregister(Joint& j) {
    detail::JointBinding& b = j.binding();
    if (b.system != this) return;
    RemoveConstraint(j);
    b.system = nullptr;
    std::erase(joints_, &j);
}

// Bullet's world holds a raw pointer to the constraint, so it is taken out of the world before the
// owner frees it. The rest frames stay in the binding, which lets SyncJoints build the constraint
// again without measuring a new rest pose.
void PhysicsSystem::RemoveConstraint(Joint& j) {
    detail::JointBinding& b = j.binding();
    if (b.inWorld) bt_->world.removeConstraint(b.constraint.get());
    b.inWorld = false;
    b.constraint.reset();
    b.bodyA = b.bodyB = nullptr;
}

// Runs while the leaving body still has its Bullet body. Its joints lose their constraints but
// stay registered, so SyncJoints can rebuild them if the body comes back; its ignored pairs are
// dropped for good.
void PhysicsSystem::ForgetBody(Rigidbody& rb) {
    for (Joint* j : joints_)
        if (j->binding().bodyA == &rb || j->binding().bodyB == &rb) RemoveConstraint(*j);
    for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();) {
        if (it->first != &rb && it->second != &rb) {
            ++it;
            continue;
        }
        it->first->binding().body->setIgnoreCollisionCheck(it->second->binding().body.get(), false);
        it->second->binding().body->setIgnoreCollisionCheck(it->first->binding().body.get(), false);
        it = ignoredPairs_.erase(it);
    }
}

void PhysicsSystem::SyncJoints() {
    for (Joint* j : joints_) {
        detail::JointBinding& b = j->binding();
        Rigidbody* a = j->GetComponent<Rigidbody>();
        Rigidbody* other = j->connectedBody.get();
        if (!a || !other || a == other) {
            WarnOnce(j, "joint-bodies",
                     !a ? "Joint: no Rigidbody on its object; the joint does nothing"
                        : "Joint: connectedBody is missing or its own body; the joint does nothing");
            if (b.constraint) RemoveConstraint(*j);
            continue;
        }
        const detail::BodyBinding& ba = a->binding();
        const detail::BodyBinding& bb = other->binding();
        // Both bodies must be in this world and at least one must be dynamic: a door on a
        // kinematic frame gets its constraint, two kinematic bodies don't, since neither could
        // respond to it.
        const bool wanted = ba.system == this && bb.system == this && ba.inWorld && bb.inWorld &&
                            (!ba.kinematic || !bb.kinematic);
        if (b.constraint && (!wanted || b.bodyA != a || b.bodyB != other)) RemoveConstraint(*j);
        if (!wanted || b.constraint) continue;
        if (!b.restCaptured) CaptureJointRest(*j, *other);
        // The connected body goes first and the joint's own body second, with the frames in the
        // same order; swapping one pair without the other would mix up the anchors.
        b.constraint = j->MakeConstraint(*bb.body, *ba.body, b.frameB, b.frameA);
        b.bodyA = a;
        b.bodyB = other;
        // Bullet's second argument disables collisions between the linked bodies, hence the
        // negation.
        bt_->world.addConstraint(b.constraint.get(), !j->enableCollision);
        b.inWorld = true;
    }
}

void PhysicsSystem::IgnoreCollision(Rigidbody& a, Rigidbody& b, bool ignore) {
    if (&a == &b || a.binding().system != this || b.binding().system != this) return;
    const auto same = [&](const std::pair<Rigidbody*, Rigidbody*>& p) {
        return (p.first == &a && p.second == &b) || (p.first == &b && p.second == &a);
    };
    const bool known = std::any_of(ignoredPairs_.begin(), ignoredPairs_.end(), same);
    // Ignoring a pair twice, or restoring one that isn't ignored, ends here. The list so holds a
    // pair once, whichever way round it was given.
    if (known == ignore) return;
    if (ignore)
        ignoredPairs_.emplace_back(&a, &b);
    else
        std::erase_if(ignoredPairs_, same);
    btRigidBody* ba = a.binding().body.get();
    btRigidBody* bb = b.binding().body.get();
    ba->setIgnoreCollisionCheck(bb, ignore);
    bb->setIgnoreCollisionCheck(ba, ignore);
    // Pairs already formed go, so that no contact of theirs outlives the call.
    for (btRigidBody* body : {ba, bb})
        if (body->getBroadphaseHandle())
            bt_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
                body->getBroadphaseHandle(), &bt_->dispatcher);
}

std::vector<Rigidbody*> PhysicsSystem::BodiesParentsFirst() const {
    std::vector<std::pair<int, Rigidbody*>> byDepth;
    byDepth.reserve(bodies_.size());
    for (Rigidbody* rb : bodies_) {
        int depth = 0;
        for (const Transform* t = rb->transform().parent(); t; t = t->parent()) ++depth;
        byDepth.emplace_back(depth, rb);
    }
    // FixedStep writes poses in this order, because writing a parent's transform also moves its
    // children. Depths 2, 0, 1 come out as 0, 1, 2, and bodies of equal depth keep their
    // registration order.
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Rigidbody*> out;
    out.reserve(byDepth.size());
    for (const auto& [depth, rb] : byDepth) out.push_back(rb);
    return out;
}

}  // namespace sortie
