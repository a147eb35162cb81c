#pragma once
// UiEvent: the listener list of a control's event (a button's click, a drop-down's change).
// Runtime listeners are C++ callables added in code; persistent calls come from scene files
// and send a named message (with a fixed argument) to a target object. Copying an event
// (cloning a control) copies only its persistent calls, never runtime listeners, which may
// capture pointers into the original's tree.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/serde.h"

namespace sortie::ui {

// A call configured in a scene file: target->SendMessage(method, argument).
struct PersistentCall {
    Ref<GameObject> target;
    std::string method;
    std::string stringArgument;
    float floatArgument = 0;
    int intArgument = 0;
    template <class V>
    void Visit(V& v) {
        v("target", target);
        v("method", method);
        v("string", stringArgument);
        v("float", floatArgument);
        v("int", intArgument);
    }
};

using ListenerId = int;  // 0 is "no listener"

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent& o) : persistentCalls(o.persistentCalls) {}
    UiEvent& operator=(const UiEvent& o) {
        persistentCalls = o.persistentCalls;
        return *this;
    }
    // Moving (inside containers) keeps everything: it is the same event, not a clone.
    UiEvent(UiEvent&&) noexcept = default;
    UiEvent& operator=(UiEvent&&) noexcept = default;

    // Returns an id for RemoveListener.
    ListenerId AddListener(Listener fn) {
        listeners_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void RemoveListener(ListenerId id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;  // cleared, compacted on the next Invoke
    }
    // Removes runtime listeners; persistent calls from the scene stay.
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.fn = nullptr;
    }
    int listenerCount() const {
        int n = 0;
        for (const auto& l : listeners_) n += l.fn ? 1 : 0;
        return n;
    }

    // Persistent calls first (scene order), then runtime listeners in the order added.
    // A listener may add or remove listeners of this event while it runs.
    void Invoke(Args... args) {
        for (const PersistentCall& call : persistentCalls) {
            GameObject* target = call.target.get();
            if (!target || call.method.empty()) continue;
            MessageArg arg{call.floatArgument, call.intArgument, call.stringArgument};
            target->SendMessage(call.method, arg);
        }
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
            Listener fn = listeners_[i].fn;  // copy: the listener may clear itself
            if (fn) fn(args...);
        }
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }

    std::vector<PersistentCall> persistentCalls;

    template <class V>
    void Visit(V& v) {
        v("calls", persistentCalls);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace sortie::ui
