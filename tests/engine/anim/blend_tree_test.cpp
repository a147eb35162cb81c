// Blend tree weights at the corners and in the middle.
#include <gtest/gtest.h>

#include "engine/anim/blend_tree.h"

namespace sortie {
namespace {

BlendTree Tree(BlendTreeType type, std::vector<Vec2> points) {
    BlendTree t;
    t.type = type;
    for (size_t i = 0; i < points.size(); ++i) t.children.push_back({int(i), points[i], 1});
    return t;
}

TEST(BlendTree, OneDimensionalIsLinearBetweenNeighbours) {
    const BlendTree t = Tree(BlendTreeType::Simple1D, {{0, 0}, {1, 0}, {3, 0}});
    struct Case {
        float x;
        std::vector<float> w;
    };
    const Case cases[] = {{-5, {1, 0, 0}}, {0, {1, 0, 0}},       {0.25f, {0.75f, 0.25f, 0}},
                          {1, {0, 1, 0}},  {2, {0, 0.5f, 0.5f}}, {3, {0, 0, 1}},
                          {10, {0, 0, 1}}};
    std::vector<float> w;
    for (const Case& c : cases) {
        BlendTreeWeights(t, Vec2(c.x, 0), w);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(w[i], c.w[i], 1e-5f) << "x " << c.x;
    }
}

TEST(BlendTree, TwoDimensionalCornersCentreAndEdges) {
    // Idle in the centre and four directions, as a locomotion tree has.
    const BlendTree t = Tree(BlendTreeType::Freeform2D, {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}});
    std::vector<float> w;
    for (size_t i = 0; i < t.children.size(); ++i) {
        BlendTreeWeights(t, t.children[i].position, w);
        for (size_t j = 0; j < w.size(); ++j) EXPECT_NEAR(w[j], i == j ? 1 : 0, 1e-5f);
    }
    // Half way forward: idle and forward share equally.
    BlendTreeWeights(t, Vec2(0, 0.5f), w);
    EXPECT_NEAR(w[0], 0.5f, 1e-5f);
    EXPECT_NEAR(w[1], 0.5f, 1e-5f);
    // Between forward and right, nothing goes to the opposite directions.
    BlendTreeWeights(t, Vec2(0.5f, 0.5f), w);
    EXPECT_NEAR(w[1], w[2], 1e-5f);
    EXPECT_GT(w[1], 0.2f);
    EXPECT_NEAR(w[3] + w[4], 0, 1e-5f);
    float sum = 0;
    for (float x : w) sum += x;
    EXPECT_NEAR(sum, 1, 1e-5f);
    // Far outside: all to the nearest direction.
    BlendTreeWeights(t, Vec2(0, 5), w);
    EXPECT_NEAR(w[1], 1, 1e-5f);
}

}  // namespace
}  // namespace sortie
