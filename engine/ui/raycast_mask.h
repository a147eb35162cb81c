#pragma once
// RaycastMask: a hit-test filter for the Image on its object that lets pointer hits through
// where the image's sprite on show (its override while a sprite swap shows one) is fully
// transparent (a round button in a square rectangle).
// Nine-slice aware; the texel looked up is clamped inside the sprite. A sprite whose pixels
// cannot be read logs an error once and the mask removes itself (the plain rectangle decides).
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace sortie::ui {

class RaycastMask final : public Behaviour, public RaycastFilter {
public:
    static constexpr const char* kTypeName = "RaycastMask";
    static constexpr const char* kNotReadableError =
        "Mask texture not readable, set your sprite to Texture Type 'Advanced' and check "
        "'Read/Write Enabled'";

    void Start() override;
    bool IsRaycastLocationValid(Vec2 screenPoint, const ScreenCamera* camera) override;

private:
    Ref<Image> image_;
    std::shared_ptr<Sprite> sprite_;  // the sprite on show, refreshed on every test
    bool removed_ = false;
};

}  // namespace sortie::ui
