#pragma once
// The game's flight recorder (--trace FILE): after every frame one JSON line with the
// player character's state, for bug reports and the end-to-end tests:
//
//   {"frame": 12, "time": 0.2, "player": {"position": [x, y, z], "view": "ThirdPerson",
//    "stance": "standing", "aiming": false, "health": 100, "weapon": "Rifle",
//    "magazine": 30, "reserve": 120, "wheel": false}, "enemies": [{"name": "Enemy 1",
//    "position": [x, y, z], "state": "Waypoints", "health": 100, "warning": 0, "attack": 0,
//    "inCover": false}], "dummies": [{"name": "Training Dummy", "position": [x, y, z],
//    "health": 100, "dead": false, "hips": [x, y, z]}]}
//
// "player" is null while no character takes input; "weapon" is null with bare hands, and
// then "magazine" and "reserve" are null too; "wheel" says whether the inventory wheel is
// open (a weapon chosen there is held once it closes). "enemies" lists the enemies in play
// (active in the hierarchy), not those of a mission's other episodes. An enemy's "state" is
// its brain's state (Waypoints, Warning, Attack, FindAfterAttack) or "Dead"; "warning" and
// "attack" are its meters (0..1) for the player; a dummy's "hips" (its first body bone) show
// it fall. Each line is flushed as it is written, so a crash keeps every frame before it.
#include <fstream>
#include <string>

#include "engine/core/serde.h"
#include "engine/core/world.h"

namespace sortie {

// The state of `world`'s frame as one trace record.
Json TraceRecord(World& world);

class FlightRecorder : public WorldSystem {
public:
    explicit FlightRecorder(World&) {}
    // Starts writing to `path` (truncated). False, with the reason in `error`, when the file
    // cannot be opened.
    bool Open(const std::string& path, std::string& error);
    void AfterLateUpdate(World& world) override;

private:
    std::ofstream out_;
};

}  // namespace sortie
