#pragma once
// PhysicsSettings: the project file's "physics" section.
//
//   "physics": {"gravity": [0, -9.81, 0], "ignoreLayerCollisions": [["Character", "Noise"]],
//               "sleepTime": 1}
#include "engine/core/serde.h"
#include "engine/physics/physics_system.h"

namespace sortie {

// Layer pairs that never collide, kept as written: LayerCollisionTable::FromJson checks each
// pair (layer names or numbers 0..31) against the layer table.
struct IgnoredLayerPairs {
    Json pairs = Json::array();
};

template <>
struct Serde<IgnoredLayerPairs> {
    static bool Read(const Json& j, IgnoredLayerPairs& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected an array of layer pairs");
            return false;
        }
        out.pairs = j;
        return true;
    }
    static Json Write(const IgnoredLayerPairs& v) { return v.pairs; }
    static void Remap(IgnoredLayerPairs&, const CloneMap&) {}
};

struct PhysicsSettings {
    Vec3 gravity = PhysicsConfig{}.gravity;  // m/s², finite
    IgnoredLayerPairs ignoreLayerCollisions;  // every pair not listed collides
    float sleepTime = PhysicsConfig{}.sleepTime;  // seconds still before a body sleeps, > 0

    template <class V>
    void Visit(V& v) {
        v("gravity", gravity);
        v("ignoreLayerCollisions", ignoreLayerCollisions);
        v("sleepTime", sleepTime);
    }
};

}  // namespace sortie
