/*
 * Builds the primitive shapes as vertex and index arrays. MakePrimitive picks a shape, whose
 * builder appends vertices through Vert and triangles through Tri; curved and flat sheets share
 * Grid, which samples a function of u and v. Builders only append, so several can be combined in
 * one mesh, as the cylinder does with a tube and two discs. The texture flip and the single
 * sub-mesh come last because they cover everything added before. PrimitiveMesh builds each type
 * once and hands out the same mesh afterwards.
 */
#include "engine/render/primitives.h"

#include <cmath>

#include "engine/render/mesh.h"

namespace sortie {

namespace {

// Adds a triangle wound clockwise seen from the side its normals face (the renderer's front).
void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    // Callers may pass the corners in either order, but the vertices must already be in the mesh.
    // For the quad's first triangle the cross product points to +Z while the normals point to -Z,
    // so the dot product is negative and b and c are swapped. A triangle with no area gives 0 and
    // stays as passed.
    const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The three arrays must grow together, because one index addresses all of them.
uint32_t Vert(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return uint32_t(m.positions.size() - 1);
}

// A grid of (cols+1) x (rows+1) vertices from `at(u, v)`, u and v in 0..1.
template <class F>
void Grid(MeshData& m, int cols, int rows, F at) {
    const uint32_t base = uint32_t(m.positions.size());
    // Both ends are included, so a closed shape has two columns at the same place, one with u = 0
    // and one with u = 1; sharing them would squeeze the whole texture backwards into the last
    // strip.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            const float u = float(c) / cols, v = float(r) / rows;
            auto [p, n] = at(u, v);
            Vert(m, p, n, Vec2(u, v));
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // A row holds cols + 1 vertices, which is the step to the next row: with 10 columns,
            // the cell at r = 1, c = 0 has i0 = base + 11 and i2 = base + 22.
            const uint32_t i0 = base + r * (cols + 1) + c, i1 = i0 + 1;
            const uint32_t i2 = i0 + cols + 1, i3 = i2 + 1;
            Tri(m, i0, i1, i3);
            Tri(m, i0, i3, i2);
        }
}

void Cube(MeshData& m) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        const Vec3 t = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        // The cross product needs t not to be parallel to n, which is why the two Y faces take X
        // as t instead of Y.
        const Vec3 s = glm::cross(n, t);
        const uint32_t base = uint32_t(m.positions.size());
        // Each face gets its own four vertices, so its normal stays flat and the edges look hard.
        // Bit 0 of i picks the side along s and bit 1 the side along t.
        for (int i = 0; i < 4; ++i) {
            const float a = (i & 1) ? 0.5f : -0.5f, b = (i & 2) ? 0.5f : -0.5f;
            Vert(m, n * 0.5f + s * a + t * b, n, Vec2(a + 0.5f, b + 0.5f));
        }
        Tri(m, base, base + 1, base + 3);
        Tri(m, base, base + 3, base + 2);
    }
}

void Sphere(MeshData& m, int cols = 24, int rows = 16) {
    Grid(m, cols, rows, [](float u, float v) {
        // Latitude runs from -90 degrees at v = 0 to +90 at v = 1. The unit direction n serves as
        // the normal and, halved, as the position.
        const float lon = u * 2 * mathx::kPi, lat = (v - 0.5f) * mathx::kPi;
        const Vec3 n(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
        return std::pair{n * 0.5f, n};
    });
}

// A tube of radius r from y0 to y1 (side only), with the given normal tilt.
void Tube(MeshData& m, float r, float y0, float y1, int cols) {
    Grid(m, cols, 1, [=](float u, float v) {
        const float lon = u * 2 * mathx::kPi;
        const Vec3 n(std::sin(lon), 0, std::cos(lon));
        return std::pair{n * r + Vec3(0, y0 + (y1 - y0) * v, 0), n};
    });
}

// The sign of ny decides which way the disc faces, since Tri winds by the normals; the same loop
// therefore builds top and bottom caps.
void Disc(MeshData& m, float r, float y, float ny, int cols) {
    const uint32_t centre = Vert(m, Vec3(0, y, 0), Vec3(0, ny, 0), Vec2(0.5f));
    const uint32_t base = uint32_t(m.positions.size());
    for (int c = 0; c <= cols; ++c) {
        const float lon = float(c) / cols * 2 * mathx::kPi;
        Vert(m, Vec3(std::sin(lon) * r, y, std::cos(lon) * r), Vec3(0, ny, 0),
             Vec2(0.5f + std::sin(lon) * 0.5f, 0.5f + std::cos(lon) * 0.5f));
    }
    for (int c = 0; c < cols; ++c) Tri(m, centre, base + c, base + c + 1);
}

void Capsule(MeshData& m, int cols = 24, int capRows = 8) {
    // Two hemispheres of radius 0.5 at y = +-0.5 and a tube between them.
    for (int half = 0; half < 2; ++half) {
        // Each half runs from its equator (v = 0) to its pole (v = 1), so the poles lie at y = -1
        // and +1. The normals at the equator are horizontal like the tube's, which hides the
        // joint.
        const float sign = half ? 1.0f : -1.0f;
        Grid(m, cols, capRows, [=](float u, float v) {
            const float lon = u * 2 * mathx::kPi, lat = v * mathx::kPi * 0.5f * sign;
            const Vec3 n(std::cos(lat) * std::sin(lon), std::sin(lat),
                         std::cos(lat) * std::cos(lon));
            return std::pair{n * 0.5f + Vec3(0, 0.5f * sign, 0), n};
        });
    }
    Tube(m, 0.5f, -0.5f, 0.5f, cols);
}

}  // namespace

MeshData MakePrimitive(PrimitiveType type) {
    MeshData m;
    m.name = PrimitiveName(type);
    switch (type) {
        case PrimitiveType::Cube:
            Cube(m);
            break;
        case PrimitiveType::Sphere:
            Sphere(m);
            break;
        case PrimitiveType::Capsule:
            Capsule(m);
            break;
        case PrimitiveType::Cylinder:
            Tube(m, 0.5f, -1, 1, 24);
            Disc(m, 0.5f, 1, 1, 24);
            Disc(m, 0.5f, -1, -1, 24);
            break;
        case PrimitiveType::Plane:
            Grid(m, 10, 10, [](float u, float v) {
                return std::pair{Vec3(5 - u * 10, 0, 5 - v * 10), Vec3(0, 1, 0)};
            });
            // The plane's positions run from +5 down to -5, so the corner at u = v = 0 is (5, 0,
            // 5). Its UV becomes (1, 1) here and (1, 0) after the flip below, putting the image's
            // top row at the +Z edge.
            for (Vec2& uv : m.uvs) uv = Vec2(1) - uv;
            break;
        case PrimitiveType::Quad:
            Grid(m, 1, 1, [](float u, float v) {
                return std::pair{Vec3(u - 0.5f, v - 0.5f, 0), Vec3(0, 0, -1)};
            });
            break;
    }
    // Images have row 0 at v = 0 (the top): flip so that pictures stand upright.
    for (Vec2& uv : m.uvs) uv.y = 1 - uv.y;
    m.subMeshes.push_back({0, uint32_t(m.indices.size()), 0});
    return m;
}

std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type) {
    // The slots are indexed by the enum's values, 0 to 5; a new type needs a larger array.
    static std::shared_ptr<Mesh> cache[6];
    auto& slot = cache[int(type)];
    if (!slot) slot = std::make_shared<Mesh>(MakePrimitive(type));
    return slot;
}

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
    }
    return "Primitive";
}

}  // namespace sortie
