// The client's copies of the room's and the players' property tables.
//
// Each table has a confirmed copy (the server's, in the server's order of writes) and the
// client's own writes not yet echoed. What the game sees (the display table) is the confirmed
// value of each key unless an own write of it is still on its way, so that one's own writes
// show at once and are never undone by an older echo.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "nexo/value.h"

namespace nexo {

class PropertyShadows {
public:
    // Target 0 is the room; any other is a player's actor number.
    void Clear() { tables_.clear(); }
    void Confirm(int32_t target, Table confirmed) { tables_[target].confirmed = std::move(confirmed); }
    void Forget(int32_t target) { tables_.erase(target); }

    // An own write, sent with `seq`: it shows at once.
    void WriteOwn(int32_t target, uint32_t seq, const Table& changes, Table& display);
    // A change the server applied (an echo of an own write when `own`).
    void ApplyRemote(int32_t target, bool own, uint32_t seq, const Table& changes,
                     Table& display);
    // The server refused the own write `seq`: its keys show the confirmed values again.
    void DropPending(int32_t target, uint32_t seq, Table& display);

private:
    struct Pending {
        uint32_t seq;
        Value value;
    };
    struct Shadow {
        Table confirmed;
        std::map<std::string, Pending> pending;  // own writes not yet echoed
    };
    std::map<int32_t, Shadow> tables_;
};

// Sets `key` of a display table to `v`, or removes it for a missing or null value.
void SetDisplay(Table& display, const std::string& key, const Value* v);

}  // namespace nexo
