/*
 * Holds the GLSL 330 sources for meshes, shadows, effects, the sky and screen overlays. Vertex
 * outputs are matched to fragment inputs by name, so kMeshVertex feeds kStandardFragment and
 * kEffectVertex feeds kEffectFragment; renaming one side breaks linking. SORTIE_FOG is pasted
 * after the #version line, which must come first. FogFactor gives 1 for no fog and 0 for full fog:
 * in linear mode with start 10 and end 50, a distance of 30 gives (50 - 30) / (50 - 10) = 0.5.
 */
#include "engine/render/shaders.h"

namespace sortie::shaders {

// Fog shared by the lit and effect fragments: mode 0 off, 1 linear, 2 exp, 3 exp2;
// uFogParams = (density, start, end).
#define SORTIE_FOG                                                                             \
    "uniform int uFogMode;\n"                                                                  \
    "uniform vec3 uFogParams;\n"                                                               \
    "uniform vec3 uFogColor;\n"                                                                \
    "float FogFactor(float d) {\n"                                                             \
    "    if (uFogMode == 1) return clamp((uFogParams.z - d) / (uFogParams.z - uFogParams.y), " \
    "0.0, 1.0);\n"                                                                             \
    "    if (uFogMode == 2) return exp(-uFogParams.x * d);\n"                                  \
    "    if (uFogMode == 3) { float k = uFogParams.x * d; return exp(-k * k); }\n"             \
    "    return 1.0;\n"                                                                        \
    "}\n"

// When skinned, uModel and uNormalMatrix are ignored, so uBones must carry vertices all the way to
// world space. The four weights must sum to 1, because vWorld takes world.xyz without dividing by
// w. Joint indices must be below 128, the size of the block.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform int uSkinned;
layout(std140) uniform Bones { mat4 uBones[128]; };
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 world;
    vec3 normal;
    if (uSkinned == 1) {
        mat4 skin = aWeights.x * uBones[aJoints.x] + aWeights.y * uBones[aJoints.y] +
                    aWeights.z * uBones[aJoints.z] + aWeights.w * uBones[aJoints.w];
        world = skin * vec4(aPosition, 1.0);
        normal = mat3(skin) * aNormal;
    } else {
        world = uModel * vec4(aPosition, 1.0);
        normal = uNormalMatrix * aNormal;
    }
    vWorld = world.xyz;
    vNormal = normal;
    vUV = aUV;
    vColor = aColor;
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

// Writes no colour; a depth-only pass needs just the depth the rasteriser produces.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Alpha is tested after tint and vertex colour are applied. Back faces flip the normal so both
// sides can be lit. Shadow expects uShadowMatrix to map straight to 0..1 and treats points outside
// the map as lit; the bias grows from one to three times as the surface turns edge-on to the
// light. Soft mode averages nine taps: 3 lit of 9 at strength 0.5 gives mix(1, 0.333, 0.5) =
// 0.667. Unlit surfaces still get emission and fog. Premultiplying comes last, so the fog colour
// is scaled by alpha too.
const char* const kStandardFragment = "#version 330 core\n" SORTIE_FOG R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uMainTexST;  // tiling xy, offset zw
uniform int uLit;
uniform float uCutoff;  // < 0: no alpha test
uniform int uPremultiply;
uniform float uGloss;
uniform vec3 uEmission;
uniform vec3 uEye;
uniform vec3 uSunDir;  // the direction the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;  // 0 off, 1 hard, 2 soft
uniform float uShadowStrength;
uniform float uShadowBias;
uniform float uShadowTexel;

float Shadow(vec3 n, vec3 l) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = uShadowBias * (1.0 + 2.0 * (1.0 - max(dot(n, l), 0.0)));
    float lit = 0.0;
    if (uShadows == 1) {
        lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
    } else {
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.5, p.z - bias));
        lit /= 9.0;
    }
    return mix(1.0, lit, uShadowStrength);
}

void main() {
    vec4 base = texture(uMainTex, vUV * uMainTexST.xy + uMainTexST.zw) * uColor * vColor;
    if (uCutoff >= 0.0 && base.a < uCutoff) discard;
    vec3 color = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = -uSunDir;
        float diffuse = max(dot(n, l), 0.0);
        float shadow = diffuse > 0.0 ? Shadow(n, l) : 1.0;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(uEye - vWorld);
        vec3 h = normalize(l + v);
        float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * 0.4 : 0.0;
        color = base.rgb * (ambient + uSunColor * diffuse * shadow) + uSunColor * specular * shadow;
    }
    color += uEmission;
    color = mix(uFogColor, color, FogFactor(length(uEye - vWorld)));
    if (uPremultiply == 1) color *= base.a;
    fragColor = vec4(color, base.a);
}
)";

// Positions arrive in world space, so there is no model matrix. Location 1 is left unused, keeping
// UV and colour at the same locations as in kMeshVertex.
const char* const kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUV;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Fog is mixed in before the premultiply, so with uPremultiply set a pixel of alpha 0 adds no fog
// colour. A negative uCutoff turns the alpha test off.
const char* const kEffectFragment = "#version 330 core\n" SORTIE_FOG R"(
in vec3 vWorld;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform float uCutoff;
uniform int uPremultiply;
uniform vec3 uEye;
void main() {
    vec4 c = texture(uMainTex, vUV) * uColor * vColor;
    if (uCutoff >= 0.0 && c.a < uCutoff) discard;
    vec3 rgb = mix(uFogColor, c.rgb, FogFactor(length(uEye - vWorld)));
    if (uPremultiply == 1) rgb *= c.a;
    fragColor = vec4(rgb, c.a);
}
)";

// The corners are (-1, -1), (3, -1) and (-1, 3), so vUv runs 0..1 over the visible part. Depth
// 0.999 sits just before the far plane.
const char* const kFullScreenVertex = R"(#version 330 core
out vec2 vNdc;
out vec2 vUv;
void main() {
    // One triangle covering the viewport, drawn with three vertices and no buffers.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

// Unprojects the pixel on the far plane to get a view ray. Below the horizon the ground colour is
// full from dir.y = -0.25, where -h * 4 reaches 1. Looking straight at the sun adds 0.5 + 0.08 =
// 0.58 of uSunColor.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.6))
                      : mix(uHorizon, uGround, pow(min(-h * 4.0, 1.0), 0.7));
    // A soft glow toward the sun.
    float s = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 64.0) * 0.5 + pow(s, 8.0) * 0.08);
    fragColor = vec4(c, 1.0);
}
)";

// Maps 0..uScreen to -1..1, so x = 640 of 1280 lands at 0. y grows upward, as in clip space;
// uFlipV mirrors only the texture, not the position.
const char* const kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform int uFlipV;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = uFlipV == 1 ? vec2(aUV.x, 1.0 - aUV.y) : aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

}  // namespace sortie::shaders
