/*
 * Implements the scene node's state changes, component ownership and walks over its children. The
 * object stores its own flags and component list, while the world is told of each change in
 * activity and each attached component and acts on it.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sortie {

GameObject::GameObject(World& world, std::string name) : world_(&world) {
    name_ = std::move(name);
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning(
            "Layer " + std::to_string(layer) + " is outside 0..31; kept " + std::to_string(layer_),
            this);
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Only the object's own flag changed above; activeInHierarchy_ is not written here.
    world_->RefreshActive(*this);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("Type " + type.name + " cannot be created by name", this);
        return nullptr;
    }
    return type.create(*this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo& type, uint32_t phases) {
    Component* raw = c.get();
    // These fields must be set before the world is notified, since the component reaches its
    // transform and world through gameObject_. It is also in components_ by then, so GetComponent
    // can already find it.
    raw->gameObject_ = this;
    raw->type_ = &type;
    raw->phases_ = phases;
    raw->name_ = name_;
    components_.push_back(std::move(c));
    world_->OnComponentAttached(*raw);
    return raw;
}

bool GameObject::SendMessage(std::string_view name, const MessageArg& arg) {
    bool handled = false;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyPending()) continue;
        if (c->isBehaviour() && !c->enabled()) continue;
        // The call sits on the right of |=, so later components still get the message after one
        // has handled it.
        handled |= c->HandleMessage(name, arg);
    }
    return handled;
}

void GameObject::Visit(const std::function<void(GameObject&)>& fn, bool includeInactive) {
    // An inactive object ends the walk for its whole subtree. Otherwise parents come before their
    // children, which decides the match GetComponentInChildren returns.
    if (!includeInactive && !activeInHierarchy_) return;
    fn(*this);
    for (Transform* c : transform_->children()) c->gameObject().Visit(fn, includeInactive);
}

}  // namespace sortie
