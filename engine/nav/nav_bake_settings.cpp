/*
 * Checks bake settings against fixed ranges and folds them into a cache key. Validate stops at the
 * first value out of range, and Hash covers the same fourteen values.
 */
#include "engine/nav/nav_bake_settings.h"

#include <cmath>

#include "engine/nav/nav_hash.h"

namespace sortie {

namespace {
bool InRange(float v, float lo, float hi) {
    // Both ends count as in range; NaN and infinities fail.
    return std::isfinite(v) && v >= lo && v <= hi;
}
}  // namespace

std::string NavBakeSettings::Validate() const {
    if (!InRange(agentRadius, 0, 100)) return "agentRadius must be 0..100 m";
    if (!InRange(agentHeight, 0.01f, 100)) return "agentHeight must be 0.01..100 m";
    if (!InRange(agentMaxClimb, 0, 100)) return "agentMaxClimb must be 0..100 m";
    if (!InRange(agentMaxSlope, 0, 89.9f)) return "agentMaxSlope must be 0..89.9 degrees";
    if (!InRange(cellSize, 0.01f, 10)) return "cellSize must be 0.01..10 m";
    if (!InRange(cellHeight, 0.01f, 10)) return "cellHeight must be 0.01..10 m";
    // Counted in cells, so the default 48 cells of 0.15 m give a tile 7.2 m wide.
    if (tileSize < 8 || tileSize > 1024) return "tileSize must be 8..1024 cells";
    if (!InRange(minRegionArea, 0, 1e6f)) return "minRegionArea must be 0..1e6 m2";
    if (!InRange(mergeRegionArea, 0, 1e6f)) return "mergeRegionArea must be 0..1e6 m2";
    if (!InRange(maxEdgeLength, 0, 1e4f)) return "maxEdgeLength must be 0..1e4 m";
    if (!InRange(maxEdgeError, 0.1f, 100)) return "maxEdgeError must be 0.1..100 cells";
    if (maxVertsPerPoly < 3 || maxVertsPerPoly > 6) return "maxVertsPerPoly must be 3..6";
    if (!InRange(detailSampleDistance, 0, 1e4f)) return "detailSampleDistance must be 0..1e4";
    if (!InRange(detailSampleMaxError, 0, 1e4f)) return "detailSampleMaxError must be 0..1e4";
    return {};
}

// Hashes the raw bytes of each value in a fixed order, continuing from `h`. Reordering, adding or
// dropping a value changes the keys, so cache files already on disk are no longer found. 0.0 and
// -0.0 compare equal but hash differently.
uint64_t NavBakeSettings::Hash(uint64_t h) const {
    for (float f : {agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, cellSize, cellHeight,
                    minRegionArea, mergeRegionArea, maxEdgeLength, maxEdgeError,
                    detailSampleDistance, detailSampleMaxError})
        h = NavHashValue(f, h);
    h = NavHashValue(tileSize, h);
    return NavHashValue(maxVertsPerPoly, h);
}

}  // namespace sortie
