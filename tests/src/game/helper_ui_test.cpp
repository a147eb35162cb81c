// The game's UI factories: overlay canvases and UI elements.
#include "src/game/helper_ui.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_test_util.h"

namespace sortie {
namespace {

using HelperUi = ui::uitest::UiFixture;

// The size passed to NewCanvas becomes the scaler's reference resolution, so element sizes are
// given in units of a 1920 x 1080 screen whatever the real one is.
TEST_F(HelperUi, FactoriesBuildCanvasesAndElementsAsTheHelpersDescribe) {
    GameObject* manager = world.CreateObject("UIManager");
    ui::Canvas* c =
        helper_ui::NewCanvas("UI Buttons MainObject", {1920, 1080}, &manager->transform());
    EXPECT_EQ(c->transform().parent(), &manager->transform());
    EXPECT_EQ(c->renderMode, ui::RenderMode::ScreenSpaceOverlay);
    auto* scaler = c->GetComponent<ui::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode, ui::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution, Vec2(1920, 1080));
    EXPECT_NE(c->GetComponent<ui::GraphicRaycaster>(), nullptr);
    GameObject* marker =
        helper_ui::NewUIElement("A_ScreenTarget", &c->transform(), {0, 0}, {70, 70}, {1, 1, 1});
    EXPECT_EQ(marker->layer(), ui::kUiLayer);
    EXPECT_NE(marker->GetComponent<ui::CanvasRenderer>(), nullptr);
    EXPECT_EQ(marker->GetComponent<ui::RectTransform>()->sizeDelta, Vec2(70, 70));
    EXPECT_EQ(marker->transform().localScale(), Vec3(1));
    // The canvas scale has to be brought up to date before the corners are read.
    ui().UpdateCanvases();
    // 800 x 600 against 1920 x 1080 (match width): 70 units are 70 * 800 / 1920 pixels.
    const auto corners = marker->GetComponent<ui::RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their difference in x is the width, about 29.17
    // pixels.
    EXPECT_NEAR(corners[2].x - corners[0].x, 70 * 800.0f / 1920, 1e-3f);
    // The two x values add up to twice the centre, so 800 puts the marker at 400, the middle of
    // the screen.
    EXPECT_NEAR(corners[0].x + corners[2].x, 800, 1e-3f);
}

}  // namespace
}  // namespace sortie
