#pragma once
// The game's factories that need rendering: cameras, marker objects, materials, blend modes
// and culling-mask edits. Stateless; main thread only.
#include <memory>
#include <string>

#include "engine/math/mathx.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"

namespace sortie {
class Transform;
class World;
}  // namespace sortie

namespace sortie::render_helper {

// A new object `name` with a camera, parented to `parent` at zero local pose (a root of the
// current world when parent is null; null with an error when there is neither). Unless `type` is
// "GameManager" the camera is an overlay: culling mask 256 (layer 8 only), depth 1, depth-only
// clear, near plane 0.01.
Camera* NewCamera(const std::string& name, Transform* parent, const std::string& type);

// A hidden marker: a primitive of `type` named `name`, left out of the hierarchy view, its
// renderer disabled, with NewMaterial(color's r, g, b and alpha 0), local scale size / 100,
// parented to `parent` at zero local pose, its tree on the layer "Character". `mode` is
// accepted and ignored. The primitive has no collider (physics adds them separately).
Transform* NewObject(Transform* parent, const std::string& name, PrimitiveType type,
                     const Vec4& color, float size, int mode = 0);

// A "Standard" material named "Standard" with colour `color`, in the Fade blend mode.
std::shared_ptr<Material> NewMaterial(const Vec4& color);

struct ChangeShaderMode {
    enum class BlendMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };
    static void ChangeRenderMode(Material& material, BlendMode blendMode);
};

struct CameraExtensions {
    // Adds the layers of `layerMask` to what the camera draws (bitwise or).
    static void LayerCullingShow(Camera& camera, int layerMask);
    // The single layer named `layer`; an unknown name warns and changes nothing.
    static void LayerCullingShow(Camera& camera, const std::string& layer);
    // Removes the layers of `layerMask` (bitwise and with the complement).
    static void LayerCullingHide(Camera& camera, int layerMask);
    static void LayerCullingHide(Camera& camera, const std::string& layer);
};

}  // namespace sortie::render_helper
