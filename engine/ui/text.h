#pragma once
// Text: a UTF-8 string drawn with a font (DejaVu Sans by default) inside its rectangle.
// Invalid UTF-8 shows the replacement glyph; a missing font draws boxes (warned once).
#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace sortie::ui {

class Text final : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";
    std::string text;
    std::shared_ptr<Font> font;  // null uses Font::Default()
    float fontSize = 14;         // canvas units (1..256 after scaling)
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;

    template <class V>
    void Visit(V& v) {
        Graphic::Visit(v);
        v("text", text);
        v("font", font);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("horizontalOverflow", horizontalOverflow);
        v("verticalOverflow", verticalOverflow);
        v("lineSpacing", lineSpacing);
    }

    Text() { color = Vec4(0.196f, 0.196f, 0.196f, 1); }
    void SetText(std::string t) { text = std::move(t); }
    Font& activeFont() const;
    TextSettings settings(float pixelsPerUnit = 1) const;

    void PopulateMesh(UiMesh& mesh, const MeshContext& ctx) override;
    std::shared_ptr<const Image2D> mainImage() const override;
    Vec2 preferredSize() const override;
};

}  // namespace sortie::ui
