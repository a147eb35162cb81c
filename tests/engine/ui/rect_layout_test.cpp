// Rectangles, the canvas scaler, screen-to-local points and layout groups.
#include <cmath>
#include <limits>

#include "engine/ui/layout.h"
#include "tests/engine/ui/ui_test_util.h"

namespace sortie::ui::uitest {
namespace {

using RectLayout = UiFixture;

// Builds small trees of elements under the fixture's 800 x 600 canvas, sets layout fields, and
// compares the resulting corners with pixel values worked out by hand. Most tests write the fields
// first and then call UpdateCanvases, which carries them into the world corners and positions
// being checked. Corners run from lower-left (0) through upper-left (1) to upper-right (2), and y
// grows upwards. The scaler table needs no world, since it calls ComputeScale on a bare component.
struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected;  // in the parent's space: lower-left corner and size
};

TEST_F(RectLayout, AnchorsAndPivotsPlaceTheRectangleInItsParent) {
    // Parent: 400 x 200 centred in an 800 x 600 canvas, so its lower-left is (200, 200) in
    // screen pixels. Expected rectangles are in screen pixels.
    GameObject* parent = Element("Parent", {0, 0}, {400, 200});
    // The anchors pick a point or span in the parent, sizeDelta is added to that span, and the
    // pivot says which point of the rectangle sits there. For "stretched with insets" the span is
    // 400 x 200, so the size is 380 x 160, and centred on (400, 300) it starts at (210, 220). For
    // "pivot outside the rect" a pivot x of 2 on a width of 10 puts the left edge 20 left of 400,
    // at 380.
    const AnchorCase cases[] = {
        {"centre point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {350, 275, 100, 50}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {210, 220, 100, 50}},
        {"upper-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {100, 50},
         {495, 345, 100, 50}},
        {"stretched both ways", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 200, 400, 200}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {210, 220, 380, 160}},
        {"top edge strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {200, 370, 400, 30}},
        {"pivot outside the rect",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {2, 0},
         {0, 0},
         {10, 10},
         {380, 300, 10, 10}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Elements of earlier cases stay under the same parent. It has no layout group, so they do
        // not shift the one being checked.
        GameObject* go = Element(c.name, {0, 0}, {0, 0}, &parent->transform());
        auto* rt = go->GetComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.sizeDelta;
        ui().UpdateCanvases();
        // Two opposite corners fix an unrotated rectangle. The canvas has no scaler, so world
        // units here are screen pixels.
        const auto corners = rt->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, c.expected.x, 1e-3f);
        EXPECT_NEAR(corners[0].y, c.expected.y, 1e-3f);
        EXPECT_NEAR(corners[2].x, c.expected.xMax(), 1e-3f);
        EXPECT_NEAR(corners[2].y, c.expected.yMax(), 1e-3f);
    }
}

TEST_F(RectLayout, ChildrenFollowWhenTheParentChangesSize) {
    GameObject* parent = Element("Parent", {0, 0}, {400, 200});
    GameObject* child = Element("Child", {0, 0}, {0, 0}, &parent->transform());
    // Both anchors go to the parent's upper-right corner while the anchored position stays zero,
    // so the child's position is that corner: x = 400 + 200 = 600.
    child->GetComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1});
    ui().UpdateCanvases();
    EXPECT_NEAR(child->transform().position().x, 600, 1e-3f);
    // The parent shrinks around its centre (400, 300), which moves its upper-right corner to (400
    // + 100, 300 + 50). The child's own fields are not touched, so only the parent can have moved
    // it.
    parent->GetComponent<RectTransform>()->sizeDelta = {200, 100};
    ui().UpdateCanvases();
    EXPECT_NEAR(child->transform().position().x, 500, 1e-3f);
    EXPECT_NEAR(child->transform().position().y, 350, 1e-3f);
}

TEST_F(RectLayout, OffsetsAndEdgeInsetsAgreeWithAnchoredPositionAndSize) {
    GameObject* parent = Element("Parent", {0, 0}, {400, 200});
    auto* rt =
        Element("Child", {0, 0}, {0, 0}, &parent->transform())->GetComponent<RectTransform>();
    rt->Stretch();
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // The offsets are measured from the parent's lower-left and upper-right corners, so the width
    // is 400 - 10 - 30 and the height 200 - 20 - 40. The size is read without a canvas update in
    // between.
    EXPECT_EQ(rt->rect().size(), Vec2(360, 140));
    EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));
    // The parent's top edge is at y = 400, so an inset of 15 puts the child's top at 385. The call
    // also replaces the stretched height with a fixed 50.
    rt->SetInsetAndSizeFromParentEdge(Edge::Top, 15, 50);
    ui().UpdateCanvases();
    EXPECT_NEAR(rt->GetWorldCorners()[1].y, 400 - 15, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 50, 1e-3f);
}

TEST_F(RectLayout, ZeroAndNonFiniteValuesGiveEmptyFiniteRectangles) {
    GameObject* parent = Element("Parent", {0, 0}, {0, 0});
    auto* rt =
        Element("Child", {0, 0}, {0, 0}, &parent->transform())->GetComponent<RectTransform>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    rt->Stretch();
    // With a zero-sized parent the stretched width would be 0 - 50, and the height is not a
    // number. Both have to come out as 0, so that neither a negative nor a non-finite size reaches
    // the corners or the draw lists.
    rt->sizeDelta = {-50, nan};
    rt->anchoredPosition = {nan, std::numeric_limits<float>::infinity()};
    ui().UpdateCanvases();
    EXPECT_EQ(rt->rect().size(), Vec2(0, 0));
    EXPECT_TRUE(mathx::IsFinite(rt->transform().position()));
    ui().BuildDrawLists();  // no crash, nothing drawn from it
    Vec2 local;
    // A non-finite screen point is refused through the return value, so callers have to check that
    // before using the output.
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*rt, {nan, 1}, nullptr, local));
}

struct ScalerCase {
    Vec2 screen;
    float match;
    ScreenMatchMode mode;
    float scale;
};

TEST(CanvasScalerTable, ScalesWithTheScreenFromTheReferenceResolution) {
    // A match of 0 follows the width ratio and 1 the height ratio. Halfway is their geometric
    // mean, not their average: sqrt(0.5625 * 2.1667) is about 1.104, where the average would be
    // 1.365. Expand takes the smaller ratio and Shrink the larger.
    const ScalerCase cases[] = {
        {{1920, 1080}, 0, ScreenMatchMode::MatchWidthOrHeight, 1},
        {{1280, 720}, 0, ScreenMatchMode::MatchWidthOrHeight, 2.0f / 3},
        {{3840, 2160}, 1, ScreenMatchMode::MatchWidthOrHeight, 2},
        // A tall phone: width 1080 (0.5625 of 1920), height 2340 (2.1667 of 1080).
        {{1080, 2340}, 0, ScreenMatchMode::MatchWidthOrHeight, 0.5625f},
        {{1080, 2340}, 1, ScreenMatchMode::MatchWidthOrHeight, 2340.0f / 1080},
        {{1080, 2340},
         0.5f,
         ScreenMatchMode::MatchWidthOrHeight,
         std::sqrt(0.5625f * 2340.0f / 1080)},
        {{1080, 2340}, 0, ScreenMatchMode::Expand, 0.5625f},
        {{1080, 2340}, 0, ScreenMatchMode::Shrink, 2340.0f / 1080},
    };
    for (const ScalerCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.screen.x << "x" << c.screen.y << " match " << c.match);
        CanvasScaler s;
        s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
        s.referenceResolution = {1920, 1080};
        s.matchWidthOrHeight = c.match;
        s.screenMatchMode = c.mode;
        EXPECT_NEAR(s.ComputeScale(c.screen), c.scale, 1e-4f);
    }
    CanvasScaler bad;
    bad.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // A zero reference width would mean dividing by zero. The scale falls back to 1 even though
    // the reference height is usable.
    bad.referenceResolution = {0, 1080};
    EXPECT_EQ(bad.ComputeScale({1280, 720}), 1);
}

TEST_F(RectLayout, ScaledOverlayCanvasMapsReferenceUnitsToPixels) {
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // Both axes give the same ratio, 800 / 1600 and 600 / 1200, so the result does not depend on
    // the match setting.
    scaler->referenceResolution = {1600, 1200};  // the 800 x 600 screen is half of it
    auto* rt = Element("Corner", {0, 0}, {200, 100})->GetComponent<RectTransform>();
    rt->SetAnchors({1, 0}, {1, 0});
    rt->SetPivot({1, 0});
    ui().UpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    // The canvas rectangle is measured in reference units, not pixels, so children lay themselves
    // out in a 1600 x 1200 space.
    EXPECT_EQ(canvasObject->GetComponent<RectTransform>()->rect().size(), Vec2(1600, 1200));
    const auto c = rt->GetWorldCorners();
    EXPECT_NEAR(c[0].x, 700, 1e-3f);  // 100 pixels wide at the right edge
    EXPECT_NEAR(c[2].y, 50, 1e-3f);
}

TEST_F(RectLayout, ScreenPointToLocalPointHandlesPivotScaleRotationAndWorldCanvases) {
    GameObject* go = Element("Box", {100, 0}, {200, 100});
    auto* rt = go->GetComponent<RectTransform>();
    // With the pivot at the lower-left corner, the local origin is the anchored point, 100 pixels
    // right of the canvas centre.
    rt->SetPivot({0, 0});
    go->transform().SetLocalScale({2, 2, 1});
    ui().UpdateCanvases();
    Vec2 local;
    // Local units are taken before scaling: 40 and 20 pixels from the pivot at scale 2 give 20 and
    // 10.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*rt, Screen({100 + 40, 20}), nullptr, local));
    EXPECT_NEAR(local.x, 20, 1e-3f);
    EXPECT_NEAR(local.y, 10, 1e-3f);
    go->transform().SetLocalEulerAngles({0, 0, 90});
    ui().UpdateCanvases();
    // After the quarter turn, a point 40 pixels straight above the pivot lies along the local x
    // axis. Taking absolute values leaves the direction of the turn open.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*rt, Screen({100, 40}), nullptr, local));
    EXPECT_NEAR(std::abs(local.x), 20, 1e-3f);
    EXPECT_NEAR(std::abs(local.y), 0, 1e-3f);

    // A world-space rectangle 2 m wide facing a camera 5 m away.
    GameObject* wc = world.CreateObject("World Canvas");
    auto* wrt = wc->AddComponent<RectTransform>();
    wrt->sizeDelta = {200, 100};
    wc->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    // At 0.01 m per unit, the 200 unit width becomes 2 m, so the right edge is at world x = 1.
    wc->transform().SetLocalScale(Vec3(0.01f));
    wc->transform().SetPosition({0, 0, 5});
    const ScreenCamera cam = ScreenCamera::Perspective({0, 0, 0}, QuatIdentity(), 60, {800, 600});
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*wrt, {400, 300}, &cam, local));
    EXPECT_NEAR(local.x, 0, 1e-2f);
    EXPECT_NEAR(local.y, 0, 1e-2f);
    // Projecting the right edge to the screen and converting it back must return half the width,
    // 100 units. This spares working out the perspective by hand.
    const auto right = cam.WorldToScreen({1, 0, 5});
    ASSERT_TRUE(right.has_value());
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*wrt, Vec2(*right), &cam, local));
    EXPECT_NEAR(local.x, 100, 1e-1f);
}

TEST_F(RectLayout, VerticalGroupStacksChildrenAndSharesExtraSpaceByFlexibleWeight) {
    GameObject* box = Element("Box", {0, 0}, {200, 300});
    auto* g = box->AddComponent<VerticalLayoutGroup>();
    g->padding = RectOffset{10, 10, 20, 20};
    g->spacing = 5;
    std::vector<RectTransform*> kids;
    // A negative weight takes no share of the extra space, so the first child stays at its
    // preferred 40.
    const float flex[] = {-1, 1, 3};
    for (int i = 0; i < 3; ++i) {
        GameObject* c = Element("c" + std::to_string(i), {0, 0}, {10, 10}, &box->transform());
        auto* e = c->AddComponent<LayoutElement>();
        e->preferredHeight = 40;
        e->flexibleHeight = flex[i];
        kids.push_back(c->GetComponent<RectTransform>());
    }
    g->childForceExpandHeight = false;
    ui().UpdateCanvases();
    // Inner height 260, spacing 10, preferred 120: 130 extra shared 1:3 by the last two.
    const float heights[] = {40, 40 + 32.5f, 40 + 97.5f};
    // Walks down from the inner top edge: the children start at 430, 385 and 307.5, and the last
    // ends at 170, exactly the bottom padding above the box's lower edge.
    float top = 450 - 20;  // the box spans y 150..450
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto c = kids[i]->GetWorldCorners();
        EXPECT_NEAR(c[1].y, top, 1e-3f);
        EXPECT_NEAR(c[1].y - c[0].y, heights[i], 1e-3f);
        EXPECT_NEAR(c[0].x, 300 + 10, 1e-3f);  // stretched across the inner width
        EXPECT_NEAR(c[2].x - c[0].x, 180, 1e-3f);
        top -= heights[i] + 5;
    }
    // Axis 1 is vertical. The preferred size counts padding, preferred heights and spacing, but
    // not the 130 of extra space handed out.
    EXPECT_NEAR(g->PreferredSize(1), 20 + 20 + 120 + 10, 1e-3f);
}

TEST_F(RectLayout, HorizontalGroupAlignsFixedSizeChildrenAndSkipsIgnored) {
    GameObject* box = Element("Box", {0, 0}, {400, 100});
    auto* g = box->AddComponent<HorizontalLayoutGroup>();
    // With control and expansion off, the children keep their own sizes, so the row is 50 + 10 +
    // 70 = 130 wide and the group only positions them.
    g->childControlWidth = g->childControlHeight = false;
    g->childForceExpandWidth = g->childForceExpandHeight = false;
    g->spacing = 10;
    g->childAlignment = TextAnchor::MiddleRight;
    auto* a = Element("a", {0, 0}, {50, 20}, &box->transform())->GetComponent<RectTransform>();
    auto* b = Element("b", {0, 0}, {70, 40}, &box->transform())->GetComponent<RectTransform>();
    GameObject* ignored = Element("ignored", {123, 45}, {10, 10}, &box->transform());
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    ui().UpdateCanvases();
    // The box spans x 200..600, y 250..350; 130 used, right aligned.
    EXPECT_NEAR(a->GetWorldCorners()[0].x, 600 - 130, 1e-3f);
    EXPECT_NEAR(b->GetWorldCorners()[2].x, 600, 1e-3f);
    EXPECT_NEAR(a->GetWorldCorners()[0].y, 300 - 10, 1e-3f);  // centred vertically
    // The ignored child keeps its anchored position relative to the box centre and adds nothing to
    // the 130 used.
    EXPECT_NEAR(ignored->transform().position().x, 400 + 123, 1e-3f);
}

TEST_F(RectLayout, GridFillsRowsOfCellsWithinTheWidth) {
    GameObject* box = Element("Box", {0, 0}, {230, 300});
    auto* g = box->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 5; ++i)
        kids.push_back(Element("c" + std::to_string(i), {0, 0}, {1, 1}, &box->transform())
                           ->GetComponent<RectTransform>());
    ui().UpdateCanvases();
    // Two cells and a gap take 210 of the 230 width, while a third would need 320. Five children
    // therefore make 2 columns and 3 rows, in that order in the result.
    EXPECT_EQ(g->GridShape(5), glm::ivec2(2, 3));
    // The box spans x 285..515, y 150..450; child 1 is column 1, child 4 is row 2.
    EXPECT_NEAR(kids[1]->GetWorldCorners()[0].x, 285 + 110, 1e-3f);
    EXPECT_NEAR(kids[4]->GetWorldCorners()[1].y, 450 - 2 * 55, 1e-3f);
    EXPECT_NEAR(g->PreferredSize(1), 3 * 50 + 2 * 5, 1e-3f);
    g->constraint = GridConstraint::FixedColumnCount;
    g->constraintCount = 0;  // invalid: treated as 1
    // The shape is worked out from the current fields on request, so no canvas update is needed
    // after changing the constraint.
    EXPECT_EQ(g->GridShape(5), glm::ivec2(1, 5));
}

TEST_F(RectLayout, ContentSizeFitterTakesTheGroupsPreferredHeight) {
    GameObject* content = Element("Content", {0, 0}, {200, 0});
    auto* g = content->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i)
        Element("e" + std::to_string(i), {0, 0}, {10, 10}, &content->transform())
            ->AddComponent<LayoutElement>()
            ->preferredHeight = 30;
    ui().UpdateCanvases();
    // Four children of 30 with no spacing or padding set give 120. The content starts with height
    // 0, so this height comes from the fitter.
    EXPECT_NEAR(content->GetComponent<RectTransform>()->rect().height, 120, 1e-3f);
}

}  // namespace
}  // namespace sortie::ui::uitest
