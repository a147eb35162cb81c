#include "engine/ui/raycast_mask.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sortie::ui {

void RaycastMask::Start() {
    image_ = GetComponent<Image>();
}

bool RaycastMask::IsRaycastLocationValid(Vec2 screenPoint, const ScreenCamera* camera) {
    if (removed_) return true;                    // removed this frame: the plain rectangle decides
    if (!image_) image_ = GetComponent<Image>();  // a test before the first frame's Start
    Image* img = image_.get();
    // The sprite on show (a sprite-swap button's pressed or highlighted override): the texel is
    // mapped from it, so its alpha is read from it too.
    sprite_ = img ? img->activeSprite() : nullptr;
    if (!img || !sprite_) return false;
    RectTransform* rt = img->rectTransform();
    Vec2 local;
    if (!rt || !ScreenPointToLocalPointInRectangle(*rt, screenPoint, camera, local)) return false;
    const Rect r = rt->rect();
    const Vec2 fromLowerLeft = local + rt->pivot * r.size();
    const glm::ivec2 texel = img->LocalToSpritePixel(fromLowerLeft, r.size());
    const int alpha = sprite_->AlphaAt(texel.x, texel.y);
    if (alpha < 0) {
        Log::Error(kNotReadableError, this);
        removed_ = true;
        SetEnabled(false);
        world().Destroy(this);
        return false;
    }
    return alpha > 0;
}

}  // namespace sortie::ui
