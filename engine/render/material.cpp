/*
 * Stores a material's properties in maps keyed by name and turns them into the blend state the
 * renderer applies. SetBlendMode writes a consistent set of floats, keywords and queue, and
 * blend() reads the floats and keywords back, so content may also set them one by one. Getters
 * fall back to a default for an unset name and do not add it.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

namespace sortie {

Material::Material(std::string shader) : shader_("Standard") {
    SetShader(shader);
    // The defaults of a fresh "Standard" material: opaque white.
    colors_["_Color"] = Vec4(1);
    // These floats match what SetBlendMode writes for Opaque; the alpha keywords and renderQueue
    // already start out that way.
    floats_["_Mode"] = 0;
    floats_["_SrcBlend"] = float(BlendFactor::One);
    floats_["_DstBlend"] = float(BlendFactor::Zero);
    floats_["_ZWrite"] = 1;
    floats_["_Cutoff"] = 0.5f;
    floats_["_Glossiness"] = 0.3f;
}

bool Material::IsKnownShader(const std::string& shader) {
    return shader == "Standard" || shader == "Unlit";
}

void Material::SetShader(const std::string& shader) {
    // An unknown name replaces the current shader with "Standard" instead of keeping the old one.
    // The warning is keyed by the name.
    if (!IsKnownShader(shader)) {
        Log::WarningOnce("shader:" + shader,
                         "Material: unknown shader \"" + shader + "\"; using \"Standard\"");
        shader_ = "Standard";
        return;
    }
    shader_ = shader;
}

Vec4 Material::GetColor(const std::string& prop) const {
    auto it = colors_.find(prop);
    return it == colors_.end() ? Vec4(1) : it->second;
}

float Material::GetFloat(const std::string& prop) const {
    auto it = floats_.find(prop);
    return it == floats_.end() ? 0.0f : it->second;
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& prop) const {
    auto it = textures_.find(prop);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetRenderTexture(const std::string& prop, std::shared_ptr<RenderTexture> t) {
    // Null removes only a render texture; an image in the same slot stays.
    if (!t) {
        renderTextures_.erase(prop);
        return;
    }
    // A slot holds either an image or a render texture; SetTexture does the reverse erase.
    textures_.erase(prop);
    renderTextures_[prop] = std::move(t);
}

std::shared_ptr<RenderTexture> Material::GetRenderTexture(const std::string& prop) const {
    auto it = renderTextures_.find(prop);
    return it == renderTextures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& prop) const {
    return colors_.count(prop) || floats_.count(prop) || textures_.count(prop) ||
           renderTextures_.count(prop);
}

void Material::SetBlendMode(MaterialBlendMode mode) {
    SetFloat("_Mode", float(int(mode)));
    const bool opaque = mode == MaterialBlendMode::Opaque || mode == MaterialBlendMode::Cutout;
    SetFloat("_SrcBlend",
             float(mode == MaterialBlendMode::Fade ? BlendFactor::SrcAlpha : BlendFactor::One));
    SetFloat("_DstBlend", float(opaque ? BlendFactor::Zero : BlendFactor::OneMinusSrcAlpha));
    SetFloat("_ZWrite", opaque ? 1.0f : 0.0f);
    // All three keywords are set or cleared on every call, so none lingers from the previous mode.
    // Going from Cutout to Fade clears "_ALPHATEST_ON" and sets "_ALPHABLEND_ON".
    auto keyword = [this](const char* k, bool on) { on ? EnableKeyword(k) : DisableKeyword(k); };
    keyword("_ALPHATEST_ON", mode == MaterialBlendMode::Cutout);
    keyword("_ALPHABLEND_ON", mode == MaterialBlendMode::Fade);
    keyword("_ALPHAPREMULTIPLY_ON", mode == MaterialBlendMode::Transparent);
    switch (mode) {
        case MaterialBlendMode::Opaque:
            // effectiveRenderQueue() turns -1 into 2000. Cutout's 2450 stays below
            // kQueueTransparentFrom, while 3000 lies above it.
            renderQueue = -1;
            break;
        case MaterialBlendMode::Cutout:
            renderQueue = kQueueAlphaTest;
            break;
        case MaterialBlendMode::Fade:
        case MaterialBlendMode::Transparent:
            renderQueue = kQueueTransparent;
            break;
    }
}

Material::Blend Material::blend() const {
    Blend b;
    // Floats can hold anything, so the value is range-checked before it becomes an enum: 3.0 gives
    // OneMinusSrcAlpha, while 7 is past DstColor (4) and gives the fallback.
    auto factor = [](float v, BlendFactor fallback) {
        const int i = int(v);
        return i >= 0 && i <= int(BlendFactor::DstColor) ? BlendFactor(i) : fallback;
    };
    b.src = factor(GetFloat("_SrcBlend"), BlendFactor::One);
    b.dst = factor(GetFloat("_DstBlend"), BlendFactor::Zero);
    b.zWrite = GetFloat("_ZWrite") != 0;
    b.alphaTest = IsKeywordEnabled("_ALPHATEST_ON");
    b.cutoff = GetFloat("_Cutoff");
    b.premultiply = IsKeywordEnabled("_ALPHAPREMULTIPLY_ON");
    return b;
}

}  // namespace sortie
