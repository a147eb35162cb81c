#pragma once
// The layer-pair collision table: which of the 32 layers collide with which. It is one table
// for the process (a project setting), symmetric, and every layer collides with every other
// until told otherwise. Queries ignore it (they take a layer mask); contacts, triggers and the
// capsule mover follow it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/serde.h"

namespace sortie {

class LayerCollisionTable {
public:
    static constexpr int kLayers = 32;
    LayerCollisionTable() { Reset(); }

    // Every pair collides.
    void Reset() { masks_.fill(0xffffffffu); }
    // Out-of-range layers are ignored (with a warning).
    void Ignore(int a, int b, bool ignore = true);
    bool Collides(int a, int b) const {
        return a >= 0 && a < kLayers && b >= 0 && b < kLayers && (masks_[a] >> b & 1u);
    }
    // Bits of the layers that collide with `layer`.
    uint32_t MaskOf(int layer) const { return layer >= 0 && layer < kLayers ? masks_[layer] : 0; }
    bool operator==(const LayerCollisionTable&) const = default;

    // Reads the project settings' list of layer pairs that do not collide:
    //   [["Character", "Noise"], [8, 8], ...]   (layer names or numbers 0..31)
    // Every pair not listed collides. Bad entries are skipped and described in `errors`
    // (one line each); returns false when there was any.
    static bool FromJson(const Json& ignoredPairs, LayerCollisionTable& out,
                         std::vector<std::string>& errors);
    // The inverse of FromJson: the ignored pairs, lower layer first, by number.
    Json ToJson() const;

private:
    std::array<uint32_t, kLayers> masks_{};
};

}  // namespace sortie
