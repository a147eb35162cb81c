#pragma once
// Primitive shapes for markers and blockout levels, as plain mesh data (one sub-mesh).
// Sizes: cube 1 m; sphere diameter 1 m; capsule and cylinder 2 m tall, 1 m across;
// plane 10 x 10 m facing +Y; quad 1 x 1 m facing -Z. All centred on the origin. UVs put the
// image's top row (v = 0) at the top of the quad and the far (+Z) edge of the plane.
#include <memory>

#include "engine/core/mesh_data.h"

namespace sortie {

class Mesh;

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

MeshData MakePrimitive(PrimitiveType type);
// One shared, read-only mesh per type (renderers share it; MeshFilter::mesh() copies on edit).
std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type);
const char* PrimitiveName(PrimitiveType type);

}  // namespace sortie
