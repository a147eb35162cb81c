// UI animations played by name: last keyframe, loops, cross-fades, active flags, time modes.
#include "engine/core/log.h"
#include "engine/ui/ui_animation.h"
#include "tests/engine/ui/ui_test_util.h"

namespace sortie::ui::uitest {
namespace {

class Animations : public UiFixture {
protected:
    // Makes a clip with one curve running straight from v0 at time 0 to v1 at length. The path
    // names a child of the object that holds the Animation, and an empty path means that object
    // itself.
    UiAnimationClip Clip(std::string name, std::string property, float v0, float v1,
                         float length = 1, std::string path = "") {
        UiAnimationClip c;
        c.name = std::move(name);
        c.curves.push_back(
            {std::move(path), std::move(property), AnimationCurve::Linear(0, v0, length, v1)});
        return c;
    }
};

TEST_F(Animations, APlayedClipEndsAtItsLastKeyframeAndStops) {
    GameObject* dialog = Element("PauseDialog", {0, 0}, {300, 200});
    auto* anim = dialog->AddComponent<Animation>();
    UiAnimationClip clip = Clip("PauseDialogAnim", "localScale.x", 0.2f, 1.0f, 0.5f);
    // Curves added here share the first one's 0.5 s, so the three properties finish together.
    clip.curves.push_back({"", "anchoredPosition.y", AnimationCurve::Linear(0, -300, 0.5f, 0)});
    clip.curves.push_back({"", "alpha", AnimationCurve::Linear(0, 0, 0.5f, 1)});
    // The alpha curve drives a CanvasGroup, so the component is in place before Play takes its
    // first sample.
    dialog->AddComponent<CanvasGroup>();
    anim->AddClip(clip);
    ASSERT_TRUE(anim->Play("PauseDialogAnim"));
    EXPECT_TRUE(anim->IsPlaying("PauseDialogAnim"));
    EXPECT_NEAR(dialog->transform().localScale().x, 0.2f, 1e-5f);  // sampled at once
    // The steps do not land on the end: seven give 0.49 s and the eighth 0.56 s. The exact final
    // values below therefore need a sample at the last keyframe, since stopping at 0.49 s would
    // leave the scale near 0.984.
    for (int i = 0; i < 10; ++i) world.Frame(0.07f);               // 0.7 s, past the end
    EXPECT_FALSE(anim->IsPlaying("PauseDialogAnim"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(dialog->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(dialog->GetComponent<RectTransform>()->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(dialog->GetComponent<CanvasGroup>()->alpha, 1);
}

TEST_F(Animations, LoopingBlinkAnimatesAChildsColourAndClampForeverKeepsPlaying) {
    GameObject* coins = Element("TotalEarning", {0, 0}, {200, 50});
    Image* icon = ImageAt("Icon", {0, 0}, {20, 20}, &coins->transform());
    auto* anim = coins->AddComponent<Animation>();
    UiAnimationClip blink = Clip("Blinko", "color.a", 1, 0, 0.4f, "Icon");
    // Runs 0.4 s forward and 0.4 s back. After 0.6 s it is 0.2 s into the way back, which is the
    // middle of the curve, so the alpha is 0.5.
    blink.wrapMode = WrapMode::PingPong;
    anim->AddClip(blink);
    anim->Play("Blinko");
    for (int i = 0; i < 20; ++i) world.Frame(0.02f);  // 0.4 s: the far end
    EXPECT_NEAR(icon->color.a, 0, 1e-4f);
    for (int i = 0; i < 10; ++i) world.Frame(0.02f);  // back half way
    EXPECT_NEAR(icon->color.a, 0.5f, 1e-4f);
    EXPECT_TRUE(anim->IsPlaying("Blinko"));
    UiAnimationClip hold = Clip("Hold", "localScale.y", 1, 2, 0.1f);
    // The loop below steps 0.4 s through a 0.1 s clip. The value holds at 2 and the clip still
    // counts as playing, unlike the clip in the test above, which stops at its end.
    hold.wrapMode = WrapMode::ClampForever;
    anim->AddClip(hold);
    anim->Play("Hold");
    EXPECT_FALSE(anim->IsPlaying("Blinko"));
    for (int i = 0; i < 20; ++i) world.Frame(0.02f);
    EXPECT_TRUE(anim->IsPlaying("Hold"));
    EXPECT_FLOAT_EQ(coins->transform().localScale().y, 2);
}

TEST_F(Animations, CrossFadeBlendsFromTheOldClipToTheNew) {
    GameObject* go = Element("Panel", {0, 0}, {10, 10});
    auto* anim = go->AddComponent<Animation>();
    // Both clips hold a constant, so x shows the blend weight directly: 0.2 s into a 0.4 s fade
    // gives 100 * 0.5 + 200 * 0.5 = 150.
    UiAnimationClip a = Clip("A", "anchoredPosition.x", 100, 100, 1);
    a.wrapMode = WrapMode::Loop;
    UiAnimationClip b = Clip("B", "anchoredPosition.x", 200, 200, 1);
    b.wrapMode = WrapMode::Loop;
    anim->AddClip(a);
    anim->AddClip(b);
    anim->Play("A");
    anim->CrossFade("B", 0.4f);
    for (int i = 0; i < 10; ++i) world.Frame(0.02f);  // half way through the fade
    const float x = go->GetComponent<RectTransform>()->anchoredPosition.x;
    EXPECT_NEAR(x, 150, 1e-2f);
    // Brings the total to 0.5 s, past the fade, after which the old clip no longer counts as
    // playing.
    for (int i = 0; i < 15; ++i) world.Frame(0.02f);
    EXPECT_NEAR(go->GetComponent<RectTransform>()->anchoredPosition.x, 200, 1e-3f);
    EXPECT_FALSE(anim->IsPlaying("A"));
    EXPECT_TRUE(anim->IsPlaying("B"));
    anim->CrossFade("A", 0);  // zero fade switches at once
    EXPECT_TRUE(anim->IsPlaying("A"));
    EXPECT_FALSE(anim->IsPlaying("B"));
}

TEST_F(Animations, ActiveFlagsScaledTimeAndMissingClips) {
    GameObject* go = Element("Effect", {0, 0}, {10, 10});
    GameObject* child = Element("Burst", {0, 0}, {10, 10}, &go->transform());
    auto* anim = go->AddComponent<Animation>();
    UiAnimationClip c;
    c.name = "Show";
    // A flag is driven by a number curve. The keys at 0.2 and 0.2001 make the rise almost a step,
    // so the child stays off until 0.2 s and is on from then.
    c.curves.push_back(
        {"Burst", "active",
         AnimationCurve(std::vector<CurveKey>{{0, 0}, {0.2f, 0}, {0.2001f, 1}, {0.3f, 1}})});
    anim->AddClip(c);
    anim->Play("Show");
    // Play samples at once, so the child is already off before a frame has run.
    EXPECT_FALSE(child->activeSelf());
    world.time().timeScale = 0;  // scaled time stands still
    for (int i = 0; i < 20; ++i) world.Frame(0.02f);
    EXPECT_TRUE(anim->IsPlaying("Show"));
    // The same 0.4 s of frames now advances the clip past its 0.3 s end, although timeScale is
    // still 0.
    anim->unscaledTime = true;
    for (int i = 0; i < 20; ++i) world.Frame(0.02f);
    EXPECT_FALSE(anim->IsPlaying("Show"));
    EXPECT_TRUE(child->activeSelf());
    LogCapture capture;
    // An unknown name is refused with a single warning that names the clip.
    EXPECT_FALSE(anim->Play("CoinsGPUIAnimation"));
    EXPECT_EQ(capture.Count(LogLevel::Warning, "CoinsGPUIAnimation"), 1);
}

TEST_F(Animations, PlayAutomaticallyStartsTheDefaultClipOnEnable) {
    GameObject* go = Element("Auto", {0, 0}, {10, 10});
    // Switched off first, so that enabling happens after the clip is added and chosen. On an
    // active object the component would be enabled before it had a clip to play.
    go->SetActive(false);
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(Clip("Pop", "localScale.x", 3, 1, 0.1f));
    anim->clip = "Pop";
    go->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 3);
}

}  // namespace
}  // namespace sortie::ui::uitest
