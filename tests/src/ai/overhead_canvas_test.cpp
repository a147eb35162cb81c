// Which over-head canvases the main camera cannot see: a rectangle wholly beyond one side of
// the view (widened by a tenth) or behind the eye is out; one that straddles an edge is in.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "src/ai/overhead_canvas.h"

namespace sortie {
namespace {

// A bar 0.5 m wide and 0.1 m high centred at `c`, facing the camera.
std::array<Vec3, 4> Bar(Vec3 c) {
    return {c + Vec3(-0.25f, -0.05f, 0), c + Vec3(-0.25f, 0.05f, 0), c + Vec3(0.25f, 0.05f, 0),
            c + Vec3(0.25f, -0.05f, 0)};
}

TEST(OverheadCanvas, OutsideTheViewOnlyWhenWhollyBeyondOneSide) {
    World world;
    auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();  // at 0, looking along +Z
    camera->fieldOfView = 60;
    camera->SetAspect(16.0f / 9.0f);
    const float edge = 10 * std::tan(glm::radians(30.0f)) * 16.0f / 9.0f;  // half width at 10 m
    struct Case {
        const char* what;
        std::array<Vec3, 4> corners;
        bool outside;
    } cases[] = {
        {"ahead", Bar({0, 0, 10}), false},
        {"behind", Bar({0, 0, -10}), true},
        {"across the left edge", Bar({-edge, 0, 10}), false},
        {"just past the left edge, within the margin", Bar({-edge - 0.5f, 0, 10}), false},
        {"far to the left", Bar({-30, 0, 10}), true},
        {"far to the right", Bar({30, 0, 10}), true},
        {"high above", Bar({0, 30, 10}), true},
        {"through the eye's plane", {Vec3(0, 0, -1), Vec3(0, 0.1f, -1), Vec3(0, 0.1f, 1), Vec3(0, 0, 1)}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsideView(camera->viewProjectionMatrix(), c.corners), c.outside) << c.what;
}

}  // namespace
}  // namespace sortie
