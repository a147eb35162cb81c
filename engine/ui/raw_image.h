#pragma once
// RawImage: draws a whole texture (or a camera's render texture) with a UV rectangle.
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace sortie::ui {

class RawImage final : public Graphic {
public:
    static constexpr const char* kTypeName = "RawImage";
    std::shared_ptr<Texture> texture;  // null draws plain colour
    Vec4 uvRect{0, 0, 1, 1};           // x, y (from the bottom), width, height in 0..1

    template <class V>
    void Visit(V& v) {
        Graphic::Visit(v);
        v("texture", texture);
        v("uvRect", uvRect);
    }

    void PopulateMesh(UiMesh& mesh, const MeshContext& ctx) override;
    std::shared_ptr<const Image2D> mainImage() const override {
        return texture ? texture->image : nullptr;
    }
    uint32_t renderTextureId() const override { return texture ? texture->renderTextureId : 0; }
    Vec2 preferredSize() const override {
        return texture ? Vec2(texture->width() * uvRect.z, texture->height() * uvRect.w) : Vec2(0);
    }
};

}  // namespace sortie::ui
