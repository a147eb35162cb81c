/*
 * Builds cameras, hidden marker objects and fading materials, and edits camera culling masks. Both
 * object factories get their world from WorldOf, which prefers the parent's over the current one,
 * and return null when it finds none. They create the object first, add its components, and parent
 * it afterwards with its local pose reset. NewObject takes its material from NewMaterial, which
 * sets the blend mode through ChangeRenderMode. The culling overloads for a layer name turn it
 * into a bit with LayerBit and go through the mask overloads.
 */
#include "src/game/helper_render.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace sortie::render_helper {

namespace {
World* WorldOf(Transform* parent, const char* what) {
    World* w = parent ? &parent->gameObject().world() : World::Current();
    if (!w) Log::Error(std::string(what) + ": no parent and no current world");
    return w;
}

void SetLayerRecursively(Transform& t, int layer) {
    t.gameObject().SetLayer(layer);
    for (Transform* c : t.children()) SetLayerRecursively(*c, layer);
}

int LayerBit(const std::string& name) {
    const int layer = Layers::NameToLayer(name);
    if (layer < 0) {
        Log::WarningOnce("cull-layer:" + name, "Camera: no layer named \"" + name + "\"");
        // An empty mask changes nothing whether it is added or removed, so callers need no check
        // of their own.
        return 0;
    }
    // Layer 8 becomes 256, the form culling masks use.
    return 1 << layer;
}
}  // namespace

Camera* NewCamera(const std::string& name, Transform* parent, const std::string& type) {
    World* world = WorldOf(parent, "NewCamera");
    if (!world) return nullptr;
    GameObject* go = world->CreateObject(name);
    auto* cam = go->AddComponent<Camera>();
    // The type is compared with this one word only; a "GameManager" camera keeps the component's
    // default settings.
    if (type != "GameManager") {
        cam->cullingMask = 256;
        cam->depth = 1;
        cam->clearFlags = CameraClearFlags::DepthOnly;
        cam->nearClipPlane = 0.01f;
    }
    go->transform().SetParent(parent, false);
    go->transform().SetLocalPositionAndRotation(Vec3(0), QuatIdentity());
    return cam;
}

Transform* NewObject(Transform* parent, const std::string& name, PrimitiveType type,
                     const Vec4& color, float size, int /*mode*/) {
    World* world = WorldOf(parent, "NewObject");
    if (!world) return nullptr;
    GameObject* go = world->CreateObject(name);
    go->hideInHierarchy = true;
    go->AddComponent<MeshFilter>()->sharedMesh = PrimitiveMesh(type);
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(NewMaterial(Vec4(color.r, color.g, color.b, 0)));
    renderer->SetEnabled(false);
    Transform& t = go->transform();
    // The size is a percentage: 50 gives a scale of 0.5, relative to the parent because parenting
    // below does not preserve world placement.
    t.SetLocalScale(Vec3(size / 100.0f));
    t.SetParent(parent, false);
    t.SetLocalPositionAndRotation(Vec3(0), QuatIdentity());
    // When the layer is missing the marker is still returned, on the layer it was created with.
    const int layer = Layers::NameToLayer("Character");
    if (layer >= 0)
        SetLayerRecursively(t, layer);
    else
        Log::WarningOnce("layer:Character", "NewObject: no layer named \"Character\"");
    return &t;
}

std::shared_ptr<Material> NewMaterial(const Vec4& color) {
    auto m = std::make_shared<Material>("Standard");
    m->name = "Standard";
    m->SetColor(color);
    ChangeShaderMode::ChangeRenderMode(*m, ChangeShaderMode::BlendMode::Fade);
    return m;
}

void ChangeShaderMode::ChangeRenderMode(Material& material, BlendMode blendMode) {
    // Converted by number, so BlendMode and MaterialBlendMode must keep the same values for the
    // same modes.
    material.SetBlendMode(MaterialBlendMode(int(blendMode)));
}

void CameraExtensions::LayerCullingShow(Camera& camera, int layerMask) {
    camera.cullingMask |= layerMask;
}
void CameraExtensions::LayerCullingShow(Camera& camera, const std::string& layer) {
    LayerCullingShow(camera, LayerBit(layer));
}
void CameraExtensions::LayerCullingHide(Camera& camera, int layerMask) {
    // Clears only the given bits: hiding 256 from 257 leaves 1, and hiding it again changes
    // nothing.
    camera.cullingMask &= ~layerMask;
}
void CameraExtensions::LayerCullingHide(Camera& camera, const std::string& layer) {
    LayerCullingHide(camera, LayerBit(layer));
}

}  // namespace sortie::render_helper
