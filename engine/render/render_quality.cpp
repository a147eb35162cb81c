/*
 * Reads a quality level from JSON into a RenderQuality and forces its numbers into range,
 * collecting messages about what was wrong instead of failing.
 */
#include "engine/render/render_quality.h"

#include <algorithm>
#include <cmath>

namespace sortie {

std::string RenderQuality::Validate() {
    std::string problems;
    auto note = [&](const char* what) {
        if (!problems.empty()) problems += "; ";
        problems += what;
    };
    if (shadowResolution < 256 || shadowResolution > 4096) {
        note("shadowResolution must be 256 to 4096 texels");
        shadowResolution = std::clamp(shadowResolution, 256, 4096);
    }
    if (!std::isfinite(resolutionScale) || resolutionScale < kMinResolutionScale || resolutionScale > 1) {
        note("resolutionScale must be 0.25 to 1");
        // A clamp cannot repair NaN, so non-finite values, infinities included, become full scale.
        resolutionScale = std::isfinite(resolutionScale) ? std::clamp(resolutionScale, kMinResolutionScale, 1.0f) : 1.0f;
    }
    return problems;
}

RenderQuality RenderQualityFromLevel(const Json& level, std::vector<std::string>& errors) {
    RenderQuality quality;
    if (!level.is_object()) return quality;
    Json fields = level;
    // RenderQuality has no field for the level's name, so leaving it in would get it reported as
    // unknown.
    fields.erase("name");
    LoadContext ctx;
    ctx.file = "project.json";
    ctx.field = "qualityLevels";
    Serde<RenderQuality>::Read(fields, quality, ctx);
    // This replaces what the caller's list held; range problems then follow as one joined entry.
    errors = std::move(ctx.errors);
    if (std::string problems = quality.Validate(); !problems.empty()) errors.push_back(problems);
    return quality;
}

}  // namespace sortie
