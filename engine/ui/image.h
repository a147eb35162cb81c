#pragma once
// Image: draws a sprite (or plain colour without one) as a simple, nine-slice or filled
// rectangle. A missing sprite asset loads as the placeholder (see LoadSprite).
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace sortie::ui {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };  // Tiled draws as Sliced
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// fillOrigin values per method.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;  // Simple and Filled: fit the sprite's aspect inside the rect
    bool fillCenter = true;       // Sliced: draw the middle cell
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;  // 0..1 (clamped; NaN draws nothing)
    bool fillClockwise = true;
    int fillOrigin = 0;  // one of the Origin* enums of fillMethod
    // Hits need at least this sprite alpha (0..1); 0 turns the alpha test off.
    float alphaHitTestMinimumThreshold = 0;

    template <class V>
    void Visit(V& v) {
        Graphic::Visit(v);
        v("sprite", sprite);
        v("imageType", type);  // "type" names the component in scene files
        v("preserveAspect", preserveAspect);
        v("fillCenter", fillCenter);
        v("fillMethod", fillMethod);
        v("fillAmount", fillAmount);
        v("fillClockwise", fillClockwise);
        v("fillOrigin", fillOrigin);
        v("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold);
    }

    // Shown instead of `sprite` while set (sprite-swap transitions; not saved).
    std::shared_ptr<Sprite> overrideSprite;
    const std::shared_ptr<Sprite>& activeSprite() const {
        return overrideSprite ? overrideSprite : sprite;
    }

    void PopulateMesh(UiMesh& mesh, const MeshContext& ctx) override;
    std::shared_ptr<const Image2D> mainImage() const override;
    Vec2 preferredSize() const override;
    bool Raycast(Vec2 screenPoint, const ScreenCamera* camera) override;
    void SetNativeSize();

    // Borders in local units, shrunk proportionally where they exceed the rectangle.
    Vec4 AdjustedBorders(const Rect& r) const;
    // The sprite texel under a local point (x, y from the rect's lower-left corner), as the
    // hit mask reads it: nine-slice aware for Sliced, proportional otherwise; whole pixels,
    // y counting up from the texture's bottom row.
    glm::ivec2 LocalToSpritePixel(Vec2 fromLowerLeft, Vec2 rectSize) const;

private:
    void Simple(UiMesh& mesh, const Rect& r, Vec4 col) const;
    void Sliced(UiMesh& mesh, const Rect& r, Vec4 col) const;
    void Filled(UiMesh& mesh, const Rect& r, Vec4 col) const;
    Rect DrawRect() const;
};

}  // namespace sortie::ui
