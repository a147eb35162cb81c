// The rig's data model: defaults of a fresh component, its registration and its configured
// fields as scene files name them.
#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "src/camera/camera_controller.h"
#include "src/camera/register_camera.h"
#include "src/camera/rig_queries.h"

namespace sortie {
namespace {

TEST(CameraControllerData, AFreshRigHasTheDocumentedDefaults) {
    CameraController rig;
    EXPECT_EQ(rig.CameraOffset.tdLockCameraAngle, 90);
    EXPECT_EQ(rig.CameraOffset.TopDownAngle, 80);
    EXPECT_EQ(rig.CameraOffset.Distance, 0);
    EXPECT_EQ(rig.CrosshairOffsetX, 0);
    EXPECT_EQ(rig.CrosshairOffsetY, 300);
    EXPECT_EQ(rig.cameraMovementDistance, 5);
    EXPECT_EQ(rig.crosshairMultiplier, 1);
    EXPECT_EQ(rig.touchId, -1);
    EXPECT_FALSE(rig.setCameraType);
    EXPECT_TRUE(rig.disabledObjects.empty());
    EXPECT_EQ(rig.desiredRotation, QuatIdentity());
    EXPECT_EQ(rig.currentCurve.keys().size(), 2u);  // flat from (0, 0) to (1, 0)
}

TEST(CameraControllerData, RegisteredByNameWithItsConfiguredFields) {
    RegisterCameraTypes();
    const TypeInfo* info = TypeRegistry::Global().Find("CameraController");
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->hasFields);

    World world;
    GameObject* go = world.CreateObject("Rig");
    auto* rig = static_cast<CameraController*>(info->create(*go));
    ASSERT_TRUE(rig);
    const Json written = info->write(*rig);
    EXPECT_EQ(written.at("cameraMovementDistance"), 5);
    EXPECT_EQ(written.at("CameraOffset").at("TopDownAngle"), 80);

    LoadContext ctx;
    ctx.file = "rig.json";
    info->read(*rig,
               Json{{"cameraMovementDistance", 3.5},
                    {"CrosshairOffsetY", 120},
                    {"CameraOffset", {{"normDistance", 2}, {"tdLockCameraAngle", 60}}}},
               ctx);
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(rig->cameraMovementDistance, 3.5f);
    EXPECT_EQ(rig->CrosshairOffsetY, 120);
    EXPECT_EQ(rig->CameraOffset.normDistance, 2);
    EXPECT_EQ(rig->CameraOffset.tdLockCameraAngle, 60);

    info->read(*rig, Json{{"mouseX", 10}}, ctx);  // run-time state is not configuration
    EXPECT_FALSE(ctx.errors.empty());
    EXPECT_EQ(rig->mouseX, 0);
}

// The locked top-down view aims through the centre of the cursor image, drawn with its top-left
// corner at the mouse: half its width to the right, half its height down, in whole pixels.
TEST(CameraControllerData, CursorAimPointIsTheCursorImagesCentre) {
    auto sprite = [](int w, int h) {
        auto s = std::make_shared<ui::Sprite>();
        s->rect = {0, 0, float(w), float(h)};
        return s;
    };
    const Vec3 mouse{100, 200, 0};
    struct Case {
        std::shared_ptr<ui::Sprite> image;
        Vec3 expected;
    } cases[] = {
        {nullptr, {100, 200, 0}},
        {sprite(32, 16), {116, 192, 0}},  // not square: width to x, height to y
        {sprite(33, 17), {116, 192, 0}},  // whole-pixel halves
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera::CursorAimPoint(mouse, c.image.get()), c.expected)
            << (c.image ? c.image->rect.z : 0);
}

}  // namespace
}  // namespace sortie
