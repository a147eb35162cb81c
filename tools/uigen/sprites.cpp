#include "tools/uigen/sprites.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace sortie::uigen {
namespace {

const Colour kWhite(1, 1, 1, 1);

// A round control face: a white disc filling the square (tinted dark by the control).
SpriteSheet Disc() {
    Raster r(256, 256);
    r.Paint(Circle({128, 128}, 126), kWhite);
    return {"disc", std::move(r)};
}

// The light rim drawn over a control face.
SpriteSheet Rim() {
    Raster r(256, 256);
    r.Paint(Ring({128, 128}, 121, 8), kWhite);
    return {"rim", std::move(r)};
}

// The movement stick's ring: a light band round a faint disc.
SpriteSheet StickOutline() {
    Raster r(256, 256);
    r.Paint(Circle({128, 128}, 120), Colour(1, 1, 1, 0.14f));
    r.Paint(Ring({128, 128}, 120, 9), Colour(1, 1, 1, 0.8f));
    return {"stick_outline", std::move(r)};
}

// The movement stick's knob: a disc, brighter toward its centre, with a rim.
SpriteSheet StickKnob() {
    Raster r(128, 128);
    const Vec2 c(64, 64);
    r.Paint(Circle(c, 62), [c](Vec2 p) {
        const float t = std::clamp(glm::length(p - c) / 62.0f, 0.0f, 1.0f);
        return Colour(1, 1, 1, 0.85f - 0.25f * t);
    });
    r.Paint(Ring(c, 59, 6), kWhite);
    return {"stick_knob", std::move(r)};
}

// A white box with rounded corners, for menu buttons and bar backings (nine-sliced).
SpriteSheet Box() {
    Raster r(64, 64);
    r.Paint(RoundedBox({0, 0}, {64, 64}, 16), kWhite);
    return {"box", std::move(r), glm::vec4(20)};
}

// The outline of the same box: the health bar's frame.
SpriteSheet Frame() {
    Raster r(64, 64);
    r.Paint(Outline(RoundedBox({0, 0}, {64, 64}, 16), 4), kWhite);
    return {"frame", std::move(r), glm::vec4(20)};
}

// The health bar's fill: a rounded bar, lighter along its top edge (tinted by health).
SpriteSheet BarFill() {
    Raster r(256, 32);
    r.Paint(RoundedBox({0, 0}, {256, 32}, 9), [](Vec2 p) {
        const float shade = p.y < 11 ? 1.0f : 0.82f;
        return Colour(shade, shade, shade, 1);
    });
    return {"bar_fill", std::move(r)};
}

// A menu or display panel: dark translucent with a faint light border (nine-sliced).
SpriteSheet Panel() {
    Raster r(96, 96);
    const Shape box = RoundedBox({0, 0}, {96, 96}, 24);
    r.Paint(box, Colour(0.07f, 0.08f, 0.10f, 0.82f));
    r.Paint(Outline(box, 2), Colour(0.95f, 0.95f, 0.93f, 0.16f));
    return {"panel", std::move(r), glm::vec4(32)};
}

}  // namespace

std::vector<SpriteSheet> Sprites() {
    std::vector<SpriteSheet> out;
    for (auto make : {Disc, Rim, StickOutline, StickKnob, Box, Frame, BarFill, Panel})
        out.push_back(make());
    return out;
}

}  // namespace sortie::uigen
