/*
 * Breaks a text into lines and places a quad for each glyph that has pixels. BreakLines measures
 * in font pixels, and LayoutText converts between those and the rectangle's local units with a
 * single factor. Breaking and truncation come before placement, because vertical alignment needs
 * the final height. Both steps move along a line with the same Advance, so measured widths agree
 * with the drawn ones.
 */
#include "engine/ui/text_layout.h"

#include <cmath>

namespace sortie::ui {
namespace {

struct Line {
    size_t begin = 0, end = 0;  // [begin, end) into the text, without the break
    float width = 0;            // pixels
};

int PixelSize(const TextSettings& s) {
    const float ppu =
        (mathx::IsFinite(s.pixelsPerUnit) && s.pixelsPerUnit > 0) ? s.pixelsPerUnit : 1;
    // The glyph size is a whole number of pixels: font size 14 at 1.5 pixels per unit gives 21.
    return static_cast<int>(std::lround(std::clamp(s.fontSize * ppu, 1.0f, 256.0f)));
}

// Kerning with the following character is part of the advance; the last character of the text has
// none.
float Advance(Font& font, std::u32string_view t, size_t i, int px) {
    float a = font.GetGlyph(t[i], px).advance;
    if (i + 1 < t.size()) a += font.Kerning(t[i], t[i + 1], px);
    return a;
}

// Splits into lines; maxWidth < 0 means no wrapping. Widths are in pixels.
std::vector<Line> BreakLines(Font& font, std::u32string_view t, int px, float maxWidth) {
    // Example with 10-pixel characters and maxWidth 50: in "aaa bbb" the second b would reach 60,
    // so the line ends at the space with width 30 and the next one starts at the first b.
    std::vector<Line> lines;
    Line cur;
    size_t lastSpace = std::u32string_view::npos;
    float widthAtSpace = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const char32_t c = t[i];
        if (c == U'\n') {
            cur.end = i;
            lines.push_back(cur);
            cur = Line{i + 1, i + 1, 0};
            lastSpace = std::u32string_view::npos;
            continue;
        }
        const float adv = Advance(font, t, i, px);
        // Requiring i > cur.begin puts at least one character on each wrapped line, even at width
        // 0. A space never causes a break, so trailing spaces may hang over the edge.
        if (maxWidth >= 0 && cur.width + adv > maxWidth && i > cur.begin && c != U' ') {
            if (lastSpace != std::u32string_view::npos && lastSpace > cur.begin) {
                cur.end = lastSpace;  // break at the last space, drop it
                cur.width = widthAtSpace;
                lines.push_back(cur);
                const size_t next = lastSpace + 1;
                cur = Line{next, next, 0};
                // Measures again the part of the word already passed, which now opens the new
                // line.
                for (size_t k = next; k < i; ++k) cur.width += Advance(font, t, k, px);
            } else {
                cur.end = i;  // a word wider than the line breaks here
                lines.push_back(cur);
                cur = Line{i, i, 0};
            }
            lastSpace = std::u32string_view::npos;
        }
        if (c == U' ') {
            lastSpace = i;
            widthAtSpace = cur.width;
        }
        cur.width += adv;
    }
    // The last line is added even when empty, so an empty text or a final '\n' still yields a
    // line.
    cur.end = t.size();
    lines.push_back(cur);
    return lines;
}

}  // namespace

TextLayout LayoutText(Font& font, std::u32string_view text, const Rect& rect,
                      const TextSettings& s) {
    TextLayout out;
    // Written as a negation so that NaN is rejected too.
    if (!(s.fontSize > 0) || !mathx::IsFinite(s.fontSize)) return out;
    const int px = PixelSize(s);
    // Uses the rounded size, so the result keeps the requested font size: 14 / 21 gives 0.667
    // units per pixel.
    const float unit = s.fontSize / px;  // local units per pixel
    // A negative width is raised to 0, because BreakLines reads a negative limit as no wrapping.
    const float maxWidth =
        s.horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(rect.width, 0.0f) / unit : -1;
    std::vector<Line> lines = BreakLines(font, text, px, maxWidth);
    const float spacing = mathx::IsFinite(s.lineSpacing) ? s.lineSpacing : 1;
    const float lineHeight = font.LineHeight(px) * unit * spacing;
    const float ascent = font.Ascent(px) * unit;
    const float descent = -font.Descent(px) * unit;
    const float firstHeight = ascent + descent;  // the first line's own height
    // With a first line of 16 and a line height of 20, three lines take 16 + 2 * 20 = 56.
    auto heightOf = [&](size_t n) {
        return n == 0 ? 0 : firstHeight + (n - 1) * std::abs(lineHeight);
    };
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        while (!lines.empty() && heightOf(lines.size()) > rect.height + 1e-3f) lines.pop_back();
    }
    out.lineCount = static_cast<int>(lines.size());
    out.height = heightOf(lines.size());
    // Relies on the order of TextAnchor, three columns per row: LowerCenter is 7, so column 1 and
    // row 2.
    const int col = static_cast<int>(s.alignment) % 3;
    const int row = static_cast<int>(s.alignment) / 3;
    float top = rect.yMax();
    // y points up: text 40 high in a rectangle 100 high starts 70 above the bottom, leaving 30 on
    // both sides.
    if (row == 1) top = rect.yMin() + (rect.height + out.height) * 0.5f;
    if (row == 2) top = rect.yMin() + out.height;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float w = line.width * unit;
        out.width = std::max(out.width, w);
        float x = rect.xMin();
        if (col == 1) x = rect.xMin() + (rect.width - w) * 0.5f;
        if (col == 2) x = rect.xMax() - w;
        // Whole pixels keep glyphs crisp on screen-space canvases.
        const float baseline = std::round((top - ascent - li * lineHeight) / unit) * unit;
        float pen = std::round(x / unit) * unit;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph g = font.GetGlyph(text[i], px);
            // An empty glyph adds no quad, but the pen still moves past it.
            if (!g.empty) {
                GlyphQuad q;
                q.rect = Rect{pen + g.box.x * unit, baseline + g.box.y * unit,
                              (g.box.z - g.box.x) * unit, (g.box.w - g.box.y) * unit};
                q.uv = g.uv;
                out.quads.push_back(q);
            }
            pen += Advance(font, text, i, px) * unit;
        }
    }
    return out;
}

// Both overflow modes are replaced because the rectangle is empty: wrapping would break after each
// character and truncation would drop the lines.
Vec2 PreferredTextSize(Font& font, std::u32string_view text, const TextSettings& settings) {
    TextSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    const TextLayout l = LayoutText(font, text, Rect{0, 0, 0, 0}, s);
    return {l.width, l.height};
}

}  // namespace sortie::ui
