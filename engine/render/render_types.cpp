/*
 * Registers the render components by name and builds materials from JSON or from a model's
 * material description. LoadMaterialAsset parses a file and hands it to MaterialFromJson, which
 * applies the keys in a fixed order, collects problems in the LoadContext and still returns a
 * material; the loader then logs those problems. MaterialFromData takes ready-made values and
 * needs no context. Both builders get textures through the caller's resolver, or straight from
 * Texture2D::Load when the resolver is empty.
 */
#include "engine/render/render_types.h"

#include "engine/render/showcase.h"

#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/decal_projector.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_blur.h"
#include "engine/render/particle_system.h"
#include "engine/render/scene_look.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"

namespace sortie {

void RegisterRenderTypes() {
    auto& r = TypeRegistry::Global();
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<MeshFilter>("MeshFilter");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.Register<LineRenderer>("LineRenderer");
    r.Register<ShowcaseOrbit>(ShowcaseOrbit::kTypeName);
    r.Register<TrailRenderer>("TrailRenderer");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<DecalProjector>("DecalProjector");
    r.Register<SceneLook>(SceneLook::kTypeName);
    r.Register<Motion>(Motion::kTypeName);
}

std::shared_ptr<Texture2D> LoadTexture2DAsset(const std::string& path) {
    return Texture2D::Load(path);
}

namespace {
// Accepts a mode as an index or a name: 2 and "Fade" both give MaterialBlendMode(2), so names must
// stay in the order of the enum. Matching is case-sensitive. On failure out is left unwritten and
// the error goes to ctx.
bool ParseMode(const Json& j, MaterialBlendMode& out, LoadContext& ctx) {
    static const char* names[] = {"Opaque", "Cutout", "Fade", "Transparent"};
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 3) {
        out = MaterialBlendMode(j.get<int>());
        return true;
    }
    if (j.is_string())
        for (int i = 0; i < 4; ++i)
            if (j.get<std::string>() == names[i]) {
                out = MaterialBlendMode(i);
                return true;
            }
    ctx.Error("expected \"Opaque\", \"Cutout\", \"Fade\" or \"Transparent\"");
    return false;
}
}  // namespace

std::shared_ptr<Material> MaterialFromJson(const Json& json, const TextureResolver& textures,
                                           LoadContext& ctx) {
    auto m = std::make_shared<Material>();
    // Anything but an object gives a material with nothing applied, not null.
    if (!json.is_object()) {
        ctx.Error("a material is a JSON object");
        return m;
    }
    static const char* known[] = {"shader", "color",  "mainTexture", "mode", "renderQueue",
                                  "floats", "colors", "keywords",    "name"};
    // A misspelt key is reported but does not stop the known ones from being applied. A key read
    // below must also be listed in known, or it is flagged here.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
            ctx.Error("unknown field \"" + it.key() + "\"");
    // Names the key in ctx before its value is read, so an error points at the right field. The
    // pointer refers into json and is null when the key is absent.
    auto field = [&](const char* key) -> const Json* {
        auto it = json.find(key);
        ctx.field = key;
        return it == json.end() ? nullptr : &*it;
    };
    if (auto* j = field("name")) Serde<std::string>::Read(*j, m->name, ctx);
    if (auto* j = field("shader")) {
        std::string s;
        if (Serde<std::string>::Read(*j, s, ctx)) {
            if (!Material::IsKnownShader(s))
                ctx.Error("unknown shader \"" + s + "\"");
            else
                m->SetShader(s);
        }
    }
    if (auto* j = field("mode")) {
        // Uninitialised until ParseMode succeeds, hence the check before use.
        MaterialBlendMode mode;
        if (ParseMode(*j, mode, ctx)) m->SetBlendMode(mode);
    }
    if (auto* j = field("color")) {
        Vec4 c;
        if (Serde<Vec4>::Read(*j, c, ctx)) m->SetColor(c);
    }
    if (auto* j = field("mainTexture")) {
        std::string path;
        if (Serde<std::string>::Read(*j, path, ctx))
            m->SetMainTexture(textures ? textures(path) : Texture2D::Load(path));
    }
    // Read after mode, so a queue written in the file has the last word over anything SetBlendMode
    // does to it.
    if (auto* j = field("renderQueue")) Serde<int>::Read(*j, m->renderQueue, ctx);
    if (auto* j = field("floats")) {
        if (!j->is_object())
            ctx.Error("expected an object of numbers");
        else
            for (auto it = j->begin(); it != j->end(); ++it) {
                // Entries stand alone: one that fails to read is skipped and the others are still
                // set.
                float v = 0;
                if (Serde<float>::Read(*it, v, ctx)) m->SetFloat(it.key(), v);
            }
    }
    if (auto* j = field("colors")) {
        if (!j->is_object())
            ctx.Error("expected an object of colours");
        else
            for (auto it = j->begin(); it != j->end(); ++it) {
                Vec4 c;
                if (Serde<Vec4>::Read(*it, c, ctx)) m->SetColor(it.key(), c);
            }
    }
    if (auto* j = field("keywords")) {
        std::vector<std::string> ks;
        if (Serde<std::vector<std::string>>::Read(*j, ks, ctx))
            for (const auto& k : ks) m->EnableKeyword(k);
    }
    ctx.field.clear();
    return m;
}

std::shared_ptr<Material> MaterialFromData(const MaterialData& data,
                                           const TextureResolver& textures) {
    auto m = std::make_shared<Material>("Standard");
    m->name = data.name.empty() ? "Material" : data.name;
    m->SetColor(data.baseColor);
    m->SetFloat("_Glossiness", mathx::Clamp01(data.smoothness));
    m->SetFloat("_Metallic", mathx::Clamp01(data.metallic));
    // Black emission leaves _EmissionColor unset; otherwise alpha is fixed at 1.
    if (data.emission != Vec3(0)) m->SetColor("_EmissionColor", Vec4(data.emission, 1));
    if (!data.baseColorTexture.empty())
        m->SetMainTexture(textures ? textures(data.baseColorTexture)
                                   : Texture2D::Load(data.baseColorTexture));
    if (data.transparent) m->SetBlendMode(MaterialBlendMode::Fade);
    return m;
}

std::shared_ptr<Material> LoadMaterialAsset(const std::string& path,
                                            const TextureResolver& textures) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("Material: cannot open \"" + path + "\"");
        return nullptr;
    }
    // Parsing runs with exceptions off, so bad syntax arrives as a discarded value.
    Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        Log::Error("Material: \"" + path + "\" is not valid JSON");
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = path;
    auto m = MaterialFromJson(json, textures, ctx);
    // Field errors are logged but do not reject the file; null is returned only for an unreadable
    // or unparsable one.
    for (const auto& e : ctx.errors) Log::Error(e);
    m->assetPath = path;
    // A name equal to "Material" counts as not given, even if the file wrote it. "mats/steel.json"
    // becomes "steel.json"; with no slash, npos + 1 wraps to 0 and the whole path is used.
    if (m->name == "Material") m->name = path.substr(path.find_last_of('/') + 1);
    return m;
}

}  // namespace sortie
