/*
 * Gives a component its view of the object and world it belongs to, and keeps its named routines
 * and message handlers. Most calls forward through gameObject_, which GameObject::Attach sets
 * after construction, so a component's constructor must not use them. Routines run in the world's
 * scheduler with this component as owner; only the factories that make them are stored here.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sortie {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

// The null test lets this be asked before the component is attached, when the answer is false.
bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

// Returns 0 when refused, and the routine passed in is then dropped, not kept for later.
RoutineId Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Routine not started: its component is inactive or disabled", this);
        return 0;
    }
    return world().routines().Start(this, std::move(routine));
}

// Registering a name again replaces its factory; routines already started are untouched.
void Component::RegisterRoutine(std::string name, std::function<Routine()> factory) {
    namedRoutines_[std::move(name)] = std::move(factory);
}

RoutineId Component::StartRoutine(std::string_view name) {
    auto it = namedRoutines_.find(std::string(name));
    if (it == namedRoutines_.end()) {
        Log::Error("No routine named \"" + std::string(name) + "\"", this);
        return 0;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Routine \"" + std::string(name) +
                         "\" not started: its component is inactive or disabled",
                     this);
        return 0;
    }
    // The factory runs on each start, so a restarted routine begins from a fresh Routine.
    return world().routines().Start(this, it->second(), std::string(name));
}

void Component::StopRoutine(RoutineId id) {
    world().routines().Stop(id);
}
void Component::StopRoutine(std::string_view name) {
    world().routines().StopNamed(this, name);
}
void Component::StopAllRoutines() {
    world().routines().StopAll(this);
}
bool Component::IsRoutineRunning(RoutineId id) const {
    return world().routines().IsRunning(id);
}

void Component::RegisterMessage(std::string name, std::function<void(const MessageArg&)> handler) {
    messages_[std::move(name)] = std::move(handler);
}

bool Component::HandleMessage(std::string_view name, const MessageArg& arg) {
    auto it = messages_.find(std::string(name));
    if (it == messages_.end()) return false;
    it->second(arg);
    // True means a handler was found, whatever it did with the argument.
    return true;
}

void Behaviour::SetEnabled(bool enabled) {
    // Setting the current value again returns here, so the world sees real changes only.
    if (enabled == enabled_) return;
    world().SetComponentEnabled(*this, enabled);
}

}  // namespace sortie
