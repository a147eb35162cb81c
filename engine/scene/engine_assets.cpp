/*
 * Connects the engine's modules to the asset database and the scene reader, by registering their
 * types, a loader for each kind of asset, and a source for "model" objects in scenes. Meshes and
 * clips inside a model are reached through the cached Model, so using several of its items does
 * not read the file again. Static maps keep one MeshData per primitive and one render Mesh per
 * MeshData, which lets placed models and directly requested meshes share them. Registration has to
 * come before the first load of these assets.
 */
#include "engine/scene/engine_assets.h"

#include <map>

#include "engine/anim/anim_types.h"
#include "engine/anim/controller.h"
#include "engine/anim/instantiate.h"
#include "engine/anim/model.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_types.h"
#include "engine/core/content_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_types.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_reader.h"
#include "engine/ui/register_ui.h"

namespace sortie {
namespace {

using AssetPtr = std::shared_ptr<void>;

// Callers that name an item cut off "#item" first, so that all items of a file share one cache
// entry.
std::shared_ptr<Model> ModelAsset(const std::string& path) {
    return AssetDatabase::Global().Load<Model>(path);
}

// "models/x.gltf#Name" or "#index": a mesh of a model; "builtin:cube": a primitive.
std::shared_ptr<const MeshData> FindMeshData(const std::string& path) {
    static const std::map<std::string, PrimitiveType> kPrimitives = {
        {"cube", PrimitiveType::Cube},       {"sphere", PrimitiveType::Sphere},
        {"capsule", PrimitiveType::Capsule}, {"cylinder", PrimitiveType::Cylinder},
        {"plane", PrimitiveType::Plane},     {"quad", PrimitiveType::Quad}};
    const std::string builtin = AssetDatabase::kBuiltinPrefix;
    if (path.rfind(builtin, 0) == 0) {
        auto it = kPrimitives.find(path.substr(builtin.size()));
        if (it == kPrimitives.end()) {
            Log::Error("Unknown built-in mesh \"" + path + "\"");
            return nullptr;
        }
        // One shared copy per primitive, so that render meshes keyed by it stay unique.
        static std::map<PrimitiveType, std::shared_ptr<const MeshData>> made;
        // The first request leaves a null slot here, which the next line fills; later requests get
        // the same pointer.
        auto& data = made[it->second];
        if (!data) data = std::make_shared<MeshData>(MakePrimitive(it->second));
        return data;
    }
    const size_t hash = path.find('#');
    auto model = ModelAsset(path.substr(0, hash));
    // No message is needed here, since the database or the model loader has already logged the
    // failure.
    if (!model) return nullptr;
    if (hash == std::string::npos) {
        // A path without '#' means the model's first mesh.
        if (!model->meshes.empty()) return model->meshes.front();
    } else {
        const std::string item = path.substr(hash + 1);
        // Name and index are tried together, mesh by mesh, and the first match wins. For "#2", a
        // mesh at index 0 that is named "2" is returned ahead of the mesh at index 2.
        for (size_t i = 0; i < model->meshes.size(); ++i)
            if (model->meshes[i]->name == item || std::to_string(i) == item)
                return model->meshes[i];
    }
    Log::Error("No mesh \"" + path + "\"");
    return nullptr;
}

// One render mesh per mesh data (a model's mesh or a primitive), shared by every user. The
// data is kept alive with it, so its address cannot be reused by another mesh.
std::shared_ptr<Mesh> RenderMesh(const std::shared_ptr<const MeshData>& data) {
    // The key is the pointer, not the content, so equal data in two MeshData objects gives two
    // meshes. `data` must not be null, as it is dereferenced to build the mesh.
    static std::map<std::shared_ptr<const MeshData>, std::shared_ptr<Mesh>> meshes;
    auto& mesh = meshes[data];
    if (!mesh) mesh = std::make_shared<Mesh>(*data);
    return mesh;
}

// Called by InstantiateModel for a mesh instance, to put the components that draw it on its node.
void AttachRenderer(const ModelMeshInstance& inst) {
    std::vector<std::shared_ptr<Material>> materials;
    auto textures = [](const std::string& file) { return LoadTexture2DAsset(file); };
    for (const SubMesh& sub : inst.mesh->subMeshes) {
        // One material is added per submesh, in submesh order, so the two lists line up. An index
        // outside the list gets a default material: with two materials, -1 and 2 both do.
        const int m = sub.materialIndex;
        materials.push_back(m >= 0 && m < static_cast<int>(inst.materials.size())
                                ? MaterialFromData(inst.materials[size_t(m)], textures)
                                : MaterialFromData(MaterialData{}, textures));
    }
    if (!inst.bones.empty()) {
        auto* skinned = inst.node.AddComponent<SkinnedMeshRenderer>();
        skinned->sharedMesh = RenderMesh(inst.mesh);
        // The order must be kept, because SkinnedMeshRenderer pairs bone i with inverse bind
        // matrix i.
        for (Transform* bone : inst.bones) skinned->bones.emplace_back(bone);
        skinned->materials = std::move(materials);
    } else {
        inst.node.AddComponent<MeshFilter>()->sharedMesh = RenderMesh(inst.mesh);
        inst.node.AddComponent<MeshRenderer>()->materials = std::move(materials);
    }
}

// Builds the objects for a scene's "model" value, which must be a path string. Problems are
// reported through the load context and give null.
GameObject* ModelSource(World& world, const Json& value, Transform* parent, LoadContext& ctx) {
    if (!value.is_string()) {
        ctx.Error("expected a model path");
        return nullptr;
    }
    auto model = ModelAsset(value.get<std::string>());
    if (!model) {
        ctx.Error("missing Model asset: " + value.get<std::string>());
        return nullptr;
    }
    return InstantiateModel(world, *model, parent, AttachRenderer);
}

// Clip references "models/x.gltf#Clip" in controllers resolve through the asset database, so
// a model used by several controllers is read once.
ClipResolver ContentClips() {
    // Splits at the last '#', so "models/x.gltf#Run" asks that model for the clip "Run". The
    // resolver does not log a missing clip itself; it fills `error`, which may be null, and leaves
    // the message to the caller.
    return [](const std::string& ref, std::string* error) -> std::shared_ptr<const AnimationClip> {
        const size_t hash = ref.rfind('#');
        if (hash == std::string::npos) {
            if (error) *error = "clip reference \"" + ref + "\" is not \"model#clip\"";
            return nullptr;
        }
        auto model = ModelAsset(ref.substr(0, hash));
        auto clip = model ? model->FindClip(ref.substr(hash + 1)) : nullptr;
        if (!clip && error) *error = "no clip \"" + ref + "\"";
        return clip;
    };
}

template <class F>
void Loader(const char* type, F load) {
    // Wraps a typed loader as the untyped one the database stores. The pointer put in must have
    // the very type that AssetDatabase::Load<T> casts back to, because that cast is not checked.
    AssetDatabase::Global().RegisterLoader(
        type, [load](const std::string& file, const std::string& path) -> AssetPtr {
            auto loaded = load(file, path);
            using T = std::remove_const_t<typename decltype(loaded)::element_type>;
            // Loaded assets are shared read-only; the database's slot type is non-const.
            std::shared_ptr<T> asset = std::const_pointer_cast<T>(loaded);
            // Types without an assetPath member skip this at compile time. For the others it
            // replaces a path set while loading, such as the file path that Texture2D::Load
            // stores. An object reached by two paths keeps the one loaded last.
            if constexpr (requires { asset->assetPath; })
                if (asset) asset->assetPath = path;  // content-relative, as files name it
            return std::static_pointer_cast<void>(asset);
        });
}

}  // namespace

void RegisterEngineTypes() {
    RegisterPhysicsTypes();
    RegisterAnimTypes();
    RegisterNavTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    ui::RegisterUITypes();
}

void RegisterEngineAssets() {
    RegisterPrefabLoader();
    Loader(Model::kAssetType, [](const std::string& file, const std::string&) {
        std::string error;
        auto model = LoadModel(file, &error);
        // The database passes on a loader's null without a message, so the reason has to be logged
        // here.
        if (!model) Log::Error(error);
        return model;
    });
    Loader(AnimatorController::kAssetType, [](const std::string& file, const std::string&) {
        return LoadAnimatorController(file, nullptr, ContentClips());
    });
    Loader(Avatar::kAssetType, [](const std::string& file, const std::string&) {
        // LoadAnimAsset's result is cast without a check, so the type name passed in and the cast
        // must agree.
        return std::static_pointer_cast<Avatar>(LoadAnimAsset(Avatar::kAssetType, file));
    });
    Loader(AnimationClip::kAssetType, [](const std::string&, const std::string& path) {
        std::string error;
        // Uses `path`, not the resolved `file`, because the clip's model is itself looked up in
        // the database by its content-relative path.
        auto clip = ContentClips()(path, &error);
        if (!clip) Log::Error(error);
        return clip;
    });
    Loader(Texture2D::kAssetType,
           [](const std::string& file, const std::string&) { return LoadTexture2DAsset(file); });
    Loader(Material::kAssetType, [](const std::string& file, const std::string&) {
        return LoadMaterialAsset(file, [](const std::string& texture) {
            // Going through the database lets materials that name the same texture share one copy.
            return AssetDatabase::Global().Load<Texture2D>(texture);
        });
    });
    Loader("MeshData",
           [](const std::string&, const std::string& path) { return FindMeshData(path); });
    Loader(Mesh::kAssetType, [](const std::string&, const std::string& path) {
        auto data = FindMeshData(path);
        // RenderMesh returns the same Mesh that AttachRenderer uses for this data; the test keeps
        // null away from it.
        return data ? RenderMesh(data) : nullptr;
    });
    Loader(AudioClip::kAssetType,
           [](const std::string& file, const std::string&) { return LoadAudioClip(file); });
    // UI images and fonts draw a placeholder (and warn once) when their file is missing.
    for (const char* type : {"Sprite", "UiTexture", "Font"})
        AssetDatabase::Global().RegisterLoader(
            type,
            [type](const std::string&, const std::string& path) {
                // `type` points to a string literal, so the captured pointer stays valid after the
                // loop ends.
                return ui::LoadUiAsset(type, path);
            },
            true);
    SceneReader::RegisterObjectSource("model", ModelSource);
}

}  // namespace sortie
