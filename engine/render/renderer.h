#pragma once
// Renderer: the base of everything a camera draws from an object (meshes, skinned meshes,
// lines, trails). It holds the materials (one per sub-mesh) and the shadow flags; the render
// system draws it while it is enabled and its object is active, on its object's layer.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace sortie {

class Renderer : public Behaviour {
public:
    // Shared materials: changing one changes every renderer that uses it.
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;  // meshes only; effects never cast
    bool receiveShadows = true;

    std::shared_ptr<Material> sharedMaterial() const {
        return materials.empty() ? nullptr : materials[0];
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of the first material, made on first call (edits stay local).
    Material& material();

    template <class V>
    void VisitRenderer(V& v) {
        v("materials", materials);
        v("castShadows", castShadows);
        v("receiveShadows", receiveShadows);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    const Material* instance_ = nullptr;  // the copy material() made, to make it only once
};

}  // namespace sortie
