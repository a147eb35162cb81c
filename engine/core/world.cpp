/*
 * Drives a world of game objects: it creates and clones them, runs their components' entry points
 * through a fixed sequence of phases each frame, and destroys them. A component gets Awake, then
 * OnEnable, which also puts it in the phase lists and the start queue; it takes part in a phase
 * only after its Start. Destroy marks and queues an object, and the end of the frame does the
 * actual teardown. Entry points may create, disable or destroy other objects, so the loops here
 * work on swapped queues, copied child lists, indices and Ref handles that are checked before use.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"

namespace sortie {

namespace {
// Not owned. A world that isn't dormant takes this slot when constructed and for the length of its
// Frame, and its destructor clears the slot if it still points there.
World* gCurrent = nullptr;
// Fallbacks that give the static accessors something valid to return a reference to while no world
// is current.
GameTime gNoWorldTime;
Random gNoWorldRandom;

// Lower executionOrder runs first, and a component without a type counts as 0. Equal orders fall
// back to the instance id: order -10 precedes order 0, and of two at 0 the smaller id goes first.
bool Before(const Component* a, const Component* b) {
    const int oa = a->type() ? a->type()->executionOrder : 0;
    const int ob = b->type() ? b->type()->executionOrder : 0;
    if (oa != ob) return oa < ob;
    return a->instanceId() < b->instanceId();
}
}  // namespace

GameTime& GameTime::Current() {
    return gCurrent ? gCurrent->time() : gNoWorldTime;
}
Random& Random::Current() {
    return gCurrent ? gCurrent->random() : gNoWorldRandom;
}

World::World(WorldConfig config) : config_(config), random_(config.seed), routines_(time_) {
    // Written as a negation so that NaN is rejected along with zero and negative values; the step
    // loop in Frame divides time into pieces of this size and needs it positive.
    if (!(config_.fixedDeltaTime > 0)) {
        Log::Warning("fixedDeltaTime must be > 0; using 0.02");
        config_.fixedDeltaTime = 0.02f;
    }
    // With zero steps allowed, the time budget in Frame would be zero and game time would never
    // advance.
    if (config_.maxFixedStepsPerFrame < 1) config_.maxFixedStepsPerFrame = 1;
    time_.fixedDeltaTime = config_.fixedDeltaTime;
    // A dormant world leaves the current world alone, so loading templates doesn't redirect the
    // static time and random accessors.
    if (!config_.dormant) gCurrent = this;
}

World::~World() {
    tearingDown_ = true;
    // Objects go first: their OnDisable/OnDestroy may still talk to the systems.
    while (!objects_.empty()) {
        GameObject* root = nullptr;
        // The search restarts for each root, because destroying one tree can run code that adds or
        // removes other objects.
        for (auto& o : objects_)
            if (!o->transform().parent()) {
                root = o.get();
                break;
            }
        // When each remaining object has a parent, the first one is taken anyway so that the loop
        // still makes progress.
        if (!root) root = objects_.front().get();
        DestroyNow(*root);
    }
    while (!systems_.empty()) systems_.pop_back();
    if (gCurrent == this) gCurrent = nullptr;
}

World* World::Current() {
    return gCurrent;
}
void World::MakeCurrent() {
    gCurrent = this;
}

// --- objects ---

GameObject* World::CreateObject(std::string name, Transform* parent) {
    // Builds the object with its Transform already in place, since the rest of the class reads
    // transform_ without a null check. The parent link is written directly on both sides, and
    // RefreshActive then brings the active state in line with the parent's.
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* go = owned.get();
    objects_.push_back(std::move(owned));
    auto t = std::make_unique<Transform>();
    go->transform_ = static_cast<Transform*>(
        go->Attach(std::move(t), TypeRegistry::Global().Ensure<Transform>(), 0));
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        go->destroyPending_ = parent->gameObject().destroyPending_;  // it goes with its parent
    }
    RefreshActive(*go);
    return go;
}

void World::OnComponentAttached(Component& c) {
    c.sequence_ = nextSequence_++;
    c.destroyPending_ = c.gameObject().destroyPending_;
    // A Transform gets none of the lifecycle calls, so it is neither awoken nor enabled and never
    // enters a phase list.
    if (dynamic_cast<Transform*>(&c)) return;
    if (c.gameObject().activeInHierarchy()) Activate(c);
}

// Outside a batch, Awake and OnEnable run before this returns. Inside one, only a handle is
// queued, which reads as null if the component is destroyed before the batch ends.
void World::Activate(Component& c) {
    if (config_.dormant) return;
    if (batchDepth_ > 0) {
        batchQueue_.emplace_back(&c);
        return;
    }
    Awaken(c);
    if (c.enabled_) Enable(c);
}

void World::Awaken(Component& c) {
    if (c.awoken_ || config_.dormant) return;
    // Set before the call, so that an Awake which reaches this component again can't run it twice.
    c.awoken_ = true;
    c.Awake();
}

// Does nothing unless the component is enabled, its object is active in the hierarchy, and
// OnEnable hasn't already run without a matching OnDisable.
void World::Enable(Component& c) {
    if (c.enabledCalled_ || config_.dormant) return;
    if (!c.enabled_ || !c.gameObject().activeInHierarchy()) return;
    c.enabledCalled_ = true;
    // The lists are updated before OnEnable runs, so an OnEnable that disables its own component
    // finds the entries and removes them.
    AddToPhases(c);
    // The queued flag survives a disable, so switching a component off and on before its Start
    // leaves it in the queue once.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(&c);
    }
    c.OnEnable();
}

// enabledCalled_ pairs the calls: OnDisable runs only after an OnEnable, and once for each.
// Routines owned by the component stop before OnDisable is called.
void World::Disable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    RemoveFromPhases(c);
    routines_.StopAll(&c);
    c.OnDisable();
}

void World::SetComponentEnabled(Component& c, bool enabled) {
    // On an inactive object only the flag changes; RefreshActive reads it through Activate when
    // the object becomes active.
    c.enabled_ = enabled;
    if (!c.gameObject().activeInHierarchy() || config_.dormant) return;
    if (enabled) {
        if (batchDepth_ > 0 && !c.awoken_) return;  // the batch will enable it
        Awaken(c);
        Enable(c);
    } else {
        Disable(c);
    }
}

// Recomputes the state from the object's own flag and its parent's state, then passes a change
// down the tree, components before children. An unchanged state ends the walk, so a child switched
// off by its own flag keeps its subtree untouched when the parent is activated.
void World::RefreshActive(GameObject& go) {
    Transform* parent = go.transform_->parent();
    const bool active = go.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (active == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = active;
    // Index loops: entry points may add components or children.
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (&c == go.transform_) continue;
        if (active)
            Activate(c);
        else
            Disable(c);
        // The nested call has already handled the components and children for the newer state;
        // carrying on here would apply the stale one.
        if (go.activeInHierarchy_ != active) return;  // an entry point changed it again
    }
    // A copy, because entry points in the children may re-parent objects and change the original
    // list.
    const std::vector<Transform*> children = go.transform_->children();
    for (Transform* child : children) RefreshActive(child->gameObject());
}

void World::BeginActivationBatch() {
    ++batchDepth_;
}

void World::EndActivationBatch() {
    // Only the outermost end runs the queue, and an end without a begin is ignored. The depth is
    // already 0 when the queue runs, so components created by an Awake below are activated at once
    // instead of being queued.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::vector<Ref<Component>> queue;
    queue.swap(batchQueue_);
    for (auto& ref : queue) {
        Component* c = ref.get();
        // An earlier entry's Awake or OnEnable may have destroyed this component or deactivated
        // its object. A deactivated one is picked up by RefreshActive when its object becomes
        // active again.
        if (!c || !c->gameObject().activeInHierarchy()) continue;
        Awaken(*c);
        if (c->enabled_) Enable(*c);
    }
}

// --- phases ---

void World::AddToPhases(Component& c) {
    auto add = [&](PhaseList& list) {
        // Inserting into a list that is being walked would shift its indices, making the walk
        // repeat or skip components. The addition waits in pending, so the component first runs in
        // this phase the next time the list is run.
        if (list.running) {
            list.pending.push_back(&c);
            return;
        }
        auto it = std::lower_bound(list.items.begin(), list.items.end(), &c,
                                   [](Component* a, Component* b) { return a && Before(a, b); });
        list.items.insert(it, &c);
    };
    if (c.phases_ & kPhaseUpdate) add(update_);
    if (c.phases_ & kPhaseFixedUpdate) add(fixedUpdate_);
    if (c.phases_ & kPhaseLateUpdate) add(lateUpdate_);
}

void World::RemoveFromPhases(Component& c) {
    auto remove = [&](PhaseList& list) {
        // The component may have been added and removed within the same run, in which case it is
        // only in pending.
        std::erase(list.pending, &c);
        auto it = std::find(list.items.begin(), list.items.end(), &c);
        if (it == list.items.end()) return;
        // A null keeps the other positions steady for the loop in RunPhase, which skips it and
        // compacts the list afterwards.
        if (list.running) {
            *it = nullptr;
            list.dirty = true;
        } else {
            list.items.erase(it);
        }
    };
    if (c.phases_ & kPhaseUpdate) remove(update_);
    if (c.phases_ & kPhaseFixedUpdate) remove(fixedUpdate_);
    if (c.phases_ & kPhaseLateUpdate) remove(lateUpdate_);
}

void World::RunPhase(PhaseList& list, uint32_t, const std::function<void(Component&)>& fn) {
    // The lists stay sorted by insertion, so a full sort is needed only when the registry's
    // execution orders have changed since the last run.
    const uint64_t revision = TypeRegistry::Global().orderRevision();
    if (list.orderRevision != revision) {
        std::stable_sort(list.items.begin(), list.items.end(), Before);
        list.orderRevision = revision;
    }
    list.running = true;
    for (size_t i = 0; i < list.items.size(); ++i) {
        Component* c = list.items[i];
        // Not before its Start (it was enabled after this frame's Starts), nor once doomed.
        if (c && c->started_ && !c->destroyPending_) fn(*c);
    }
    list.running = false;
    // Nulls have to go before the pending components are merged, since Before dereferences both of
    // its arguments.
    if (list.dirty) {
        std::erase(list.items, nullptr);
        list.dirty = false;
    }
    if (!list.pending.empty()) {
        std::vector<Component*> pending;
        pending.swap(list.pending);
        for (Component* c : pending) {
            auto it = std::lower_bound(list.items.begin(), list.items.end(), c, Before);
            list.items.insert(it, c);
        }
    }
}

void World::RunStarts() {
    // A Start may enable further components, which land in the emptied startQueue_. The loop
    // repeats until none are left, so those get their Start in this same call.
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> queue;
        queue.swap(startQueue_);
        std::stable_sort(queue.begin(), queue.end(), [](const auto& a, const auto& b) {
            // Handles to destroyed components sort to the end, which keeps null out of Before.
            if (!a || !b) return bool(a) && !b;
            return Before(a.get(), b.get());
        });
        for (auto& ref : queue) {
            // Looked up again after sorting, because a Start earlier in this queue may have
            // destroyed the component.
            Component* c = ref.get();
            if (!c) continue;
            // Cleared before the checks, so a component that was disabled while waiting is skipped
            // now and queued again by its next Enable.
            c->startQueued_ = false;
            if (c->started_ || !c->enabledCalled_ || c->destroyPending_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// --- the frame ---

void World::ForEachSystem(const std::function<void(WorldSystem&)>& fn) {
    // Index loop: a phase may create another system.
    for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i].second);
}

// Lends the fixed clock to the ordinary time fields, so code that reads time and deltaTime gets
// fixed values during the step. The frame's values are put back at the end.
void World::FixedStep() {
    const double frameTime = time_.time;
    const float frameDelta = time_.deltaTime;
    time_.inFixedStep = true;
    time_.time = time_.fixedTime;
    time_.deltaTime = time_.fixedDeltaTime;
    ++time_.fixedStepCount;
    // Components enabled since the last pass get their Start here, ahead of their first
    // FixedUpdate.
    RunStarts();
    RunPhase(fixedUpdate_, kPhaseFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    ForEachSystem([&](WorldSystem& s) { s.FixedStep(*this, time_.fixedDeltaTime); });
    // The clock moves after the physics, so FixedUpdate and the systems see the time at the start
    // of the step and the resumed routines see the time at its end.
    time_.fixedTime += time_.fixedDeltaTime;
    time_.time = time_.fixedTime;
    routines_.ResumeFixedWaits();
    time_.inFixedStep = false;
    time_.time = frameTime;
    time_.deltaTime = frameDelta;
}

void World::Frame(float realDelta) {
    if (!(realDelta >= 0)) realDelta = 0;  // NaN or negative frame times count as none
    // Remembered so that stepping this world while another is current hands the slot back at the
    // end.
    World* previous = gCurrent;
    if (!config_.dormant) gCurrent = this;
    inFrame_ = true;
    // Game code can write to these fields through time(), so both are checked on every frame.
    // std::max with 0 first also turns a NaN time scale into 0.
    time_.fixedDeltaTime = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime : 0.02f;
    time_.timeScale = std::max(0.0f, time_.timeScale);
    time_.unscaledDeltaTime = realDelta;
    time_.unscaledTime += realDelta;
    // One clock: the frame advances game time by no more than the physics can follow.
    const double physicsBudget =
        config_.maxFixedStepsPerFrame * double(time_.fixedDeltaTime) - accumulator_;
    // With a 0.02 step, 8 steps and an empty accumulator the budget is 0.16. A 0.25 second frame
    // at scale 1, if maximumDeltaTime lets it through, advances game time by 0.16 and runs 8
    // steps. With 0.015 left over from before, the budget would be 0.145. The unscaled clock still
    // takes the full 0.25.
    time_.deltaTime = float(std::min(
        double(std::min(realDelta, time_.maximumDeltaTime) * time_.timeScale), physicsBudget));
    // The budget can be negative, for example when fixedDeltaTime was just lowered and the
    // accumulator holds more than the new limit. Game time then stands still for this frame
    // instead of running backwards.
    if (!(time_.deltaTime > 0)) time_.deltaTime = 0;
    ++time_.frameCount;

    // The frame's phases, in order: input, fixed steps, update and routines, animation, late
    // update, render, end of frame.
    ForEachSystem([&](WorldSystem& s) { s.PollInput(*this); });

    // Time short of a whole step carries over. With 0.01 stored, a 0.016 frame gives 0.026: one
    // step of 0.02 runs and 0.006 remains.
    accumulator_ += time_.deltaTime;
    int steps = 0;
    // The slack lets a frame that sums to a whole step in float run it; the accumulator may
    // then go a hair below zero, which keeps game time minus physics time exact.
    while (accumulator_ >= time_.fixedDeltaTime * 0.9999 && steps < config_.maxFixedStepsPerFrame) {
        FixedStep();
        accumulator_ -= time_.fixedDeltaTime;
        ++steps;
    }

    // Advanced only after the fixed steps, so Update is the first component phase to see this
    // frame's time.
    time_.time += time_.deltaTime;
    // Also needed when no fixed step ran in this frame; otherwise new components would miss their
    // Start before Update.
    RunStarts();
    RunPhase(update_, kPhaseUpdate, [](Component& c) { c.Update(); });
    routines_.ResumeFrameWaits();

    ForEachSystem([&](WorldSystem& s) { s.AnimationPass(*this, time_.deltaTime); });

    RunPhase(lateUpdate_, kPhaseLateUpdate, [](Component& c) { c.LateUpdate(); });
    ForEachSystem([&](WorldSystem& s) { s.AfterLateUpdate(*this); });

    ForEachSystem([&](WorldSystem& s) { s.Render(*this); });

    // End of frame: objects destroyed this frame go, then the end-of-frame callbacks run.
    ProcessDestroyQueue();
    ForEachSystem([&](WorldSystem& s) { s.EndFrame(*this); });
    // A callback may request another, which then runs in this same frame. Objects destroyed by one
    // round are gone before the next begins.
    while (!endOfFrame_.empty()) {
        std::vector<std::function<void()>> fns;
        fns.swap(endOfFrame_);
        for (auto& fn : fns) fn();
        ProcessDestroyQueue();
    }
    inFrame_ = false;
    if (previous && previous != this) gCurrent = previous;
}

// --- destruction ---

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("A Transform cannot be destroyed; destroy its GameObject instead", object);
        return;
    }
    if (object->destroyPending_) return;  // already on its way out this frame
    // A delay counts in scaled game time: requested at time 10 with delay 2, the object goes at
    // the end of the first frame whose time has reached 12. Negative and NaN delays count as 0.
    const double at = time_.time + std::max(0.0f, std::isfinite(delay) ? delay : 0.0f);
    destroyQueue_.push_back({Ref<Object>(object), at});
    // A delayed object isn't marked pending, so it keeps running normally and can still be
    // destroyed sooner by another call.
    if (delay > 0) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        MarkDestroyPending(*go);
    else if (auto* c = dynamic_cast<Component*>(object))
        MarkDestroyPending(*c);
    else
        object->destroyPending_ = true;
    // Sent after the whole tree has been marked, so systems that check the flag see it on each
    // child too.
    ForEachSystem([&](WorldSystem& s) { s.DestroyRequested(*this, *object); });
}

void World::MarkDestroyPending(GameObject& go) {
    go.destroyPending_ = true;
    for (size_t i = 0; i < go.components_.size(); ++i) MarkDestroyPending(*go.components_[i]);
    const std::vector<Transform*> children = go.transform_->children();
    for (Transform* child : children) MarkDestroyPending(child->gameObject());
}

void World::MarkDestroyPending(Component& c) {
    c.destroyPending_ = true;
    routines_.StopReferencing(&c);
}

void World::ProcessDestroyQueue() {
    // OnDestroy may destroy more objects. Those due now are handled in the next round, and the cap
    // of 16 leaves an endless chain for a later call instead of hanging the frame.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : destroyQueue_) (p.at <= time_.time ? due : later).push_back(p);
        if (due.empty()) break;
        // The queue is replaced before anything is destroyed, so requests made by entry points
        // append to it without disturbing the loop over due.
        destroyQueue_ = std::move(later);
        for (auto& p : due)
            if (Object* o = p.object.get()) DestroyImmediate(o);
    }
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // The owning world has to do this, because the object sits in that world's lists.
        if (&go->world() != this) return go->world().DestroyImmediate(go);
        DestroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("A Transform cannot be destroyed; destroy its GameObject instead", c);
            return;
        }
        DestroyComponentNow(*c);
    }
}

void World::DisableTree(GameObject& go) {
    for (size_t i = 0; i < go.components_.size(); ++i) Disable(*go.components_[i]);
    const std::vector<Transform*> children = go.transform_->children();
    for (Transform* child : children) DisableTree(child->gameObject());
}

// Depth first: children get OnDestroy and are released before their parent. A child that an entry
// point has moved elsewhere meanwhile fails the parent check and is left alive.
void World::DestroyTree(GameObject& go) {
    const std::vector<Transform*> children = go.transform_->children();
    for (Transform* child : children)
        if (child->parent() == go.transform_) DestroyTree(child->gameObject());
    Ref<GameObject> alive(&go);
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        routines_.StopReferencing(&c);
        // Components that never had Awake get no OnDestroy. Clearing the flag first keeps a nested
        // destroy from calling it a second time.
        if (c.awoken_) {
            c.awoken_ = false;
            c.OnDestroy();
        }
        // An OnDestroy may itself have destroyed this object, and then go and its component list
        // no longer exist.
        if (!alive) return;
    }
    Release(go);
}

void World::DestroyNow(GameObject& go) {
    if (go.destroyPending_ && go.activeInHierarchy_ == false && !go.transform_) return;
    go.destroyPending_ = true;
    Ref<GameObject> alive(&go);
    // The whole tree is disabled before any of it is destroyed, so an OnDisable can still reach
    // its siblings, parent and children.
    DisableTree(go);
    if (alive) DestroyTree(go);
}

void World::DestroyComponentNow(Component& c) {
    GameObject& go = c.gameObject();
    c.destroyPending_ = true;
    Disable(c);
    routines_.StopReferencing(&c);
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    // Searched for only now, because OnDisable or OnDestroy may have changed the component list.
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != go.components_.end()) go.components_.erase(it);
}

// Cuts the object out of the hierarchy and the world's lists, and frees it last. The entry points
// have already run by this point.
void World::Release(GameObject& go) {
    go.transform_->DetachFromParent();
    // Children left over (an entry point re-parented something under it) go to the root.
    const std::vector<Transform*> children = go.transform_->children();
    for (Transform* child : children) {
        child->parent_ = nullptr;
        // Without a parent its local pose becomes its world pose, so cached values have to be
        // recomputed.
        child->MarkDirty();
    }
    go.transform_->children_.clear();
    std::erase(persistent_, &go);
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const auto& p) { return p.get() == &go; });
    if (it == objects_.end()) return;
    // Ownership moves out before the erase, so the object's destructors run when objects_ no
    // longer lists it.
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects_.erase(it);
    // The phase lists hold raw pointers, so entries that are still present must be removed before
    // the components are freed.
    for (auto& c : owned->components_) RemoveFromPhases(*c);
    owned.reset();
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The root is what gets kept, because ClearScene decides per root; marking a child therefore
    // keeps its entire tree.
    GameObject& root = go->transform().root().gameObject();
    if (std::find(persistent_.begin(), persistent_.end(), &root) == persistent_.end())
        persistent_.push_back(&root);
}

void World::ClearScene() {
    for (GameObject* root : RootObjects()) {
        if (std::find(persistent_.begin(), persistent_.end(), root) != persistent_.end()) continue;
        if (Ref<GameObject>(root)) DestroyNow(*root);
    }
    // Kept objects with a destroy due keep it.
    std::erase_if(destroyQueue_, [](const PendingDestroy& p) { return !p.object; });
}

// --- cloning ---

GameObject* World::CloneTree(const GameObject& src, Transform* parent, CloneMap& map,
                             std::vector<std::pair<const Component*, Component*>>& pairs) {
    // Copies the structure only, recording each original and its copy in map. Field values wait
    // for Instantiate, when the map is complete.
    GameObject* go = CreateObject(src.name(), parent);
    go->tag_ = src.tag_;
    go->layer_ = src.layer_;
    go->hideInHierarchy = src.hideInHierarchy;
    // Set before components are added, so a clone of an inactive object has none of them
    // activated.
    go->SetActive(src.activeSelf_);
    Transform& t = *go->transform_;
    t.localPosition_ = src.transform_->localPosition_;
    t.localRotation_ = src.transform_->localRotation_;
    t.localScale_ = src.transform_->localScale_;
    t.MarkDirty();
    map.map[&src] = go;
    map.map[src.transform_] = go->transform_;
    for (const auto& c : src.components_) {
        if (c.get() == src.transform_) continue;
        const TypeInfo* type = c->type();
        if (!type || !type->create) {
            Log::Warning("Clone skipped a component that cannot be created by name: " +
                             (type ? type->name : std::string("?")),
                         &src);
            continue;
        }
        Component* copy = type->create(*go);
        if (!copy) continue;
        // Written directly, without OnEnable: the batch opened by Instantiate is still open and
        // reads this flag when it ends.
        copy->enabled_ = c->enabled_;
        map.map[c.get()] = copy;
        pairs.emplace_back(c.get(), copy);
    }
    for (Transform* child : src.transform_->children())
        CloneTree(child->gameObject(), go->transform_, map, pairs);
    return go;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent,
                               bool worldPositionStays) {
    BeginActivationBatch();
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* root = CloneTree(original, nullptr, map, pairs);
    // A second pass over the finished tree, so that a component on the root that refers to one on
    // a child finds the child's copy in the map.
    for (auto& [src, dst] : pairs) {
        const TypeInfo* type = src->type();
        if (type->copy) type->copy(*src, *dst, map);
        if (type->remap) type->remap(*dst, map);
    }
    root->SetName(original.name() + "(Clone)");
    // Parented only after the fields are copied, and still inside the batch, so Awake sees the
    // final hierarchy.
    if (parent) root->transform().SetParent(parent, worldPositionStays);
    EndActivationBatch();
    return root;
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position,
                               const Quat& rotation, Transform* parent) {
    // The outer batch keeps the inner Instantiate from activating anything: its own end only
    // lowers the depth from 2 to 1. Awake and OnEnable therefore run after the position and
    // rotation are set.
    BeginActivationBatch();
    GameObject* root = Instantiate(original, parent, false);
    root->transform().SetPositionAndRotation(position, rotation);
    EndActivationBatch();
    return root;
}

// --- finding ---

GameObject* World::Find(std::string_view nameOrPath) const {
    // For "Level/Door/Handle", each active root named "Level" is asked for "Door/Handle", and the
    // first active match is returned. A name without a slash matches an active object at any
    // depth, the earliest created first.
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view first = nameOrPath.substr(0, slash);
        for (const auto& go : objects_) {
            if (go->transform().parent() || go->name() != first || !go->activeInHierarchy())
                continue;
            if (Transform* t = go->transform().Find(nameOrPath.substr(slash + 1)))
                if (t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    for (const auto& go : objects_)
        if (go->activeInHierarchy() && go->name() == nameOrPath) return go.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& go : objects_)
        if (go->activeInHierarchy() && go->tag() == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go->activeInHierarchy() && go->tag() == tag) out.push_back(go.get());
    return out;
}

// Returns a separate list, so callers such as ClearScene can destroy objects while walking it.
std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (!go->transform().parent()) out.push_back(go.get());
    return out;
}

}  // namespace sortie
