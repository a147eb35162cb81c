#pragma once
// World: the objects of the running game and the frame that drives them.
//
// One frame, on one thread:
//   1. input        systems poll input
//   2. fixed steps  zero or more: FixedUpdate, systems' physics step, fixed-step routines
//   3. update       Start of new components, Update, then due routines
//   4. animation    systems' animation pass (state machines, root motion, events, IK)
//   5. late update  LateUpdate
//   6. render       systems draw (nothing headless)
//   7. end of frame deferred destruction, then a pending scene switch
//
// No phase of a component runs before its Start: one created during Update gets Start (and
// then FixedUpdate, Update, LateUpdate) from the next frame on, never LateUpdate first.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace sortie {

class World;

// A module's per-world service (physics, animation, rendering, audio, input), called in the
// frame phases. Owned by the world; created on first use with World::System<T>().
// Where a system runs within each phase of the frame, lower first; systems of one order run in
// the order they were made.
enum class SystemOrder : int {
    Input = -1000,     // the input poll, before any other system reads the frame's input
    Physics = -100,    // the physics step, before other fixed-phase systems
    Navigation = -100, // the crowd, before the animation pass, so root motion sees its velocity
    Default = 0,       // animation, audio and the rest
    Ui = 100,          // the UI, after the input poll and before rendering
    Render = 1000,     // rendering, after the other systems have submitted their lists
};

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void PollInput(World& world) {}
    virtual void FixedStep(World& world, float dt) {}  // after FixedUpdate
    virtual void AnimationPass(World& world, float dt) {}
    virtual void AfterLateUpdate(World& world) {}
    virtual void Render(World& world) {}
    virtual void EndFrame(World& world) {}
    // `object` (a GameObject with its whole tree, or one component) has just been marked
    // destroy-pending: from now on it takes part in nothing (contacts, queries, passes).
    virtual void DestroyRequested(World& world, Object& object) {}
    virtual SystemOrder order() const { return SystemOrder::Default; }
};

struct WorldConfig {
    float fixedDeltaTime = 0.02f;  // seconds of scaled time per physics step, > 0
    uint64_t seed = 0x5eed;        // random seed
    // The physics runs at most this many steps a frame, and a frame advances game time by at
    // most that much (maxFixedStepsPerFrame * fixedDeltaTime): after a hitch the game slows
    // down rather than let physics time fall behind game time. >= 1.
    int maxFixedStepsPerFrame = 8;
    // A dormant world never runs lifecycle entry points: it holds templates (prefabs).
    bool dormant = false;

    // The fields a project file's "time" section sets.
    template <class V>
    void Visit(V& v) {
        v("fixedDeltaTime", fixedDeltaTime);
        v("maxFixedStepsPerFrame", maxFixedStepsPerFrame);
    }
};

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that static helpers (GameTime::Current, Random::Current) use: the most
    // recently created live world unless another was made current.
    static World* Current();
    void MakeCurrent();

    const WorldConfig& config() const { return config_; }
    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }

    // --- objects ---
    GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Deep copy of `original`'s tree (components, configured fields, children); references
    // inside the tree are re-pointed to the copies. `original` may live in another world
    // (a prefab's). The copy's Awake and OnEnable run inside the call when it is active.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // Deferred to the end of the frame (or after `delay` seconds of game time). Without a delay
    // the object (with its children, for a GameObject) is destroy-pending at once: it gets no
    // more Start, FixedUpdate, Update, LateUpdate, animation or routine resumes (its routines,
    // and those it authored, stop), and leaves the physics (no contacts, no query hits; the
    // colliders it touched get their Exit). Handles still read it until the end of the frame,
    // when OnDisable and OnDestroy run.
    void Destroy(Object* object, float delay = 0);
    // At once; for the rare caller that needs the object gone inside the call.
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* go);
    // Destroys every root object not kept with DontDestroyOnLoad (scene switch).
    void ClearScene();

    // While a batch is open, new components wait: at its end all get Awake and OnEnable, in
    // creation order, before any gets Start (scene loading, instantiation).
    void BeginActivationBatch();
    void EndActivationBatch();

    // --- finding ---
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* Find(std::string_view nameOrPath) const;  // active objects only
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    std::vector<GameObject*> RootObjects() const;
    size_t objectCount() const { return objects_.size(); }

    // --- systems ---
    template <class T>
    T& System();
    template <class T>
    T* FindSystem() const;

    // --- the frame ---
    // Runs one frame of `realDelta` seconds (scaled by the time scale).
    void Frame(float realDelta);
    // Runs at the end of this frame, after destruction (the scene manager switches here).
    void RequestEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }
    bool inFrame() const { return inFrame_; }

    // Called by components and game objects; not for game code.
    void OnComponentAttached(Component& c);
    void SetComponentEnabled(Component& c, bool enabled);
    void RefreshActive(GameObject& go);

private:
    struct PhaseList {
        std::vector<Component*> items;
        std::vector<Component*> pending;  // added while the list was being run
        bool running = false;
        bool dirty = false;          // holds nulls to compact
        uint64_t orderRevision = 0;  // of the type registry, when last sorted
    };
    void Activate(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void Awaken(Component& c);
    void RunStarts();
    void RunPhase(PhaseList& list, uint32_t phase, const std::function<void(Component&)>& fn);
    void AddToPhases(Component& c);
    void RemoveFromPhases(Component& c);
    void DestroyNow(GameObject& go);
    void MarkDestroyPending(GameObject& go);
    void MarkDestroyPending(Component& c);
    void DisableTree(GameObject& go);
    void DestroyTree(GameObject& go);
    GameObject* CloneTree(const GameObject& src, Transform* parent, CloneMap& map,
                          std::vector<std::pair<const Component*, Component*>>& pairs);
    void DestroyComponentNow(Component& c);
    void ProcessDestroyQueue();
    void Release(GameObject& go);
    void FixedStep();
    void ForEachSystem(const std::function<void(WorldSystem&)>& fn);

    WorldConfig config_;
    GameTime time_;
    Random random_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> persistent_;
    PhaseList update_, fixedUpdate_, lateUpdate_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> batchQueue_;
    int batchDepth_ = 0;
    struct PendingDestroy {
        Ref<Object> object;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
    uint64_t nextSequence_ = 1;
    double accumulator_ = 0;
    bool inFrame_ = false;
    bool tearingDown_ = false;
};

// --- templates ---

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& go : objects_) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& go : objects_) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

template <class T>
T& World::System() {
    if (T* s = FindSystem<T>()) return *s;
    auto sys = std::make_unique<T>(*this);
    T* raw = sys.get();
    systems_.emplace_back(typeid(T), std::move(sys));
    std::stable_sort(systems_.begin(), systems_.end(), [](const auto& a, const auto& b) {
        return a.second->order() < b.second->order();
    });
    return *raw;
}

template <class T>
T* World::FindSystem() const {
    for (const auto& [type, sys] : systems_)
        if (type == typeid(T)) return static_cast<T*>(sys.get());
    return nullptr;
}

}  // namespace sortie
