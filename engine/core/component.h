#pragma once
// Component: behaviour attached to a GameObject, driven by its world through lifecycle and
// per-frame entry points. Override only what you need; the world calls Update, FixedUpdate,
// LateUpdate, OnAnimatorMove and OnAnimatorIK only on types that override them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace sortie {

class GameObject;
class Transform;
class World;
struct TypeInfo;
class Collider;
struct Collision;

// Entry points that put a component on one of the world's per-frame lists.
enum Phase : uint32_t {
    kPhaseUpdate = 1u << 0,
    kPhaseFixedUpdate = 1u << 1,
    kPhaseLateUpdate = 1u << 2,
    kPhaseAnimatorMove = 1u << 3,
    kPhaseAnimatorIK = 1u << 4,
};

// The argument of a message sent by name.
struct MessageArg {
    float floatValue = 0;
    int intValue = 0;
    std::string stringValue;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    const TypeInfo* type() const { return type_; }
    // Phase bits of the entry points this component's type overrides (the animation pass calls
    // OnAnimatorMove and OnAnimatorIK only where they are implemented).
    uint32_t phases() const { return phases_; }

    // Behaviour overrides these; a plain Component is always enabled.
    virtual bool isBehaviour() const { return false; }
    bool enabled() const { return enabled_; }
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Start has run. No per-frame entry point (FixedUpdate, Update, LateUpdate, OnAnimatorMove,
    // OnAnimatorIK) runs before it.
    bool started() const { return started_; }

    // Lifecycle and per-frame entry points.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int layer) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics callbacks (the physics module calls them). They come to every component of the
    // collider's object and of the object owning its rigid body, disabled ones included (a
    // disabled script can enable itself on contact), but not to destroy-pending ones.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}

    // Timed routines owned by this component.
    RoutineId StartRoutine(Routine routine);
    // Registers a routine factory under a name so it can be started and stopped by name.
    void RegisterRoutine(std::string name, std::function<Routine()> factory);
    RoutineId StartRoutine(std::string_view name);
    void StopRoutine(RoutineId id);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    template <class T>
    T* GetComponent() const;
    // Message handlers called by name (animation events, UI bindings): a handler takes the
    // event's float, int and string argument. Returns false when no handler has that name.
    void RegisterMessage(std::string name, std::function<void(const MessageArg&)> handler);
    bool HandleMessage(std::string_view name, const MessageArg& arg);

protected:
    bool enabled_ = true;

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint32_t phases_ = 0;    // Phase bits of the entry points this type overrides
    uint64_t sequence_ = 0;  // creation order, breaks execution-order ties
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    std::unordered_map<std::string, std::function<Routine()>> namedRoutines_;
    std::unordered_map<std::string, std::function<void(const MessageArg&)>> messages_;
};

// A component that can be switched on and off (`enabled`).
class Behaviour : public Component {
public:
    bool isBehaviour() const override { return true; }
    void SetEnabled(bool enabled);
};

namespace detail {
template <class T>
constexpr uint32_t PhasesOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>)
        m |= kPhaseUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        m |= kPhaseFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        m |= kPhaseLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorMove),
                                  decltype(&Component::OnAnimatorMove)>)
        m |= kPhaseAnimatorMove;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorIK), decltype(&Component::OnAnimatorIK)>)
        m |= kPhaseAnimatorIK;
    return m;
}
}  // namespace detail

}  // namespace sortie
