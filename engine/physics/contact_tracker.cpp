/*
 * Turns Bullet's contact manifolds into Enter, Stay and Exit callbacks, and keeps a list of
 * touching colliders for each game object. Update gathers the touching pairs, compares them with
 * those stored by the previous call, stores the new set and only then delivers the events.
 * Callbacks may remove colliders, so the stored pairs can change during delivery and are checked
 * again along the way. Forget ends the pairs of a collider that leaves, while EndFrame drops the
 * pairs that ended during the frame from the lists.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/character_controller.h"

namespace sortie {

namespace {

// Linear velocity of what a Bullet object stands for, before the step resolved contacts.
Vec3 VelocityOf(const btCollisionObject* o, const Collider* c) {
    const int f = FlagsOf(o);
    if (f & kObjBody) {
        const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
        // The solver has already changed Bullet's own velocity by now: a ball that hit a wall at 5
        // m/s may read close to 0.
        if (f & kObjDynamic) return ToGlm(rb->binding().preStepVelocity);
        return ToGlm(static_cast<const btRigidBody*>(o)->getLinearVelocity());
    }
    if (f & kObjController) return static_cast<const CharacterController*>(c)->velocity();
    // A trigger on a body has its own Bullet object without the body flag, so its speed comes from
    // the attached body.
    if (c && c->attachedRigidbody()) return c->attachedRigidbody()->velocity();
    return Vec3(0);
}

// Lists who hears about a contact: the components on the collider's object, then those on its
// body's object if that is a different one, so none is told twice. References are kept, not plain
// pointers, because a callback may destroy a component further down the list.
void CollectTargets(Collider& c, std::vector<Ref<Component>>& out) {
    out.clear();
    GameObject& own = c.gameObject();
    for (const auto& comp : own.components()) out.emplace_back(comp.get());
    if (Rigidbody* rb = c.attachedRigidbody())
        if (&rb->gameObject() != &own)
            for (const auto& comp : rb->gameObject().components()) out.emplace_back(comp.get());
}

Collision MakeCollision(Collider& self, Collider& other, const std::vector<ContactPoint>& pts,
                        bool flip, const Vec3& impulseOnSelf, const Vec3& vSelf,
                        const Vec3& vOther) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
    col.transform = &col.gameObject->transform();
    col.relativeVelocity = vOther - vSelf;
    col.impulse = impulseOnSelf;
    col.contacts.reserve(pts.size());
    // Copies each point, since the stored ones are seen from the pair's first side and are needed
    // unchanged for the other.
    for (ContactPoint p : pts) {
        if (flip) p.normal = -p.normal;
        p.thisCollider = &self;
        p.otherCollider = &other;
        col.contacts.push_back(p);
    }
    return col;
}

}  // namespace

void ContactTracker::Update(float slop) {
    std::vector<Pair> current;
    std::unordered_map<Key, size_t, KeyHash> index;
    btCollisionDispatcher& d = bt_.dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger = ((FlagsOf(o0) | FlagsOf(o1)) & kObjTrigger) != 0;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Solid contacts count up to `slop` apart, so a resting body does not flicker between
            // Enter and Exit. Triggers need a real touch: with a slop of 0.01, a gap of 0.005
            // counts for a solid pair but not for a trigger.
            if (pt.getDistance() > (trigger ? 0.0f : slop)) continue;
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Ordering by instance id gives a pair the same key whichever way round Bullet lists
            // it. Otherwise a swapped manifold would look like an Exit and a new Enter.
            const bool swap = c1->instanceId() < c0->instanceId();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            const Key key{a, b};
            // Points of the same two colliders join one pair, even from different manifolds, so
            // each pair gives one event. The velocities are taken at the first point.
            auto [it, added] = index.try_emplace(key, current.size());
            if (added) {
                Pair p;
                p.a = Ref<Collider>(a);
                p.b = Ref<Collider>(b);
                p.trigger = trigger;
                const Vec3 v0 = VelocityOf(o0, c0), v1 = VelocityOf(o1, c1);
                p.velocityA = swap ? v1 : v0;
                p.velocityB = swap ? v0 : v1;
                current.push_back(std::move(p));
            }
            if (trigger) continue;
            Pair& p = current[it->second];
            // Bullet's normal points from body 1 toward body 0.
            const Vec3 towardA = ToGlm(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
            ContactPoint cp;
            cp.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = towardA;
            cp.separation = pt.getDistance();
            p.contacts.push_back(cp);
            // Adds up the normal impulse only; friction is not included. Two points pushing up
            // with 3 and 2 N·s give 5 upward on `a`.
            p.impulseOnA += towardA * pt.getAppliedImpulse();
        }
    }

    // Events first, then callbacks: handlers may add, remove or destroy colliders.
    struct Pending {
        Key key;
        Event event;
        Pair pair;
    };
    std::vector<Pending> events;
    for (Pair& p : current) {
        const Key key{p.a.get(), p.b.get()};
        auto old = index_.find(key);
        if (old != index_.end()) {
            // `pairs_` still holds the previous set here. Carrying the marks over lets a later
            // Exit reach the sides that were told of the contact.
            p.told[0] = pairs_[old->second].told[0];
            p.told[1] = pairs_[old->second].told[1];
        }
        // The event keeps its own copy of the pair, because callbacks can change `pairs_` before
        // its turn comes.
        events.push_back({key, old != index_.end() ? Event::Stay : Event::Enter, p});
    }
    for (const Pair& p : pairs_) {
        const Key key{p.a.get(), p.b.get()};
        // A pair with a destroyed collider gets no Exit, as there is nothing left to pass to the
        // callbacks.
        if (!index.count(key) && p.a && p.b) {
            events.push_back({key, Event::Exit, p});
            // Keeps a contact that ended in this step visible through ContactsOf until EndFrame.
            endedThisFrame_.push_back(key);
        }
    }
    // The new set must be in place before delivery: Deliver looks pairs up in `index_` and marks
    // them in `pairs_`.
    pairs_ = std::move(current);
    index_ = std::move(index);
    RebuildContactsByObject();
    for (const Pending& e : events) {
        // A pair that ended during an earlier callback (Forget) has had its Exit already.
        if (e.event != Event::Exit && !index_.count(e.key)) continue;
        Deliver(e.key, e.pair, e.event);
    }
}

// Ends every pair the collider is part of. With `notify` the sides that were told of the contact
// get an Exit; without it the pairs vanish silently.
void ContactTracker::Forget(Collider& c, bool notify) {
    // A collider that leaves is not read any more, whenever its contacts ended.
    const size_t endedBefore = endedThisFrame_.size();
    std::erase_if(endedThisFrame_, [&](const Key& k) { return k.a == &c || k.b == &c; });
    if (endedThisFrame_.size() != endedBefore) RebuildContactsByObject();
    std::vector<Pair> ended;
    for (size_t i = 0; i < pairs_.size();) {
        if (pairs_[i].a.get() == &c || pairs_[i].b.get() == &c) {
            // The pairs are moved out first and delivered last, so callbacks run when the
            // tracker's own state is consistent again.
            ended.push_back(std::move(pairs_[i]));
            pairs_.erase(pairs_.begin() + long(i));
        } else {
            ++i;
        }
    }
    if (ended.empty()) return;
    // Erasing shifts the later pairs, so the stored positions are rebuilt: with the second of
    // three gone, position 2 becomes 1.
    index_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i)
        index_[Key{pairs_[i].a.get(), pairs_[i].b.get()}] = i;
    RebuildContactsByObject();
    if (notify)
        for (const Pair& p : ended) Deliver(Key{p.a.get(), p.b.get()}, p, Event::Exit);
}

const std::vector<Collider*>& ContactTracker::ContactsOf(const GameObject& object) const {
    // A shared empty list lets the function return a reference for objects that touch nothing.
    // Other references point into the tracker's own lists, which the next rebuild changes.
    static const std::vector<Collider*> kNone;
    auto it = byObject_.find(&object);
    return it == byObject_.end() ? kNone : it->second;
}

void ContactTracker::EndFrame() {
    if (endedThisFrame_.empty()) return;
    endedThisFrame_.clear();
    RebuildContactsByObject();
}

void ContactTracker::RebuildContactsByObject() {
    // Empties the lists but keeps them, so their memory is reused; objects left without contacts
    // are removed at the end.
    for (auto& [object, others] : byObject_) others.clear();
    auto add = [this](const GameObject* object, Collider* other) {
        std::vector<Collider*>& others = byObject_[object];
        // An object whose two colliders touch the same other collider lists it once.
        if (std::find(others.begin(), others.end(), other) == others.end()) others.push_back(other);
    };
    auto addPair = [&](Collider* a, Collider* b) {
        for (int side = 0; side < 2; ++side) {
            Collider& self = side == 0 ? *a : *b;
            Collider* other = side == 0 ? b : a;
            add(&self.gameObject(), other);
            // A contact on a child collider also counts for the object that carries the body.
            if (const Rigidbody* rb = self.attachedRigidbody())
                if (&rb->gameObject() != &self.gameObject()) add(&rb->gameObject(), other);
        }
    };
    for (const Pair& p : pairs_)
        if (p.a && p.b) addPair(p.a.get(), p.b.get());
    // Ended pairs hold plain pointers: Forget drops those of a collider that leaves.
    for (const Key& k : endedThisFrame_) addPair(const_cast<Collider*>(k.a), const_cast<Collider*>(k.b));
    std::erase_if(byObject_, [](const auto& entry) { return entry.second.empty(); });
}

// Tells first side `a`, then side `b`, each from its own point of view. The pair is a copy, so
// whether it still exists is looked up by `key`.
void ContactTracker::Deliver(const Key& key, const Pair& p, Event e) {
    std::vector<Ref<Component>> targets;
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? p.a.get() : p.b.get();
        Collider* other = side == 0 ? p.b.get() : p.a.get();
        if (!self || !other) return;
        if (e == Event::Exit) {
            // A side that never heard of the contact gets no Exit. If an Enter handler on `a`
            // removes `b`, only `told[0]` is set, so Forget sends the Exit to `a` alone, and the
            // interrupted Enter stops before side `b`.
            if (!p.told[side]) continue;
        } else {
            // A callback may have ended the pair or doomed either collider meanwhile.
            auto it = index_.find(key);
            if (it == index_.end() || self->destroyPending() || other->destroyPending()) return;
            // Marked before the callbacks run, so that a pair ended inside one of them still sends
            // this side its Exit.
            pairs_[it->second].told[side] = true;
        }
        CollectTargets(*self, targets);
        if (p.trigger) {
            for (auto& t : targets) {
                // Checked again for each component, because the one before it may have destroyed
                // this one or either collider.
                if (!t || t->destroyPending() || !p.a || !p.b) continue;
                if (e == Event::Enter)
                    t->OnTriggerEnter(*other);
                else if (e == Event::Stay)
                    t->OnTriggerStay(*other);
                else
                    t->OnTriggerExit(*other);
            }
            continue;
        }
        const bool flip = side == 1;
        const Vec3 vSelf = flip ? p.velocityB : p.velocityA;
        const Vec3 vOther = flip ? p.velocityA : p.velocityB;
        // Side `b` sees the opposite impulse: (0, 5, 0) on `a` is (0, -5, 0) on `b`. An Exit has
        // no points but still carries the velocities and impulse from the last update in which the
        // pair touched.
        const Collision col = MakeCollision(
            *self, *other, e == Event::Exit ? std::vector<ContactPoint>{} : p.contacts, flip,
            flip ? -p.impulseOnA : p.impulseOnA, vSelf, vOther);
        for (auto& t : targets) {
            if (!t || t->destroyPending() || !p.a || !p.b) continue;
            if (e == Event::Enter)
                t->OnCollisionEnter(col);
            else if (e == Event::Stay)
                t->OnCollisionStay(col);
            else
                t->OnCollisionExit(col);
        }
    }
}

}  // namespace sortie
