/*
 * Draws a UTF-8 string by copying the fields into TextSettings, decoding the text, laying it out
 * in the rectangle and appending one mesh quad per glyph, textured from the atlas of the same
 * font.
 */
#include "engine/ui/text.h"

#include "engine/ui/utf8.h"

namespace sortie::ui {

Font& Text::activeFont() const {
    return font ? *font : *Font::Default();
}

TextSettings Text::settings(float ppu) const {
    TextSettings s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.pixelsPerUnit = ppu;
    return s;
}

std::shared_ptr<const Image2D> Text::mainImage() const {
    return activeFont().atlas();
}

void Text::PopulateMesh(UiMesh& mesh, const MeshContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    const std::u32string chars = DecodeUtf8(text);
    const TextLayout layout =
        LayoutText(activeFont(), chars, rt->rect(), settings(ctx.pixelsPerUnit));
    const Vec4 col = DrawColor();
    for (const GlyphQuad& q : layout.quads)
        mesh.AddQuad(q.rect.min(), q.rect.max(), {q.uv.x, q.uv.y}, {q.uv.z, q.uv.w}, col);
}

// Measures at the default of one pixel per unit, so rounding to whole pixels can make it differ
// slightly from the size drawn on a scaled canvas.
Vec2 Text::preferredSize() const {
    return PreferredTextSize(activeFont(), DecodeUtf8(text), settings());
}

}  // namespace sortie::ui
