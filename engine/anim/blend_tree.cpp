/*
 * Turns a parameter point into one weight per child motion. The entry function sizes and zeroes
 * the output, then picks the one- or two-dimensional helper; both rely on those zeros and on
 * having at least one child. The one-dimensional helper also needs children sorted by threshold.
 */
#include "engine/anim/blend_tree.h"

#include <algorithm>
#include <cmath>

namespace sortie {
namespace {

void Weights1D(const std::vector<BlendChild>& c, float x, std::vector<float>& w) {
    const size_t n = c.size();
    if (!std::isfinite(x) || x <= c.front().position.x) {
        w[0] = 1;
        return;
    }
    if (x >= c.back().position.x) {
        w[n - 1] = 1;
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const float t0 = c[i].position.x, t1 = c[i + 1].position.x;
        if (x >= t0 && x <= t1) {
            // Two equal thresholds would otherwise divide by zero.
            if (t1 - t0 <= 1e-9f) {
                w[i] = 1;
            } else {
                // Thresholds 0 and 2 with x = 0.5 give s = 0.25, so the weights are 0.75 and 0.25.
                const float s = (x - t0) / (t1 - t0);
                w[i] = 1 - s;
                w[i + 1] = s;
            }
            return;
        }
    }
    w[0] = 1;
}

void Weights2D(const std::vector<BlendChild>& c, Vec2 p, std::vector<float>& w) {
    const size_t n = c.size();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = Vec2(0);
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        float h = 1;
        const Vec2 pi = c[i].position;
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const Vec2 e = c[j].position - pi;
            const float len2 = glm::dot(e, e);
            if (len2 <= 1e-12f) continue;  // two children at one point share it
            // Falls from 1 at child i to 0 at child j, and the tightest neighbour decides.
            // Children at (0,0) and (2,0) with the point at (0.5,0) give the first 1 - 1/4 = 0.75.
            h = std::min(h, 1 - glm::dot(p - pi, e) / len2);
        }
        w[i] = std::max(h, 0.0f);
        sum += w[i];
    }
    if (sum > 1e-9f) {
        for (float& x : w) x /= sum;
        return;
    }
    // Outside every band: the nearest child.
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
        if (glm::length(p - c[i].position) < glm::length(p - c[best].position)) best = i;
    std::fill(w.begin(), w.end(), 0.0f);
    w[best] = 1;
}

}  // namespace

void BlendTreeWeights(const BlendTree& tree, Vec2 point, std::vector<float>& weights) {
    weights.assign(tree.children.size(), 0.0f);
    if (tree.children.empty()) return;
    if (tree.type == BlendTreeType::Simple1D)
        Weights1D(tree.children, point.x, weights);
    else
        Weights2D(tree.children, point, weights);
}

}  // namespace sortie
