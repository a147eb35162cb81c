#pragma once
// Registration of the render components with the type registry, and the asset loaders the
// asset database calls (plain functions; paths are file paths, already resolved).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/mesh_data.h"
#include "engine/core/serde.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace sortie {

// Registers Camera, Light, MeshFilter, MeshRenderer, SkinnedMeshRenderer, LineRenderer,
// TrailRenderer, ParticleSystem and DecalProjector with their fields. Idempotent.
void RegisterRenderTypes();

// PNG or JPG; never null (magenta with a warning when the file cannot be read).
std::shared_ptr<Texture2D> LoadTexture2DAsset(const std::string& path);

// Finds a texture for a material by the path written in the material file.
using TextureResolver = std::function<std::shared_ptr<Texture2D>(const std::string& path)>;

// A material file:
//   {"shader": "Standard", "color": [r, g, b, a], "mainTexture": "textures/grid.png",
//    "mode": "Opaque" | "Cutout" | "Fade" | "Transparent", "renderQueue": 2000,
//    "floats": {"_Glossiness": 0.2}, "colors": {"_EmissionColor": [r, g, b]},
//    "keywords": ["_EMISSION"]}
// Every key is optional. Errors go to ctx (file and field named) and leave the default.
std::shared_ptr<Material> MaterialFromJson(const Json& json, const TextureResolver& textures,
                                           LoadContext& ctx);
// The "Standard" material for a model's material description: base colour and texture,
// smoothness as "_Glossiness", emission as "_EmissionColor", Fade when transparent.
std::shared_ptr<Material> MaterialFromData(const MaterialData& data,
                                           const TextureResolver& textures);

// Reads a material file; null with a logged error when the file is missing or not JSON.
std::shared_ptr<Material> LoadMaterialAsset(const std::string& path,
                                            const TextureResolver& textures);

}  // namespace sortie
