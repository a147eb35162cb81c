/*
 * Turns a sprite and a rectangle into quads or a triangle fan, and tests pointer hits against the
 * sprite's alpha. PopulateMesh takes the rectangle from DrawRect and hands it to Simple, Sliced or
 * Filled by image type. Sprite lookups go through activeSprite, so an override changes the mesh,
 * the texture, the natural size and the hit test together. Raycast runs the base test first and
 * reads a texel only when the alpha threshold is on.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace sortie::ui {
namespace {

constexpr float kReferencePixelsPerUnit = 100;

// Local units per sprite pixel: 50 pixels per unit gives 100 / 50 = 2, so a sprite 64 pixels wide
// is 128 units wide. Zero or negative values count as 1.
float SpriteUnitScale(const Sprite& s) {
    return s.pixelsPerUnit > 0 ? kReferencePixelsPerUnit / s.pixelsPerUnit : 1.0f;
}

// Linear map from a local point in `r` to the UV rectangle uv (u0, v0 top, u1, v1 bottom).
Vec2 UvAt(const Rect& r, const Vec4& uv, Vec2 p) {
    const float fx = r.width > 0 ? (p.x - r.x) / r.width : 0;
    const float fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + (uv.z - uv.x) * fx, uv.w + (uv.y - uv.w) * fy};
}

float Wrap360(float a) {
    return mathx::Repeat(a, 360.0f);
}

// Where a ray from `c` at `deg` leaves the rectangle.
Vec2 BoundaryPoint(const Rect& r, Vec2 c, float deg) {
    const Vec2 d(std::cos(deg * mathx::kDeg2Rad), std::sin(deg * mathx::kDeg2Rad));
    float t = 1e30f;
    // The ray leaves through the nearest edge it heads for, so the smallest t wins. The 1e-6 limit
    // drops edges the ray runs along: at 90 degrees the cosine can be a tiny negative number,
    // which from a hub on the left edge would give t = 0 and collapse the point onto the hub.
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
    if (t > 1e29f) t = 0;
    return c + d * std::max(t, 0.0f);
}

}  // namespace

std::shared_ptr<const Image2D> Image::mainImage() const {
    const auto& s = activeSprite();
    return s && s->texture ? s->texture->image : nullptr;
}

Vec2 Image::preferredSize() const {
    const auto& s = activeSprite();
    if (!s) return {0, 0};
    return Vec2(s->rect.z, s->rect.w) * SpriteUnitScale(*s);
}

void Image::SetNativeSize() {
    if (RectTransform* rt = rectTransform(); rt && activeSprite()) {
        rt->SetSizeWithCurrentAnchors(Axis::Horizontal, preferredSize().x);
        rt->SetSizeWithCurrentAnchors(Axis::Vertical, preferredSize().y);
    }
}

// Spare space is shared by pivot, which keeps the pivot at the same fraction of the smaller
// rectangle. A 2:1 sprite in a 100 by 100 rectangle becomes 50 high; pivot y 0.5 leaves 25 below
// and above, pivot y 0 leaves all 50 above.
Rect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    const auto& s = activeSprite();
    if (!preserveAspect || !s || s->rect.z <= 0 || s->rect.w <= 0 || r.width <= 0 ||
        r.height <= 0 || (type != ImageType::Simple && type != ImageType::Filled))
        return r;
    const float spriteAspect = s->rect.z / s->rect.w;
    const float rectAspect = r.width / r.height;
    const Vec2 pv = rt->pivot;
    if (spriteAspect > rectAspect) {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pv.y;
        r.height = h;
    } else {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pv.x;
        r.width = w;
    }
    return r;
}

void Image::PopulateMesh(UiMesh& mesh, const MeshContext&) {
    const Rect r = DrawRect();
    // Written as a negation so that a NaN size also draws nothing.
    if (!(r.width > 0 && r.height > 0)) return;
    const Vec4 col = DrawColor();
    const auto& s = activeSprite();
    switch (type) {
        case ImageType::Sliced:
        case ImageType::Tiled:
            if (s && s->hasBorder())
                Sliced(mesh, r, col);
            else
                Simple(mesh, r, col);
            break;
        case ImageType::Filled:
            Filled(mesh, r, col);
            break;
        default:
            Simple(mesh, r, col);
            break;
    }
}

void Image::Simple(UiMesh& mesh, const Rect& r, Vec4 col) const {
    const auto& s = activeSprite();
    const Vec4 uv = s ? s->OuterUv() : Vec4(0, 0, 1, 1);
    mesh.AddQuad(r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, col);
}

Vec4 Image::AdjustedBorders(const Rect& r) const {
    const auto& s = activeSprite();
    if (!s) return Vec4(0);
    Vec4 b = glm::max(s->border, Vec4(0)) * SpriteUnitScale(*s);
    // Borders wider than the rectangle shrink in proportion so the edges meet, never cross.
    for (int axis = 0; axis < 2; ++axis) {
        const float size = axis == 0 ? r.width : r.height;
        float& lo = axis == 0 ? b.x : b.y;
        float& hi = axis == 0 ? b.z : b.w;
        // Borders of 30 and 50 in a width of 40 give k = 40 / 80 = 0.5, so they become 15 and 25.
        const float sum = lo + hi;
        if (sum > size && sum > 0) {
            const float k = std::max(size, 0.0f) / sum;
            lo *= k;
            hi *= k;
        }
    }
    return b;
}

// Needs an active sprite; PopulateMesh calls it only after checking for one with a border.
void Image::Sliced(UiMesh& mesh, const Rect& r, Vec4 col) const {
    const Sprite& s = *activeSprite();
    const Vec4 b = AdjustedBorders(r);
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    // Texel columns and rows (y up) of the sprite's nine cells.
    const float px[4] = {s.rect.x, s.rect.x + s.border.x, s.rect.x + s.rect.z - s.border.z,
                         s.rect.x + s.rect.z};
    const float py[4] = {s.rect.y, s.rect.y + s.border.y, s.rect.y + s.rect.w - s.border.w,
                         s.rect.y + s.rect.w};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            // Borders that were shrunk to meet leave no middle column or row, so those cells are
            // dropped.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            const Vec2 uvTopLeft = s.PixelToUv({px[x], py[y + 1]});
            const Vec2 uvBottomRight = s.PixelToUv({px[x + 1], py[y]});
            mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, uvTopLeft, uvBottomRight, col);
        }
}

void Image::Filled(UiMesh& mesh, const Rect& r, Vec4 col) const {
    // Infinity is refused here along with NaN, before the clamp could turn it into a full image.
    if (!mathx::IsFinite(fillAmount)) return;
    const float amount = mathx::Clamp01(fillAmount);
    if (amount <= 0) return;
    const auto& s = activeSprite();
    const Vec4 uv = s ? s->OuterUv() : Vec4(0, 0, 1, 1);
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect f = r;
        if (fillMethod == FillMethod::Horizontal) {
            f.width = r.width * amount;
            if (fillOrigin == static_cast<int>(OriginHorizontal::Right)) f.x = r.xMax() - f.width;
        } else {
            f.height = r.height * amount;
            if (fillOrigin == static_cast<int>(OriginVertical::Top)) f.y = r.yMax() - f.height;
        }
        // UVs are taken against the full rectangle, so a partial fill uncovers the image instead
        // of squeezing it. At 0.25 from the right, a 200 wide rectangle draws its last 50 units
        // with u from 0.75 to 1 of the sprite's span.
        const Vec2 a = UvAt(r, uv, {f.xMin(), f.yMax()});
        const Vec2 b = UvAt(r, uv, {f.xMax(), f.yMin()});
        mesh.AddQuad(f.min(), f.max(), a, b, col);
        return;
    }
    // Radial fills: a fan from the hub through the rectangle's outline.
    Vec2 hub = r.center();
    float total = 360, start = 0;
    const int o = std::clamp(fillOrigin, 0, 3);
    if (fillMethod == FillMethod::Radial90) {
        const Vec2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        // Angles run counterclockwise from +x. From the bottom-left corner a clockwise fill starts
        // up the left edge at 90 and ends at 0; the other direction covers the same quarter from 0
        // to 90.
        const float cwStart[4] = {90, 0, -90, 180};
        hub = corners[o];
        total = 90;
        start = fillClockwise ? cwStart[o] : cwStart[o] - 90;
    } else if (fillMethod == FillMethod::Radial180) {
        const Vec2 mids[4] = {{r.center().x, r.yMin()},
                              {r.xMin(), r.center().y},
                              {r.center().x, r.yMax()},
                              {r.xMax(), r.center().y}};
        const float inward[4] = {-90, 180, 90, 0};  // direction from the centre to that edge
        hub = mids[o];
        total = 180;
        // For the bottom edge, inward is -90: clockwise starts at -180, pointing left, and turns
        // up and over to the right.
        start = fillClockwise ? inward[o] - 90 : inward[o] + 90;
    } else {
        const float dirs[4] = {-90, 0, 90, 180};
        start = dirs[o];
    }
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = total * amount;
    struct Pt {
        float along;
        Vec2 p;
    };
    std::vector<Pt> pts{{0, BoundaryPoint(r, hub, start)}};
    // Corners inside the sweep must join the fan, or it would cut across them. On a square filled
    // 0.5 clockwise from the top, start is 90 and sweep 180: top-right lies 45 along and
    // bottom-right 135, both kept, while bottom-left at 225 and top-left at 315 are left out.
    for (Vec2 c : {r.min(), Vec2(r.xMin(), r.yMax()), r.max(), Vec2(r.xMax(), r.yMin())}) {
        // A Radial90 hub is itself a corner and has no direction from the hub.
        if (glm::length(c - hub) < 1e-5f) continue;
        const float a = std::atan2(c.y - hub.y, c.x - hub.x) * mathx::kRad2Deg;
        const float along = Wrap360((a - start) * dir);
        // The margins keep out a corner that coincides with the start or end point, which is added
        // separately.
        if (along > 1e-4f && along < sweep - 1e-4f) pts.push_back({along, c});
    }
    std::sort(pts.begin() + 1, pts.end(),
              [](const Pt& a, const Pt& b) { return a.along < b.along; });
    pts.push_back({sweep, BoundaryPoint(r, hub, start + dir * sweep)});
    std::vector<Vec2> poly{hub}, uvs{UvAt(r, uv, hub)};
    for (const Pt& p : pts) {
        poly.push_back(p.p);
        uvs.push_back(UvAt(r, uv, p.p));
    }
    // A full sweep closes on its first point; the fan is star-shaped about the hub.
    mesh.AddFan(poly, uvs, col);
}

glm::ivec2 Image::LocalToSpritePixel(Vec2 q, Vec2 size) const {
    const auto& s = activeSprite();
    if (!s) return {0, 0};
    const float tx = s->rect.x, ty = s->rect.y, tw = s->rect.z, th = s->rect.w;
    float col, row;
    const float W = size.x, H = size.y;
    if (type == ImageType::Sliced && s->hasBorder()) {
        const float L = s->border.x, B = s->border.y, R = s->border.z, T = s->border.w;
        const float midW = W - L - R, midH = H - B - T;
        if (q.x < L)
            col = tx + q.x;
        else if (q.x > W - R)
            col = tx + tw - (W - q.x);
        else
            col = tx + L + (midW > 0 ? (q.x - L) / midW : 0) * (tw - L - R);
        if (q.y < B)
            row = ty + q.y;
        else if (q.y > H - T)
            row = ty + th - (H - q.y);
        else
            row = ty + B + (midH > 0 ? (q.y - B) / midH : 0) * (th - B - T);
    } else {
        col = tx + (W > 0 ? tw * q.x / W : 0);
        row = ty + (H > 0 ? th * q.y / H : 0);
    }
    // Converting a non-finite float to int is undefined, so such a point falls back to the
    // sprite's first column.
    if (!mathx::IsFinite(col)) col = tx;
    if (!mathx::IsFinite(row)) row = ty;
    return {static_cast<int>(std::floor(col)), static_cast<int>(std::floor(row))};
}

bool Image::Raycast(Vec2 screenPoint, const ScreenCamera* camera) {
    if (!Graphic::Raycast(screenPoint, camera)) return false;
    if (!(alphaHitTestMinimumThreshold > 0) || !activeSprite()) return true;
    RectTransform* rt = rectTransform();
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*rt, screenPoint, camera, local)) return false;
    const Rect r = rt->rect();
    const glm::ivec2 px = LocalToSpritePixel(local - r.min(), r.size());
    const int a = activeSprite()->AlphaAt(px.x, px.y);
    if (a < 0) return true;  // unreadable pixels: the plain rectangle decides
    // At a threshold of 0.5, alpha 128 (about 0.502) is a hit and 127 (about 0.498) is a miss.
    return a / 255.0f >= alphaHitTestMinimumThreshold;
}

}  // namespace sortie::ui
