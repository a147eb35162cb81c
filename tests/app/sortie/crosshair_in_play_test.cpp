// The crosshair of the player's camera rig on the proving ground, played through the input
// with the rifle: hidden in third person until aiming, shown in first person, its parts spread
// while moving and eased back at rest, and the character prefab wires all its parts.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "src/camera/camera_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

class CrosshairInPlay : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
        Frames(test::kSettledFrames + 90);  // the rifle is taken
        ASSERT_TRUE(rig->Crosshair);
    }
    bool Shown() const { return rig->Crosshair->gameObject().activeInHierarchy(); }
    // The up part's offset above the centre, UI units.
    float UpOffset() const {
        return rig->upPart->GetComponent<ui::RectTransform>()->anchoredPosition.y;
    }
};

TEST_F(CrosshairInPlay, ThePrefabWiresEveryPartAndTheRifleGivesThemSprites) {
    for (const Ref<ui::Image>* part :
         {&rig->upPart, &rig->downPart, &rig->rightPart, &rig->leftPart, &rig->middlePart}) {
        ASSERT_TRUE(*part);
        EXPECT_TRUE((*part)->sprite) << (*part)->gameObject().name() << " has no sprite";
        EXPECT_TRUE((*part)->transform().IsChildOf(*rig->Crosshair))
            << (*part)->gameObject().name();
    }
}

TEST_F(CrosshairInPlay, ThirdPersonShowsItWhileAimingAndMovingSpreadsItUntilRest) {
    ASSERT_EQ(character->TypeOfCamera, CharacterHelper::CameraType::ThirdPerson);
    EXPECT_FALSE(Shown()) << "third person without aiming";
    Script({{{"frame", 0}, {"tap", "Mouse1"}}});
    Frames(60);
    ASSERT_TRUE(rig->CameraAim);
    EXPECT_TRUE(Shown());
    for (const Ref<ui::Image>* part :
         {&rig->upPart, &rig->downPart, &rig->rightPart, &rig->leftPart, &rig->middlePart})
        EXPECT_TRUE((*part)->gameObject().activeSelf()) << "the rifle's sight has all five parts";
    EXPECT_NEAR(UpOffset(), 30, 1) << "at rest";

    Script({{{"frame", 0}, {"press", "W"}}, {{"frame", 90}, {"release", "W"}}});
    Frames(80);
    EXPECT_NEAR(UpOffset(), 60, 3) << "moving spreads it to twice";
    Frames(100);
    EXPECT_NEAR(UpOffset(), 30, 2) << "back at rest it closes again";
}

TEST_F(CrosshairInPlay, FirstPersonShowsItAtRestAndWhileWalking) {
    Script({{{"frame", 0}, {"tap", "V"}}});
    Frames(60);
    ASSERT_EQ(character->TypeOfCamera, CharacterHelper::CameraType::FirstPerson);
    EXPECT_TRUE(Shown());
    Script({{{"frame", 0}, {"press", "W"}}});
    Frames(60);
    EXPECT_TRUE(Shown()) << "walking keeps it";
    EXPECT_GT(UpOffset(), 50) << "spread while walking";
}

}  // namespace
}  // namespace sortie
