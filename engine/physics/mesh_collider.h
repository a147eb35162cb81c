#pragma once
// MeshCollider: the triangles of a MeshData. Static, it collides as the exact triangle mesh;
// on a rigid body, kinematic or not (or with `convex`), it becomes the convex hull of the vertices,
// since moving triangle meshes do not collide reliably. The mesh is shared, not copied by the
// caller; the collider keeps its own copy of the triangles for Bullet (rebuilt when `version`
// changes).
#include <memory>

#include "engine/core/mesh_data.h"
#include "engine/physics/collider.h"

namespace sortie {

// A mesh reference as a configured field: written as the asset path "MeshData" in files.
struct MeshAssetRef {
    std::shared_ptr<const MeshData> mesh;
    std::string path;  // the asset path it was loaded from, empty when made in code
    bool operator==(const MeshAssetRef&) const = default;
};

template <>
struct Serde<MeshAssetRef> {
    static bool Read(const Json& j, MeshAssetRef& out, LoadContext& ctx);
    static Json Write(const MeshAssetRef& v) { return v.path.empty() ? Json() : Json(v.path); }
    static void Remap(MeshAssetRef&, const CloneMap&) {}
};

class MeshCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "MeshCollider";
    MeshAssetRef sharedMesh;
    bool convex = false;  // use the convex hull even when static

    void SetMesh(std::shared_ptr<const MeshData> mesh) { sharedMesh = {std::move(mesh), {}}; }
    const MeshData* mesh() const { return sharedMesh.mesh.get(); }

    ShapeDesc Describe() const override;
    template <class V>
    void Visit(V& v) {
        VisitCollider(v);
        v("sharedMesh", sharedMesh);
        v("convex", convex);
    }
};

}  // namespace sortie
