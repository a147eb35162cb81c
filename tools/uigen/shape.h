#pragma once
// Shapes as signed distance functions in pixels (negative inside), and the few ways to
// combine them. Coordinates are image pixels: x right, y down, pixel centres at +0.5.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

namespace sortie::uigen {

using Vec2 = glm::vec2;
// Signed distance from a point to a shape's edge, pixels; < 0 inside.
using Shape = std::function<float(Vec2)>;

Shape Circle(Vec2 centre, float radius);
// The band of width `thickness` centred on the circle of `radius`.
Shape Ring(Vec2 centre, float radius, float thickness);
// Axis-aligned box from `min` to `max` with corners rounded by `radius`.
Shape RoundedBox(Vec2 min, Vec2 max, float radius);
// A line from `a` to `b` with round caps, `width` across.
Shape Segment(Vec2 a, Vec2 b, float width);
// Segments through the points in order, joined round.
Shape Polyline(const std::vector<Vec2>& points, float width);
// A closed polygon (any winding, may be concave).
Shape Polygon(const std::vector<Vec2>& points);
// The band of a circle between two angles (degrees, counter-clockwise from +x with y up),
// with round caps.
Shape Arc(Vec2 centre, float radius, float thickness, float fromDeg, float toDeg);

Shape Union(std::vector<Shape> shapes);
Shape Subtract(Shape from, Shape cut);
Shape Intersect(Shape a, Shape b);
// The shape grown (> 0) or shrunk (< 0) by `amount` pixels; also rounds its corners.
Shape Grow(Shape s, float amount);
// The outline band of `thickness` just inside the shape's edge.
Shape Outline(Shape s, float thickness);

// A point on a circle at `deg` degrees (counter-clockwise from +x with y up).
Vec2 OnCircle(Vec2 centre, float radius, float deg);

}  // namespace sortie::uigen
