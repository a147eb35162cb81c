// Image meshes (simple, sliced, filled), texts, placeholders and the canvas draw lists.
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "engine/ui/outline.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "tests/engine/ui/ui_test_util.h"

namespace sortie::ui::uitest {
namespace {

// Area covered by a mesh's triangles (positions in local units).
float MeshArea(const UiMesh& m) {
    float area = 0;
    // Testing i + 2 against the size, rather than i against size - 2, keeps the unsigned
    // arithmetic from wrapping when the mesh is empty.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        // Half the absolute cross product, so winding does not matter. Overlapping triangles count
        // twice, which lets the area checks notice meshes that fold over themselves.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// An opaque white sprite. As the sliced test below shows, the border is given as left, bottom,
// right, top.
std::shared_ptr<Sprite> TestSprite(int w, int h, Vec4 border = Vec4(0)) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    return Sprite::FromTexture(MakeTexture(w, h, std::move(px), "test"), border);
}

using Graphics = UiFixture;

// One row of the fill table. expectedFraction is the share of the rectangle that must be covered
// after clamping, so it differs from amount for out-of-range and NaN input.
struct FillCase {
    FillMethod method;
    // A plain int because its meaning depends on the method: the tests below cast it from
    // OriginHorizontal or from Origin360.
    int origin;
    bool clockwise;
    float amount;
    float expectedFraction;
};

TEST_F(Graphics, FilledImagesCoverTheirFillAmountOfTheRectangle) {
    Image* img = ImageAt("Bar", {0, 0}, {200, 100});
    img->type = ImageType::Filled;
    // The radial rows use only empty, quarter, half and full amounts. Those angles cut a 200 x 100
    // rectangle into equal parts; at 0.1, a 36 degree sweep would not cover exactly a tenth of the
    // area.
    const FillCase cases[] = {
        {FillMethod::Horizontal, 0, true, 0.25f, 0.25f},
        {FillMethod::Horizontal, 1, true, 0.6f, 0.6f},
        {FillMethod::Vertical, 0, true, 0.5f, 0.5f},
        {FillMethod::Radial360, 0, true, 0.5f, 0.5f},
        {FillMethod::Radial360, 2, false, 0.25f, 0.25f},
        {FillMethod::Radial360, 1, true, 1.0f, 1.0f},
        {FillMethod::Radial180, 0, true, 0.5f, 0.5f},
        {FillMethod::Radial90, 0, true, 1.0f, 1.0f},
        {FillMethod::Horizontal, 0, true, 0.0f, 0.0f},
        {FillMethod::Horizontal, 0, true, 7.0f, 1.0f},  // clamped
        {FillMethod::Radial360, 0, true, -1.0f, 0.0f},  // clamped
        {FillMethod::Radial360, 0, true, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << " origin "
                                          << c.origin << " amount " << c.amount);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        // A fresh mesh for each row, so no triangles of an earlier case can enter the area.
        UiMesh m;
        img->PopulateMesh(m, {});
        EXPECT_NEAR(MeshArea(m) / (200 * 100), c.expectedFraction, 1e-3f);
    }
}

TEST_F(Graphics, HorizontalFillFromTheRightKeepsTheRightEdgeAndItsUv) {
    Image* img = ImageAt("Bar", {0, 0}, {200, 100});
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Horizontal;
    img->fillOrigin = static_cast<int>(OriginHorizontal::Right);
    img->fillAmount = 0.25f;
    UiMesh m;
    img->PopulateMesh(m, {});
    ASSERT_EQ(m.vertices.size(), 4u);
    // Start far above any real coordinate, so the first vertex always replaces them.
    float minX = 1e9f, minU = 1e9f;
    for (const auto& v : m.vertices)
        minX = std::min(minX, v.position.x), minU = std::min(minU, v.uv.x);
    // A quarter of 200 is a strip 50 wide, x 50..100, showing u 0.75..1. The picture is therefore
    // cut off, not squeezed into the strip.
    EXPECT_NEAR(minX, 50, 1e-3f);  // rect spans -100..100
    EXPECT_NEAR(minU, 0.75f, 1e-4f);
}

TEST_F(Graphics, RadialFillSweepsClockwiseFromItsOrigin) {
    // Radial360 from the bottom, clockwise, a quarter: the lower-left quadrant.
    Image* img = ImageAt("Dial", {0, 0}, {100, 100});
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = static_cast<int>(Origin360::Bottom);
    // fillClockwise is not set, so this also relies on clockwise being the default. The sweep goes
    // from straight down to straight left, hence no vertex may have a positive x or y.
    img->fillAmount = 0.25f;
    UiMesh m;
    img->PopulateMesh(m, {});
    for (const auto& v : m.vertices) {
        EXPECT_LE(v.position.x, 1e-3f);
        EXPECT_LE(v.position.y, 1e-3f);
    }
}

TEST_F(Graphics, SlicedCornersKeepTheirPixelSizeAndMapToTheBorderTexels) {
    // Four different borders, so that swapped sides would show up in the corner sizes.
    auto sprite = TestSprite(32, 32, Vec4(8, 6, 10, 4));
    Image* img = ImageAt("Box", {0, 0}, {300, 120});
    img->sprite = sprite;
    img->type = ImageType::Sliced;
    UiMesh m;
    img->PopulateMesh(m, {});
    // Nine pieces of four vertices each, with none shared: neighbouring pieces have separate
    // vertices. In each quad vertex 0 is the lower-left corner and vertex 2 the upper-right.
    ASSERT_EQ(m.vertices.size(), 9u * 4);
    // The first quad is the lower-left corner: 8 x 6 units, uv from (0, 26/32) to (8/32, 1).
    const auto& q = m.vertices;
    EXPECT_NEAR(q[0].position.x, -150, 1e-3f);
    EXPECT_NEAR(q[2].position.x - q[0].position.x, 8, 1e-3f);
    EXPECT_NEAR(q[2].position.y - q[0].position.y, 6, 1e-3f);
    EXPECT_NEAR(q[0].uv.y, 1.0f, 1e-4f);  // bottom row of the texture
    EXPECT_NEAR(q[2].uv.x, 8.0f / 32, 1e-4f);
    EXPECT_NEAR(q[2].uv.y, 1.0f - 6.0f / 32, 1e-4f);
    // The upper-right corner (last quad): 10 x 4 units ending at the rectangle's corner.
    const Vertex2D* last = &q[8 * 4];
    EXPECT_NEAR(last[2].position.x, 150, 1e-3f);
    EXPECT_NEAR(last[2].position.x - last[0].position.x, 10, 1e-3f);
    EXPECT_NEAR(last[2].position.y - last[0].position.y, 4, 1e-3f);
    // The nine pieces have to tile the rectangle exactly; a gap or an overlap would change the
    // sum.
    EXPECT_NEAR(MeshArea(m), 300 * 120, 1e-1f);
    // Without the centre, a hole of 282 x 110 remains: the width less 8 + 10 and the height less 6
    // + 4. That leaves 36000 - 31020 = 4980.
    img->fillCenter = false;
    UiMesh hollow;
    img->PopulateMesh(hollow, {});
    EXPECT_NEAR(MeshArea(hollow), 300 * 120 - (300 - 18) * (120 - 10), 1e-1f);
}

TEST_F(Graphics, SlicedBordersLargerThanTheRectangleShrinkWithoutCrossing) {
    auto sprite = TestSprite(64, 64, Vec4(30, 30, 30, 30));
    Image* img = ImageAt("Tiny", {0, 0}, {20, 0});
    img->sprite = sprite;
    img->type = ImageType::Sliced;
    UiMesh m;
    img->PopulateMesh(m, {});
    EXPECT_TRUE(m.vertices.empty());  // zero height draws nothing
    // The borders want 30 + 30 = 60 units each way, but only 20 x 10 is available. The mesh can be
    // filled again because the zero-height call left it empty.
    img->rectTransform()->sizeDelta = {20, 10};
    img->PopulateMesh(m, {});
    const Vec4 b = img->AdjustedBorders(img->rectTransform()->rect());
    // Opposite borders shrink until together they just fill the side, which leaves no room for a
    // centre.
    EXPECT_NEAR(b.x + b.z, 20, 1e-4f);
    EXPECT_NEAR(b.y + b.w, 10, 1e-4f);
    for (const auto& v : m.vertices) {
        EXPECT_TRUE(mathx::IsFinite(v.position.x) && mathx::IsFinite(v.position.y));
        EXPECT_LE(std::abs(v.position.x), 10 + 1e-3f);
    }
    // 20 x 10. Pieces that crossed each other would add up to more than this.
    EXPECT_NEAR(MeshArea(m), 200, 1e-2f);
}

TEST_F(Graphics, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    Image* img = ImageAt("Icon", {0, 0}, {200, 100});
    img->sprite = TestSprite(40, 40);
    img->preserveAspect = true;
    UiMesh m;
    img->PopulateMesh(m, {});
    // A square sprite in a 200 x 100 rectangle is limited by the height, so it is drawn at 100 x
    // 100.
    EXPECT_NEAR(MeshArea(m), 100 * 100, 1e-2f);
    // The preferred size comes from the sprite, not from the rectangle it was fitted into.
    EXPECT_EQ(img->preferredSize(), Vec2(40, 40));
}

TEST_F(Graphics, RawImageUvRectCountsUpFromTheBottom) {
    GameObject* go = Element("Raw", {0, 0}, {10, 10});
    auto* raw = go->AddComponent<RawImage>();
    // x, y, width and height, with y measured from the bottom. Vertex v runs downwards, so the
    // lower edge is 1 - 0.5 = 0.5 and the upper edge 1 - (0.5 + 0.5) = 0.
    raw->uvRect = {0.25f, 0.5f, 0.5f, 0.5f};
    UiMesh m;
    raw->PopulateMesh(m, {});
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].uv, Vec2(0.25f, 0.5f));  // lower-left: v = 1 - 0.5
    EXPECT_EQ(m.vertices[2].uv, Vec2(0.75f, 0.0f));  // upper-right: top of the image
}

// A malformed sequence becomes one U+FFFD as a whole, not one per byte: the three bytes of the
// encoded surrogate give a single character. A byte that cannot continue a sequence is not
// swallowed, so the z after \xE2\x82 survives.
TEST(Utf8, InvalidSequencesDecodeToTheReplacementCharacter) {
    struct Case {
        // A hex escape in a literal runs on for as long as hex digits follow. The letters placed
        // straight after one, such as t and z, are not hex digits; an a or e there would become
        // part of the escape.
        std::string in;
        std::u32string out;
    } cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFFz", U"a\uFFFDz"},      // invalid byte
        {"\x80", U"\uFFFD"},          // stray continuation
        {"\xC3", U"\uFFFD"},          // truncated
        {"\xC0\xAF", U"\uFFFD"},      // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},  // surrogate
        {"\xE2\x82z", U"\uFFFDz"},    // broken sequence resynchronises
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DecodeUtf8(c.in), c.out);
    }
    // The limit counts characters, not bytes: two characters here are three bytes, and the
    // accented letter is not cut in half.
    EXPECT_EQ(Utf8Prefix("h\xC3\xA9llo", 2), "h\xC3\xA9");
}

TEST(Fonts, BundledFontRasterisesGlyphsIncludingTheReplacementGlyph) {
    auto font = Font::Default();
    // Stops the test at once, because the glyph checks below need the real font and not a
    // placeholder.
    ASSERT_FALSE(font->placeholder())
        << "fonts/DejaVuSans.ttf not found under SORTIE_BUILD_CONTENT";
    const Glyph a = font->GetGlyph(U'A', 32);
    EXPECT_FALSE(a.empty);
    EXPECT_GT(a.advance, 10);
    EXPECT_GT(a.box.w, 15);  // cap height above the baseline
    EXPECT_TRUE(font->GetGlyph(U' ', 32).empty);
    EXPECT_TRUE(font->HasGlyph(kReplacementChar));
    EXPECT_FALSE(font->GetGlyph(kReplacementChar, 32).empty);
}

TEST(Fonts, MissingFontIsAPlaceholderThatWarnsOnceAndStillLaysOutBoxes) {
    // Opened before the first load, so the count covers both loads of the same missing path.
    LogCapture capture;
    auto font = Font::Load("fonts/no-such-font.ttf");
    auto again = Font::Load("fonts/no-such-font.ttf");
    EXPECT_TRUE(font->placeholder());
    EXPECT_EQ(capture.Count(LogLevel::Warning, "no-such-font"), 1);
    TextSettings s;
    s.fontSize = 20;
    const auto layout = LayoutText(*font, U"ab c", Rect{0, 0, 500, 100}, s);
    // Four characters but three quads: the space advances the pen without drawing anything.
    EXPECT_EQ(layout.quads.size(), 3u);
}

TEST(TextLayoutTable, WrapsAlignsAndTruncates) {
    auto font = Font::Default();
    TextSettings s;
    s.fontSize = 20;
    // Taken from the font, so the height limits below hold for whatever line height it has.
    const float lineHeight = font->LineHeight(20);
    // One word per line when the rectangle is narrow.
    auto l = LayoutText(*font, U"one two three", Rect{0, 0, 60, 500}, s);
    EXPECT_EQ(l.lineCount, 3);
    // Overflow keeps one line.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(LayoutText(*font, U"one two three", Rect{0, 0, 60, 500}, s).lineCount, 1);
    // The settings object is shared by the whole test, so each change stays in force until it is
    // set back.
    s.horizontalOverflow = HorizontalWrapMode::Wrap;
    // Explicit breaks; truncation keeps the lines that fit in the height.
    l = LayoutText(*font, U"a\nb\nc\nd", Rect{0, 0, 200, lineHeight * 2.5f}, s);
    // Two whole lines fit into 2.5 line heights; the third would stick out and is dropped.
    EXPECT_EQ(l.lineCount, 2);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(LayoutText(*font, U"a\nb\nc\nd", Rect{0, 0, 200, lineHeight * 2.5f}, s).lineCount, 4);
    // Alignment: right-aligned glyphs end near the right edge, centred ones straddle the middle.
    s.alignment = TextAnchor::MiddleRight;
    l = LayoutText(*font, U"Hi", Rect{0, 0, 300, 100}, s);
    ASSERT_FALSE(l.quads.empty());
    // The tolerance leaves room for the blank margin between a glyph's box and its advance width.
    EXPECT_NEAR(l.quads.back().rect.xMax(), 300, 4);
    s.alignment = TextAnchor::MiddleCenter;
    l = LayoutText(*font, U"Hi", Rect{0, 0, 300, 100}, s);
    const float mid = (l.quads.front().rect.xMin() + l.quads.back().rect.xMax()) * 0.5f;
    EXPECT_NEAR(mid, 150, 3);
    const float vmid = (l.quads.front().rect.yMin() + l.quads.front().rect.yMax()) * 0.5f;
    EXPECT_NEAR(vmid, 50, 6);
    // Line spacing 2 doubles the distance between baselines.
    s.alignment = TextAnchor::UpperLeft;
    s.lineSpacing = 2;
    l = LayoutText(*font, U"x\nx", Rect{0, 0, 100, 500}, s);
    ASSERT_EQ(l.quads.size(), 2u);
    // y grows upwards, so the first line has the larger y. The tolerance of about one unit leaves
    // room for baselines rounded to whole pixels.
    EXPECT_NEAR(l.quads[0].rect.y - l.quads[1].rect.y, 2 * lineHeight, 1.01f);
    // Non-finite and zero font sizes lay out nothing.
    s.fontSize = std::numeric_limits<float>::quiet_NaN();
    // The rectangle is roomy and vertical overflow is still on, so only the NaN size can be the
    // reason for an empty result.
    EXPECT_TRUE(LayoutText(*font, U"x", Rect{0, 0, 100, 100}, s).quads.empty());
}

TEST_F(Graphics, TextWithInvalidUtf8DrawsTheReplacementGlyph) {
    GameObject* go = Element("Label", {0, 0}, {400, 60});
    auto* t = go->AddComponent<Text>();
    t->fontSize = 30;
    t->text = "\xFF";
    UiMesh bad;
    t->PopulateMesh(bad, {});
    t->text = "\xEF\xBF\xBD";  // U+FFFD itself
    UiMesh good;
    t->PopulateMesh(good, {});
    ASSERT_EQ(bad.vertices.size(), 4u);
    ASSERT_EQ(good.vertices.size(), 4u);
    // Equal uvs mean that both texts draw the same glyph image, not just the same number of
    // vertices.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bad.vertices[i].uv, good.vertices[i].uv);
}

TEST_F(Graphics, MissingSpriteLoadsThePlaceholderAndWarnsOnce) {
    LogCapture capture;
    auto a = LoadSprite("sprites/does-not-exist.png");
    auto b = LoadSprite("sprites/does-not-exist.png");
    ASSERT_TRUE(a && a->texture);
    EXPECT_TRUE(a->texture->placeholder);
    EXPECT_EQ(a->texture, PlaceholderTexture());
    EXPECT_EQ(capture.Count(LogLevel::Warning, "does-not-exist"), 1);
    Image* img = ImageAt("Icon", {0, 0}, {50, 50});
    // The result of the second load is used, so the quiet repeat has to be drawable too, and not
    // only the load that warned.
    img->sprite = b;
    const auto& lists = ui().BuildDrawLists();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].list.commands.size(), 1u);
    EXPECT_EQ(lists[0].list.commands[0].image, PlaceholderTexture()->image);
}

TEST_F(Graphics, DrawListsBatchByImageClipToMasksAndFadeWithGroups) {
    auto sprite = TestSprite(4, 4);
    ImageAt("a", {-100, 0}, {50, 50})->sprite = sprite;
    ImageAt("b", {0, 0}, {50, 50})->sprite = sprite;  // same image: one command
    Image* plain = ImageAt("c", {100, 0}, {50, 50});  // no sprite: a new command
    plain->color = Vec4(1, 0, 0, 1);
    GameObject* masked = Element("Mask", {0, 200}, {100, 40});
    masked->AddComponent<RectMask2D>();
    masked->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // It has no sprite, just like "c", but it needs its own command because it is clipped.
    ImageAt("inside", {0, 0}, {300, 300}, &masked->transform());
    GameObject* hidden = Element("Hidden", {0, 0}, {10, 10});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    const auto& lists = ui().BuildDrawLists();
    ASSERT_EQ(lists.size(), 1u);
    const DrawList2D& dl = lists[0].list;
    ASSERT_EQ(dl.commands.size(), 3u);
    // Two quads of six indices, for "a" and "b" together.
    EXPECT_EQ(dl.commands[0].indexCount, 12u);
    EXPECT_EQ(dl.commands[0].image, sprite->texture->image);
    EXPECT_EQ(dl.commands[1].image, nullptr);
    EXPECT_TRUE(dl.commands[2].clip);
    // x, y, width and height in screen pixels. The mask's centre is at (400, 500), so its
    // lower-left corner is (400 - 50, 500 - 20) = (350, 480).
    EXPECT_EQ(dl.commands[2].clipRect, Vec4(350, 480, 100, 40));
    // "inside" is drawn last, so the last vertex is one of its own. Its alpha of 1 is multiplied
    // by the 0.5 of the group on its parent.
    EXPECT_FLOAT_EQ(dl.vertices.back().color.a, 0.5f);
    // Four images of four vertices. The inactive one adds none, and "inside" is still a plain
    // quad: masking is left to the clip rectangle and does not cut the mesh.
    EXPECT_EQ(dl.vertices.size(), 16u);
}

TEST_F(Graphics, OutlineDrawsFourOffsetCopiesBeneathTheGraphic) {
    Image* img = ImageAt("Framed", {0, 0}, {20, 20});
    auto* o = img->gameObject().AddComponent<Outline>();
    o->effectColor = Vec4(0, 0, 0, 1);
    o->effectDistance = {2, -2};
    const auto& lists = ui().BuildDrawLists();
    const DrawList2D& dl = lists[0].list;
    // Four copies and the graphic itself, four vertices each, so the graphic begins at index 16.
    ASSERT_EQ(dl.vertices.size(), 20u);
    EXPECT_EQ(dl.vertices[0].color, Vec4(0, 0, 0, 1));
    EXPECT_EQ(dl.vertices[16].color, Vec4(1, 1, 1, 1));  // the graphic itself comes last
    // The image spans x 390..410 on screen; the first copy is moved by the full effectDistance, +2
    // in x.
    EXPECT_NEAR(dl.vertices[0].position.x, 390 + 2, 1e-3f);
}

TEST_F(Graphics, WorldSpaceCanvasProjectsThroughTheCameraAndIsSkippedWithoutOne) {
    GameObject* wc = world.CreateObject("Bar Canvas");
    wc->AddComponent<RectTransform>()->sizeDelta = {200, 20};
    wc->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    // 200 x 20 units at a scale of 0.01 make a bar 2 x 0.2 metres in the world, placed 10 metres
    // in front of the camera that is set below.
    wc->transform().SetLocalScale(Vec3(0.01f));
    wc->transform().SetPosition({0, 0, 10});
    GameObject* fill = world.CreateObject("Fill", &wc->transform());
    // Fill takes the whole size of its canvas, so its projected corners are those of the bar.
    fill->AddComponent<RectTransform>()->Stretch();
    fill->AddComponent<Image>();
    EXPECT_EQ(ui().BuildDrawLists().size(), 1u);  // only the overlay canvas
    ui().SetWorldCamera(ScreenCamera::Perspective({0, 0, 0}, QuatIdentity(), 60, screen));
    const auto& lists = ui().BuildDrawLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_LT(lists[0].sortOrder, lists[1].sortOrder);  // world space below the overlay
    const DrawList2D& dl = lists[0].list;
    ASSERT_EQ(dl.vertices.size(), 4u);
    Vec2 lo(1e9f), hi(-1e9f);
    // The four projected corners give the bar's box on screen. At 10 metres the view is 2 * 10 *
    // tan(30 degrees), about 11.55 metres high, so 2 metres take up 2 / 11.55 * 600, about 104
    // pixels.
    for (const auto& v : dl.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 400, 1e-2f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 300, 1e-2f);
    // 2 m at 10 m with a 60 degree vertical field of view on a 600-pixel-high screen.
    EXPECT_NEAR(hi.x - lo.x, 2.0f / (2 * 10 * std::tan(30 * mathx::kDeg2Rad)) * 600, 0.5f);
}

}  // namespace
}  // namespace sortie::ui::uitest
