#pragma once
// Object: the base of game objects and components, with a name and a life token that
// checked handles (Ref<T>) read, so that a handle to a destroyed object reads as empty.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace sortie {

class Object;

namespace detail {
// Shared between an object and every handle to it; `object` becomes null on destruction.
struct Life {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Unique for the process; never reused.
    uint64_t instanceId() const { return id_; }
    // True from a Destroy request (without delay, or once its delay is up) until it takes
    // effect at the end of the frame. A pending object, its children and their components take
    // part in no more phases, routine resumes, contacts or queries; handles still read it.
    bool destroyPending() const { return destroyPending_; }

protected:
    std::string name_;

private:
    template <class T>
    friend class Ref;
    friend class World;
    std::shared_ptr<detail::Life> life_;
    uint64_t id_;
    bool destroyPending_ = false;
};

// A checked handle: empty when never set or when its object has been destroyed.
// Holding a Ref does not keep the object alive.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) life_ = static_cast<const Object*>(object)->life_;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.life_) {}

    T* get() const { return life_ && life_->object ? static_cast<T*>(life_->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void reset() { life_.reset(); }

    // Downcast with a type check; empty when the object is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace sortie
