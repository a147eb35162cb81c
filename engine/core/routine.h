#pragma once
// Timed routines: C++20 coroutines owned by one component and driven by its world.
//
//   Routine Blink() { for (;;) { co_await Wait(0.5f); Toggle(); } }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first wait, inside StartRoutine. Waits resume after Update
// in the frame where they are due (WaitFixed resumes after a physics step). Game-time waits do
// not advance while the time scale is 0. A routine stops when its component is disabled,
// deactivated or destroyed, or when the component stops it.
#include <coroutine>
#include <cstdint>
#include <functional>

namespace sortie {

class RoutineScheduler;

enum class RoutineWait : uint8_t { None, Seconds, Realtime, NextFrame, Until, Fixed };

using RoutineId = uint64_t;  // 0 is "no routine"

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        RoutineWait wait = RoutineWait::None;
        double wakeAt = 0;  // Seconds: scaled time; Realtime: unscaled time
        int64_t frame = 0;  // NextFrame: the frame the wait was made in
        std::function<bool()> until;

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
bool SchedulerIsRunning(RoutineScheduler* s, RoutineId id);

struct WaitAwaiter {
    RoutineWait kind;
    float seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        p.wait = kind;
        switch (kind) {
            case RoutineWait::Seconds:
                p.wakeAt = SchedulerTime(p.scheduler) + seconds;
                break;
            case RoutineWait::Realtime:
                p.wakeAt = SchedulerRealtime(p.scheduler) + seconds;
                break;
            case RoutineWait::NextFrame:
                p.frame = SchedulerFrame(p.scheduler);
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

// Waits `seconds` of scaled game time.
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
// Resumes after Update of the first frame in which `condition` is true (checked each frame).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {RoutineWait::Until, 0, std::move(condition)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return {RoutineWait::Until, 0, [c = std::move(condition)] { return !c(); }};
}
// Resumes after the next physics step.
inline detail::WaitAwaiter WaitFixed() {
    return {RoutineWait::Fixed, 0, nullptr};
}

}  // namespace sortie
