/*
 * Runs coroutines from Start to their end or stop. Start takes the handle over from the Routine
 * and resumes it up to its first wait. Each wait stores its kind and due point in the promise, and
 * ResumeFrameWaits and ResumeFixedWaits resume the entries that are due. Stopping only marks an
 * entry; Collect destroys the coroutine and drops the entry, but not while a routine body is
 * running.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace sortie {

// Rethrows to learn the type. The exception ends here: the coroutine goes on to its final suspend,
// reads as done and is collected like one that returned.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed with an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace detail {
// These helpers let the awaiter in routine.h read the scheduler while its type is only declared
// there.
double SchedulerTime(RoutineScheduler* s) {
    return s ? s->time().time : 0;
}
double SchedulerRealtime(RoutineScheduler* s) {
    return s ? s->time().unscaledTime : 0;
}
int64_t SchedulerFrame(RoutineScheduler* s) {
    return s ? s->time().frameCount : 0;
}
int64_t SchedulerFixedStep(RoutineScheduler* s) {
    return s ? s->time().fixedStepCount : 0;
}
bool SchedulerIsRunning(RoutineScheduler* s, RoutineId id) {
    return s && s->IsRunning(id);
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine, std::string name) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    // Must come before Resume: the first wait reads the clock through this pointer and would get 0
    // from a null one.
    h.promise().scheduler = this;
    const RoutineId id = nextId_++;
    entries_.push_back({id, owner, std::move(name), h});
    Resume(entries_.size() - 1);
    const bool alive = IsRunning(id);
    Collect();
    return alive ? id : 0;
}

void RoutineScheduler::Resume(size_t index) {
    Entry& e = entries_[index];
    if (e.stopped || e.running || !e.handle || e.handle.done()) return;
    e.running = true;
    // Copied before resuming, because a routine started by the body can reallocate entries_ and
    // leave e dangling; the entry is found again by id.
    const RoutineId id = e.id;
    Routine::Handle h = e.handle;
    h.promise().wait = RoutineWait::None;
    ++depth_;
    h.resume();  // may start routines (entries_ may reallocate)
    --depth_;
    for (Entry& after : entries_)
        if (after.id == id) {
            after.running = false;
            if (h.done()) after.stopped = true;
            break;
        }
}

bool RoutineScheduler::Waiting(const Entry& e) {
    return !e.stopped && !e.running && e.handle && !e.handle.done() &&
           !(e.owner && e.owner->destroyPending());
}

bool RoutineScheduler::Due(const Entry& e) const {
    if (!Waiting(e)) return false;
    const auto& p = e.handle.promise();
    if (time_.frameCount <= p.frame) return false;  // every wait yields to a later frame
    switch (p.wait) {
        // A microsecond of slack: frame times summed in float land just short of round values.
        case RoutineWait::Seconds:
            // Wait(0.5f) made at time 2.0 is due at 2.5, so a frame at 2.4999995 counts. The
            // strict test on waitedAt keeps Wait(0) waiting while game time stands still.
            return time_.time > p.waitedAt && time_.time >= p.wakeAt - 1e-6;
        case RoutineWait::Realtime:
            return time_.unscaledTime >= p.wakeAt - 1e-6;
        case RoutineWait::NextFrame:
            return true;
        case RoutineWait::Until:
            // An empty condition counts as true.
            return !p.until || p.until();
        default:
            return false;
    }
}

void RoutineScheduler::ResumeFrameWaits() {
    // Routines started during this pass already ran to their first wait: skip them.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i)
        if (Due(entries_[i])) Resume(i);
    Collect();
}

void RoutineScheduler::ResumeFixedWaits() {
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!Waiting(e)) continue;
        const auto& p = e.handle.promise();
        // Compares steps, not frames, so the wait can end within the same frame if another step
        // runs in it.
        if (p.wait == RoutineWait::Fixed && time_.fixedStepCount > p.fixedStep) Resume(i);
    }
    Collect();
}

void RoutineScheduler::Collect() {
    // A coroutine may be destroyed only while suspended, and a body can stop itself or the routine
    // that started it. The Start or resume pass that entered the outermost body collects
    // afterwards.
    if (depth_ > 0) return;
    std::erase_if(entries_, [](Entry& e) {
        if (!e.stopped || e.running) return false;
        if (e.handle) e.handle.destroy();
        return true;
    });
}

void RoutineScheduler::Stop(RoutineId id) {
    // A routine that stops itself still runs on to its next wait or its end, and is not resumed
    // after that.
    for (Entry& e : entries_)
        if (e.id == id) e.stopped = true;
    Collect();
}

void RoutineScheduler::StopNamed(const Component* owner, std::string_view name) {
    for (Entry& e : entries_)
        if (e.owner == owner && e.name == name) e.stopped = true;
    Collect();
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (Entry& e : entries_)
        if (e.owner == owner) e.stopped = true;
    Collect();
}

void RoutineScheduler::StopReferencing(const Component* c) {
    for (Entry& e : entries_) {
        if (e.owner == c) e.stopped = true;
        if (!e.handle) continue;
        const auto& authors = e.handle.promise().authors;
        // Catches routines that run on another owner but were called on or with c.
        if (std::find(authors.begin(), authors.end(), c) != authors.end()) e.stopped = true;
    }
    Collect();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    for (const Entry& e : entries_)
        if (e.id == id) return !e.stopped && e.handle && !e.handle.done();
    return false;
}

size_t RoutineScheduler::running() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += !e.stopped;
    return n;
}

}  // namespace sortie
