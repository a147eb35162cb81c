#pragma once
// Owns the running routines of one world and resumes them when their waits are due.
#include <string>
#include <vector>

#include "engine/core/routine.h"

namespace sortie {

class Component;
struct GameTime;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const GameTime& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;

    // Runs `routine` up to its first wait; returns 0 when it finished at once.
    RoutineId Start(Component* owner, Routine routine, std::string name = {});
    void Stop(RoutineId id);
    void StopNamed(const Component* owner, std::string_view name);
    // Stops the routines started on `owner` (not those it started on other components).
    void StopAll(const Component* owner);
    // Stops every routine `c` owns or authored (see routine.h): it is being destroyed.
    void StopReferencing(const Component* c);
    bool IsRunning(RoutineId id) const;
    size_t running() const;

    // Resumes every routine whose wait of these kinds is due (after Update; after a step).
    void ResumeFrameWaits();
    void ResumeFixedWaits();

    const GameTime& time() const { return time_; }

private:
    struct Entry {
        RoutineId id;
        Component* owner;
        std::string name;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    // Suspended at a wait and free to resume: not stopped or running, its owner not doomed.
    static bool Waiting(const Entry& e);
    bool Due(const Entry& e) const;
    void Resume(size_t index);
    void Collect();

    const GameTime& time_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int depth_ = 0;  // > 0 while a routine body runs; collection waits until it is 0
};

}  // namespace sortie
