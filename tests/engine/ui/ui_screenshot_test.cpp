// The sample canvas drawn for real under a virtual X server (Xvfb, Mesa's software GL): the
// text, a sliced button and a filled bar appear where the layout puts them. Skips, saying
// why, when no GL 3.3 window can be opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/render/screen.h"
#include "engine/render/sdl_platform.h"
#include "engine/ui/engine_bridge.h"
#include "engine/ui/ui_sample.h"
#include "engine/ui/ui_system.h"
#include "tests/support/xvfb_window.h"

namespace sortie::ui {
namespace {

constexpr int kWidth = 640, kHeight = 360;

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new test::XvfbWindow(kWidth, kHeight));

struct Rgb {
    int r = 0, g = 0, b = 0;
    int brightness() const { return (r + g + b) / 3; }
};

class UiScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::XvfbWindow::platform)
            GTEST_SKIP() << "no window for the UI screenshot: " << test::XvfbWindow::why;
        platform = test::XvfbWindow::platform;
        RegisterRenderTypes();
        world.MakeCurrent();
        world.System<RenderSystem>().SetPlatform(platform);
        Screen::SetSize(platform->PixelWidth(), platform->PixelHeight());
        ConnectUiToEngine(world);
        sample = BuildUiSample(world, Vec2(platform->PixelWidth(), platform->PixelHeight()));
        // The camera the world-space bar is seen through.
        GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPositionAndRotation(sample.cameraPosition, sample.cameraRotation);
        cam->AddComponent<Camera>()->fieldOfView = sample.cameraFov;
    }
    void TearDown() override {
        if (platform) world.System<RenderSystem>().SetPlatform(nullptr);
    }
    void Draw() {
        for (int i = 0; i < 3; ++i) {
            platform->PumpEvents();
            world.Frame(1.0f / 60.0f);
        }
        ASSERT_TRUE(platform->ReadPixels(pixels, w, h));
        if (const char* dir = std::getenv("SORTIE_UI_SCREENSHOT_DIR"))
            platform->SaveScreenshot(std::string(dir) + "/ui_sample.png");
    }
    // The pixel at a screen point (origin bottom-left).
    Rgb At(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, w - 1);
        const int y = std::clamp(h - 1 - static_cast<int>(p.y), 0, h - 1);
        const uint8_t* px = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        return {px[0], px[1], px[2]};
    }
    Rect ScreenRect(Component& c) const {
        const auto corners = c.GetComponent<RectTransform>()->GetWorldCorners();
        return Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x,
                    corners[2].y - corners[0].y};
    }

    SdlPlatform* platform = nullptr;
    World world;
    UiSample sample;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
};

TEST_F(UiScreenshot, TextSlicedButtonAndFilledBarAppearWhereTheLayoutSays) {
    Draw();
    ASSERT_EQ(w, kWidth);
    // The title: near-white glyph pixels inside its rectangle, none in its left fifth (the
    // centred word does not reach there).
    GameObject* title = world.Find("UI/Menu/Panel/Title");
    ASSERT_NE(title, nullptr);
    const Rect text = ScreenRect(title->transform());
    auto brightIn = [&](const Rect& r) {
        int n = 0;
        for (float y = r.yMin(); y < r.yMax(); y += 1)
            for (float x = r.xMin(); x < r.xMax(); x += 1) n += At({x, y}).brightness() > 170;
        return n;
    };
    EXPECT_GT(brightIn(text), 60) << "no text drawn in the title rectangle";
    Rect margin = text;
    margin.width = text.width * 0.2f;
    EXPECT_EQ(brightIn(margin), 0);
    // The Play button: its sliced body is the dark control colour, away from the label, and its
    // rounded corner lets the panel behind show (the corner texel is transparent).
    const Rect play = ScreenRect(*sample.play);
    const Rgb body = At({play.xMin() + 6, play.center().y});
    EXPECT_LT(body.brightness(), 70);
    const Rgb corner = At({play.xMin() + 0.5f, play.yMax() - 0.5f});
    const Rgb inside = At({play.xMin() + 6, play.yMax() - 6});
    EXPECT_NE(corner.brightness(), inside.brightness()) << "the button corner is not rounded";
    EXPECT_NEAR(inside.brightness(), body.brightness(), 6) << "the sliced body is not even";
    // The energy bar is filled to 70% in the accent colour (orange), dark beyond.
    const Rect bar = ScreenRect(*sample.energyFill);
    const Rgb filled = At({bar.xMin() + bar.width * 0.35f, bar.center().y});
    const Rgb empty = At({bar.xMin() + bar.width * 0.85f, bar.center().y});
    EXPECT_GT(filled.r, 180);
    EXPECT_GT(filled.r, filled.b + 100);
    EXPECT_LT(empty.r, 80);
    // The world-space health bar above the cube: green where its fill is.
    Vec2 hb;
    ASSERT_TRUE(
        world.System<UiSystem>().ElementScreenCenter(*sample.healthFill->rectTransform(), hb));
    const Rgb green = At(hb - Vec2(10, 0));
    EXPECT_GT(green.g, green.r + 60);
}

}  // namespace
}  // namespace sortie::ui
