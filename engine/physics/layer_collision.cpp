/*
 * Edits the symmetric layer masks and converts them to and from a JSON list of ignored pairs.
 * FromJson starts from a full reset, turns each entry into two layer numbers and applies them
 * through Ignore. ToJson reads the result back through Collides.
 */
#include "engine/physics/layer_collision.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace sortie {

void LayerCollisionTable::Ignore(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) {
        Log::Warning("IgnoreLayerCollision: layer out of range 0..31 (" + std::to_string(a) + ", " +
                     std::to_string(b) + ")");
        return;
    }
    // Both masks change together because Collides and MaskOf read one side only: Ignore(8, 3)
    // clears bit 3 of masks_[8] and bit 8 of masks_[3].
    if (ignore) {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    } else {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    }
}

namespace {
// A layer given by name or number; -1 when it names no layer.
int LayerOf(const Json& j) {
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        return v >= 0 && v < LayerCollisionTable::kLayers ? v : -1;
    }
    if (j.is_string()) return Layers::NameToLayer(j.get<std::string>());
    return -1;
}
}  // namespace

bool LayerCollisionTable::FromJson(const Json& ignoredPairs, LayerCollisionTable& out,
                                   std::vector<std::string>& errors) {
    // Resetting first means input that is no array still leaves `out` with every pair colliding.
    out.Reset();
    if (!ignoredPairs.is_array()) {
        errors.push_back("layer collision table: expected an array of layer pairs");
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < ignoredPairs.size(); ++i) {
        const Json& e = ignoredPairs[i];
        // A wrong shape yields -1 like an unknown layer, so one check rejects both.
        const int a = e.is_array() && e.size() == 2 ? LayerOf(e[0]) : -1;
        const int b = e.is_array() && e.size() == 2 ? LayerOf(e[1]) : -1;
        if (a < 0 || b < 0) {
            errors.push_back("layer collision table: entry " + std::to_string(i) +
                             " is not a pair of known layers: " + e.dump());
            ok = false;
            continue;
        }
        out.Ignore(a, b, true);
    }
    return ok;
}

Json LayerCollisionTable::ToJson() const {
    Json a = Json::array();
    // Starting k at i lists each pair once, including a layer against itself.
    for (int i = 0; i < kLayers; ++i)
        for (int k = i; k < kLayers; ++k)
            if (!Collides(i, k)) a.push_back({i, k});
    return a;
}

}  // namespace sortie
