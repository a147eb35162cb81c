#pragma once
// Text layout: lines, word wrap, alignment and overflow of a text inside a rectangle, as
// glyph quads in the rectangle's local units. Used by Text and by layout groups (preferred
// sizes).
#include <string_view>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

namespace sortie::ui {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextSettings {
    float fontSize = 14;  // canvas units, > 0 (smaller draws nothing)
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;    // multiple of the font's line height
    float pixelsPerUnit = 1;  // screen pixels per canvas unit: glyphs rasterise at this scale
};

struct GlyphQuad {
    Rect rect;  // local units
    Vec4 uv;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    int lineCount = 0;  // lines kept after truncation
    float width = 0;    // widest kept line, local units
    float height = 0;   // height of the kept lines
};

// Lays out `text` in `rect`. Lines break at '\n' and, with Wrap, before a word that would
// pass the right edge (a word wider than the rectangle breaks between characters).
// With Truncate, lines whose bottom falls below the rectangle are dropped.
TextLayout LayoutText(Font& font, std::u32string_view text, const Rect& rect,
                      const TextSettings& settings);
// The size the text needs without wrapping (preferred width and height).
Vec2 PreferredTextSize(Font& font, std::u32string_view text, const TextSettings& settings);

}  // namespace sortie::ui
