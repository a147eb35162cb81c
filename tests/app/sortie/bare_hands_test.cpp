// The character on the proving ground starts with bare hands, and the aim binding (the right
// mouse button) zooms its third-person camera and ends the zoom again.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "src/inventory/inventory_manager.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

class BareHandsOnTheProvingGround : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
    }
};

TEST_F(BareHandsOnTheProvingGround, TheRightMouseButtonZoomsTheThirdPersonCameraAndEndsIt) {
    LogCapture log;
    Frames(test::kSettledFrames);
    ASSERT_NO_FATAL_FAILURE(PutWeaponAway());
    Frames(1);
    auto* inventory = Inventory();
    ASSERT_NE(inventory, nullptr);
    EXPECT_TRUE(character->anim->GetBool("NoWeapons"));
    ASSERT_EQ(character->TypeOfCamera, CharacterHelper::CameraType::ThirdPerson);
    ASSERT_TRUE(rig->Camera);
    const float normal = rig->Camera->fieldOfView;

    Script({{{"frame", 0}, {"tap", "Mouse1"}}, {{"frame", 10}, {"tap", "Mouse1"}}});
    Frames(5);
    EXPECT_TRUE(rig->CameraAim);
    EXPECT_TRUE(character->anim->GetBool("Aim"));
    const float zoomed = rig->Camera->fieldOfView;
    EXPECT_NEAR(zoomed, character->CameraParameters.tpAimDepth, 0.5f);
    EXPECT_LT(zoomed, normal - 10) << "the field of view narrows";

    Frames(70);  // the second press, then a second of easing back out
    EXPECT_FALSE(rig->CameraAim);
    EXPECT_FALSE(character->anim->GetBool("Aim"));
    EXPECT_NEAR(rig->Camera->fieldOfView, normal, 0.5f) << "back to the normal view";
    EXPECT_EQ(log.Count(LogLevel::Error), 0)
        << (log.messages().empty() ? "" : log.messages()[0].text);
}

}  // namespace
}  // namespace sortie
