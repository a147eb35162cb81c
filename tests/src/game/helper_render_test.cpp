// The game's factories that need rendering: materials, cameras, markers and culling masks.
#include "src/game/helper_render.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace sortie {
namespace {

// The alpha of 0.8 must survive in the colour, and Fade blending is what lets it show.
TEST(RenderHelper, NewMaterialIsAFadingStandard) {
    auto m = render_helper::NewMaterial(Vec4(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(m->shader(), "Standard");
    EXPECT_EQ(m->name, "Standard");
    EXPECT_EQ(m->color(), Vec4(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(m->blendMode(), MaterialBlendMode::Fade);
}

TEST(RenderHelper, NewCameraOverlayAndGameManagerForms) {
    World world;
    GameObject* rig = world.CreateObject("Rig");
    rig->transform().SetPosition(Vec3(1, 2, 3));
    // The rig is moved and turned so that the zero local pose checked below means something: with
    // a rig at the origin, local and world values would be the same.
    rig->transform().SetEulerAngles(Vec3(0, 45, 0));
    Camera* overlay = render_helper::NewCamera("LayerCamera", &rig->transform(), "Sync");
    EXPECT_EQ(overlay->gameObject().name(), "LayerCamera");
    // 256 is 1 << 8, so the overlay draws layer 8 alone.
    EXPECT_EQ(overlay->cullingMask, 256);
    EXPECT_EQ(overlay->depth, 1);
    EXPECT_EQ(overlay->clearFlags, CameraClearFlags::DepthOnly);
    EXPECT_FLOAT_EQ(overlay->nearClipPlane, 0.01f);
    EXPECT_EQ(overlay->transform().parent(), &rig->transform());
    EXPECT_EQ(overlay->transform().localPosition(), Vec3(0));
    EXPECT_EQ(overlay->transform().localRotation(), QuatIdentity());

    Camera* plain = render_helper::NewCamera("Switch", nullptr, "GameManager");
    // A default-constructed camera supplies the expected values, so the "GameManager" form is
    // checked against the defaults themselves and not against copied numbers.
    const Camera defaults;
    EXPECT_EQ(plain->cullingMask, defaults.cullingMask);
    EXPECT_EQ(plain->clearFlags, defaults.clearFlags);
    EXPECT_EQ(plain->transform().parent(), nullptr);
}

TEST(RenderHelper, MarkerFromOpaqueRedIsInvisible) {
    // No layer is passed to NewObject, so the 9 expected below has to come from looking up the
    // name "Character". The layer table is shared between tests, hence the Reset at the end.
    Layers::Set(9, "Character");
    World world;
    GameObject* parent = world.CreateObject("Hand");
    parent->transform().SetPosition(Vec3(5, 0, 0));
    Transform* t = render_helper::NewObject(&parent->transform(), "RightHandTarget",
                                            PrimitiveType::Cube, Vec4(1, 0, 0, 1), 10);
    GameObject& go = t->gameObject();
    auto* r = go.GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->enabled());
    // The alpha of 1 passed in comes back as 0, so the marker would stay unseen even if its
    // renderer were switched on.
    EXPECT_EQ(r->sharedMaterial()->color(), Vec4(1, 0, 0, 0));
    EXPECT_EQ(r->sharedMaterial()->blendMode(), MaterialBlendMode::Fade);
    EXPECT_TRUE(go.hideInHierarchy);
    EXPECT_EQ(go.layer(), 9);
    EXPECT_EQ(t->localScale(), Vec3(0.1f));
    EXPECT_EQ(t->parent(), &parent->transform());
    // The parent stands at x = 5, so an equal world position means the marker has no offset from
    // it.
    EXPECT_EQ(t->position(), Vec3(5, 0, 0));
    EXPECT_NE(go.GetComponent<MeshFilter>()->sharedMesh, nullptr);
    Layers::Reset();
}

TEST(RenderHelper, LayerCullingShowAndHide) {
    Layers::Set(12, "Head");
    World world;
    auto* cam = world.CreateObject("C")->AddComponent<Camera>();
    using Ext = render_helper::CameraExtensions;
    cam->cullingMask = 0b1010;
    Ext::LayerCullingShow(*cam, 0b0010);  // already drawn: no change
    EXPECT_EQ(cam->cullingMask, 0b1010);
    Ext::LayerCullingHide(*cam, 0b0100);  // not drawn: no change
    EXPECT_EQ(cam->cullingMask, 0b1010);
    // Showing adds bits and keeps the others: 0b1010 | 0b0101 = 0b1111. Hiding then clears the two
    // low bits and leaves 0b1100.
    Ext::LayerCullingShow(*cam, 0b0101);
    EXPECT_EQ(cam->cullingMask, 0b1111);
    Ext::LayerCullingHide(*cam, 0b0011);
    EXPECT_EQ(cam->cullingMask, 0b1100);
    // The overload taking a name looks up the layer number, 12 here, and works on the bit 1 << 12.
    Ext::LayerCullingShow(*cam, "Head");
    EXPECT_EQ(cam->cullingMask, 0b1100 | (1 << 12));
    Ext::LayerCullingHide(*cam, "Head");
    EXPECT_EQ(cam->cullingMask, 0b1100);
    LogCapture log;
    // An unknown name has no bit to clear, so the mask must stay as it is and the name must appear
    // in the log.
    Ext::LayerCullingHide(*cam, "No Such Layer");
    EXPECT_EQ(cam->cullingMask, 0b1100);
    EXPECT_TRUE(log.Contains("No Such Layer"));
    Layers::Reset();
}

}  // namespace
}  // namespace sortie
