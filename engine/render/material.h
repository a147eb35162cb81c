#pragma once
// Material: a shader name and named properties (colours, floats, textures, keywords) that the
// renderer reads when drawing. The lit shader is "Standard"; "Unlit" skips lighting (effects).
//
// Blend state is read from properties, as the content sets it: "_SrcBlend" and "_DstBlend"
// hold BlendFactor values, "_ZWrite" 0 or 1, "_Cutoff" the alpha-test threshold (with the
// keyword "_ALPHATEST_ON"), "_ALPHAPREMULTIPLY_ON" marks premultiplied colour. "_MainTex_ST"
// (a colour slot) holds the texture tiling (x, y) and offset (z, w); "_Glossiness" 0..1 and
// "_EmissionColor" shape the lit shader. Helper's
// ChangeShaderMode sets them for the four blend modes.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/math/mathx.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace sortie {

enum class BlendFactor { Zero = 0, One = 1, SrcAlpha = 2, OneMinusSrcAlpha = 3, DstColor = 4 };

// Render queues: lower draws first. Queues from kQueueTransparent up are sorted back to front.
inline constexpr int kQueueBackground = 1000;
inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueAlphaTest = 2450;
inline constexpr int kQueueTransparent = 3000;
inline constexpr int kQueueTransparentFrom = 2501;

// The four blend modes of the "Standard" shader (values as stored in "_Mode").
enum class MaterialBlendMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

class Material {
public:
    static constexpr const char* kAssetType = "Material";
    explicit Material(std::string shader = "Standard");
    // A copy with its own property values (material instances of a renderer).
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    const std::string& shader() const { return shader_; }
    // Unknown shader names warn and fall back to "Standard".
    void SetShader(const std::string& shader);
    static bool IsKnownShader(const std::string& shader);

    void SetColor(const std::string& prop, const Vec4& c) { colors_[prop] = c; }
    // White for an unset colour.
    Vec4 GetColor(const std::string& prop) const;
    void SetFloat(const std::string& prop, float v) { floats_[prop] = v; }
    void SetInt(const std::string& prop, int v) { floats_[prop] = float(v); }
    float GetFloat(const std::string& prop) const;  // 0 for an unset float
    int GetInt(const std::string& prop) const { return int(GetFloat(prop)); }
    // An image in a texture slot; it replaces a render texture set there.
    void SetTexture(const std::string& prop, std::shared_ptr<Texture2D> t) {
        renderTextures_.erase(prop);
        textures_[prop] = std::move(t);
    }
    std::shared_ptr<Texture2D> GetTexture(const std::string& prop) const;
    // A camera's render texture in a texture slot (a scope's lens shows what the camera
    // draws); it replaces an image set there, and null clears it. The renderer samples it
    // the right way up with the slot's tiling.
    void SetRenderTexture(const std::string& prop, std::shared_ptr<RenderTexture> t);
    std::shared_ptr<RenderTexture> GetRenderTexture(const std::string& prop) const;
    bool HasProperty(const std::string& prop) const;

    void EnableKeyword(const std::string& k) { keywords_.insert(k); }
    void DisableKeyword(const std::string& k) { keywords_.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }

    // Shortcuts for "_Color" and "_MainTex".
    Vec4 color() const { return GetColor("_Color"); }
    void SetColor(const Vec4& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }
    std::shared_ptr<RenderTexture> mainRenderTexture() const { return GetRenderTexture("_MainTex"); }

    // Sets "_Mode", the blend factors, depth write, the alpha keywords and the render queue:
    //   Opaque       one, zero, depth write, queue -1 (default)
    //   Cutout       one, zero, depth write, alpha test, queue 2450
    //   Fade         source alpha, one minus source alpha, no depth write, queue 3000
    //   Transparent  one, one minus source alpha (premultiplied), no depth write, queue 3000
    void SetBlendMode(MaterialBlendMode mode);
    MaterialBlendMode blendMode() const {
        return MaterialBlendMode(std::clamp(GetInt("_Mode"), 0, 3));
    }

    // -1 means the shader's default (kQueueGeometry).
    int renderQueue = -1;
    int effectiveRenderQueue() const { return renderQueue < 0 ? kQueueGeometry : renderQueue; }

    // The blend state as the renderer applies it.
    struct Blend {
        BlendFactor src = BlendFactor::One;
        BlendFactor dst = BlendFactor::Zero;
        bool zWrite = true;
        bool alphaTest = false;
        float cutoff = 0.5f;
        bool premultiply = false;
        bool blending() const { return !(src == BlendFactor::One && dst == BlendFactor::Zero); }
    };
    Blend blend() const;

    std::string name = "Material";
    std::string assetPath;

    const std::map<std::string, Vec4>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }

private:
    std::string shader_;
    std::map<std::string, Vec4> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::map<std::string, std::shared_ptr<RenderTexture>> renderTextures_;
    std::set<std::string> keywords_;
};

}  // namespace sortie
