#pragma once
// Timed routines: C++20 coroutines owned by one component and driven by its world.
//
//   Routine Blink() { for (;;) { co_await Wait(0.5f); Toggle(); } }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first wait, inside StartRoutine. Every wait yields at least
// to the next frame (WaitFixed: to the next physics step), whatever its length or condition:
// waits resume after Update of a later frame once due (WaitFixed after a later physics step).
// Game-time waits do not advance while the time scale is 0, and at time scale 0 even Wait(0)
// does not end. A routine stops when its component is disabled, deactivated or destroyed, or
// when the component stops it.
//
// The components a routine's function is called on or with (the object of a member coroutine,
// component references or pointers among its parameters) are its authors: when an author is
// destroyed, or its destroy is requested, the routine stops with it, wherever it was started,
// so that it never touches freed memory. A lambda's captures are not tracked: capture Ref<T>.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace sortie {

class Component;
class RoutineScheduler;

enum class RoutineWait : uint8_t { None, Seconds, Realtime, NextFrame, Until, Fixed };

using RoutineId = uint64_t;  // 0 is "no routine"

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        RoutineWait wait = RoutineWait::None;
        double waitedAt = 0;    // Seconds: scaled time when the wait began
        double wakeAt = 0;      // Seconds: scaled time; Realtime: unscaled time
        int64_t frame = 0;      // the frame the wait was made in
        int64_t fixedStep = 0;  // Fixed: the physics step the wait was made in
        std::function<bool()> until;
        std::vector<const Component*> authors;

        promise_type() = default;
        // Sees the coroutine's arguments (for a member coroutine, its object first).
        template <class... Args>
        explicit promise_type(Args&... args) {
            (NoteAuthor(args), ...);
        }
        template <class T>
        void NoteAuthor(T& arg) {
            if constexpr (std::is_convertible_v<T*, const Component*>)
                authors.push_back(&arg);
            else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const Component*>) {
                if (arg) authors.push_back(arg);
            }
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to a scheduler (which then owns and destroys it).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
double SchedulerTime(RoutineScheduler* s);
double SchedulerRealtime(RoutineScheduler* s);
int64_t SchedulerFrame(RoutineScheduler* s);
int64_t SchedulerFixedStep(RoutineScheduler* s);
bool SchedulerIsRunning(RoutineScheduler* s, RoutineId id);

struct WaitAwaiter {
    RoutineWait kind;
    float seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        p.wait = kind;
        p.frame = SchedulerFrame(p.scheduler);
        const float s = seconds > 0 ? seconds : 0.0f;  // negative and NaN count as 0
        switch (kind) {
            case RoutineWait::Seconds:
                p.waitedAt = SchedulerTime(p.scheduler);
                p.wakeAt = p.waitedAt + s;
                break;
            case RoutineWait::Realtime:
                p.wakeAt = SchedulerRealtime(p.scheduler) + s;
                break;
            case RoutineWait::Fixed:
                p.fixedStep = SchedulerFixedStep(p.scheduler);
                break;
            case RoutineWait::Until:
                p.until = std::move(until);
                break;
            default:
                break;
        }
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of scaled game time (at least one frame in which game time advanced).
inline detail::WaitAwaiter Wait(float seconds) {
    return {RoutineWait::Seconds, seconds, nullptr};
}
// Waits `seconds` of real (unscaled) time.
inline detail::WaitAwaiter WaitRealtime(float seconds) {
    return {RoutineWait::Realtime, seconds, nullptr};
}
// Resumes after Update of the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {RoutineWait::NextFrame, 0, nullptr};
}
// Resumes after Update of the first later frame in which `condition` is true (checked once a
// frame, from the next frame on).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {RoutineWait::Until, 0, std::move(condition)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return {RoutineWait::Until, 0, [c = std::move(condition)] { return !c(); }};
}
// Resumes after the next physics step (from inside a step: after the one after it).
inline detail::WaitAwaiter WaitFixed() {
    return {RoutineWait::Fixed, 0, nullptr};
}

}  // namespace sortie
