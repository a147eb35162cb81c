/*
 * Builds each shape as a closure from a point to a signed distance; nothing is evaluated until the
 * raster calls it per pixel. Combining nests closures: the smaller distance joins, the larger
 * intersects, and subtracting a constant moves the edge outward. The lambdas hold copies of their
 * inputs, so a shape outlives the arguments it was built from.
 */
#include "tools/uigen/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>

namespace sortie::uigen {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping t to the segment's ends is what gives round caps; coincident ends fall back to the
    // distance from a, avoiding a division by zero.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Counter-clockwise angle of `v` from +x with y up, degrees in 0..360.
float AngleOf(Vec2 v) {
    float deg = std::atan2(-v.y, v.x) / kDegToRad;
    return deg < 0 ? deg + 360 : deg;
}

}  // namespace

Vec2 OnCircle(Vec2 centre, float radius, float deg) {
    return centre + radius * Vec2(std::cos(deg * kDegToRad), -std::sin(deg * kDegToRad));
}

Shape Circle(Vec2 centre, float radius) {
    return [=](Vec2 p) { return glm::length(p - centre) - radius; };
}

Shape Ring(Vec2 centre, float radius, float thickness) {
    return [=](Vec2 p) { return std::abs(glm::length(p - centre) - radius) - thickness * 0.5f; };
}

Shape RoundedBox(Vec2 min, Vec2 max, float radius) {
    const Vec2 centre = (min + max) * 0.5f;
    const Vec2 half = (max - min) * 0.5f;
    return [=](Vec2 p) {
        // q is the offset beyond the box shrunk by radius: outside, its positive part measures to
        // the side or corner; inside, the larger negative component takes over.
        const Vec2 q = glm::abs(p - centre) - (half - Vec2(radius));
        return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Shape Segment(Vec2 a, Vec2 b, float width) {
    return [=](Vec2 p) { return SegmentDistance(p, a, b) - width * 0.5f; };
}

Shape Polyline(const std::vector<Vec2>& points, float width) {
    return [=](Vec2 p) {
        float d = std::numeric_limits<float>::max();
        for (size_t i = 0; i + 1 < points.size(); ++i)
            d = std::min(d, SegmentDistance(p, points[i], points[i + 1]));
        return d - width * 0.5f;
    };
}

Shape Polygon(const std::vector<Vec2>& points) {
    return [=](Vec2 p) {
        float d = std::numeric_limits<float>::max();
        bool inside = false;
        // j trails i by one and starts at the last point, so the closing edge is included.
        // Horizontal edges fail the straddle test, which keeps its division from a zero b.y - a.y.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec2 a = points[j], b = points[i];
            d = std::min(d, SegmentDistance(p, a, b));
            // Even-odd crossing test of a ray toward +x.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

Shape Arc(Vec2 centre, float radius, float thickness, float fromDeg, float toDeg) {
    const Vec2 capA = OnCircle(centre, radius, fromDeg);
    const Vec2 capB = OnCircle(centre, radius, toDeg);
    // From 40 to 320 the span is 280; a point at 20 degrees then lies 340 along, past the end, so
    // the nearer cap gives its distance.
    const float span = std::fmod(toDeg - fromDeg + 720.0f, 360.0f);
    return [=](Vec2 p) {
        const float along = std::fmod(AngleOf(p - centre) - fromDeg + 720.0f, 360.0f);
        const float d = along <= span ? std::abs(glm::length(p - centre) - radius)
                                      : std::min(glm::length(p - capA), glm::length(p - capB));
        return d - thickness * 0.5f;
    };
}

Shape Union(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](Vec2 p) {
        float d = std::numeric_limits<float>::max();
        for (const Shape& s : shapes) d = std::min(d, s(p));
        return d;
    };
}

Shape Subtract(Shape from, Shape cut) {
    return [=](Vec2 p) { return std::max(from(p), -cut(p)); };
}

Shape Intersect(Shape a, Shape b) {
    return [=](Vec2 p) { return std::max(a(p), b(p)); };
}

Shape Grow(Shape s, float amount) {
    return [=](Vec2 p) { return s(p) - amount; };
}

Shape Outline(Shape s, float thickness) {
    // With thickness 4 the result is 0 at distances 0 and -4 and -2 midway, so the band stays
    // inside the edge.
    return [=](Vec2 p) { return std::abs(s(p) + thickness * 0.5f) - thickness * 0.5f; };
}

}  // namespace sortie::uigen
