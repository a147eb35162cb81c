/*
 * Draws a frame with OpenGL: the views of the cameras, then on request a 2D list over them.
 * DrawScene renders one shadow map for all cameras, then binds, clears, collects, sorts, draws and
 * optionally blurs each camera in turn, and stretches the result to the screen if it was drawn
 * smaller. The steps pass data through members: viewProj_ and eye_ belong to the view being drawn,
 * the shadow fields to the frame, and stats_ is set only while DrawScene runs. GPU copies of
 * meshes, textures and targets are fetched on demand from caches keyed by object and version, so
 * uploads happen in the middle of drawing.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/decal_projector.h"
#include "engine/render/draw_queue.h"
#include "engine/render/frustum.h"
#include "engine/render/gl_context.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_blur.h"
#include "engine/render/particle_system.h"
#include "engine/render/shaders.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace sortie {

namespace {

// Light a material gives off: "_EmissionColor", plus a glow of "_GlowColor" (white when
// absent) scaled by "_GlowColorMult", which scene scripts animate.
Vec3 MaterialEmission(const Material& m) {
    // Both parts add up and nothing is clamped: an emission of (0.1, 0, 0) with a multiplier of
    // (2, 2, 2) and no "_GlowColor" gives (2.1, 2, 2). A material with neither property gives
    // black.
    Vec3 emission = m.HasProperty("_EmissionColor") ? Vec3(m.GetColor("_EmissionColor")) : Vec3(0);
    if (m.HasProperty("_GlowColorMult")) {
        const Vec3 glow = m.HasProperty("_GlowColor") ? Vec3(m.GetColor("_GlowColor")) : Vec3(1);
        emission += glow * Vec3(m.GetColor("_GlowColorMult"));
    }
    return emission;
}

// The bone buffer and the "Bones" block of both mesh programs meet at this binding point, so all
// of them must use the same number.
constexpr GLuint kBonesBinding = 0;
// Material textures go to unit 0; keeping the shadow map on a unit of its own lets it stay bound
// while they change.
constexpr GLint kShadowUnit = 1;

// The setters write to the program in use, so Use() has to come first. A location is -1 when the
// linked program has no such uniform, which lets one caller serve programs with different sets.
void SetMat4(GLint loc, const Mat4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}
void SetVec3(GLint loc, const Vec3& v) {
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void SetVec4(GLint loc, const Vec4& v) {
    if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
}

// A value outside the listed factors leaves the switch and counts as One.
GLenum ToGl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
    }
    return GL_ONE;
}

// A white disc with a soft edge: the look of particles and decals without a texture.
std::shared_ptr<Texture2D> MakeSoftDot() {
    constexpr int n = 64;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at pixel centres and maps them to -1..1, so the disc is symmetric: x = 0
            // gives about -0.984 and x = 63 gives 0.984.
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Full strength up to a distance of 0.6, then down to 0 at 1. At 0.8 the ramp is 0.5,
            // and squaring it below stores an alpha of 63. The corners lie beyond 1 and clamp to
            // 0.
            const float a = mathx::Clamp01((1 - d) * 2.5f);
            uint8_t* p = &px[(y * n + x) * 4];
            // The colour stays white where alpha is 0 too, so filtering between texels does not
            // darken the edge.
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * a * 255);
        }
    auto t = std::make_shared<Texture2D>();
    t->SetPixels(n, n, std::move(px));
    t->wrap = TextureWrap::Clamp;
    t->name = "Default-Particle";
    return t;
}

}  // namespace

// Needs a current GL context. The programs come first because the rest is pointless without them.
GlRenderer::GlRenderer() {
    standard_ =
        std::make_unique<GlProgram>("Standard", shaders::kMeshVertex, shaders::kStandardFragment);
    shadow_ = std::make_unique<GlProgram>("Shadow", shaders::kMeshVertex, shaders::kShadowFragment);
    effect_ =
        std::make_unique<GlProgram>("Effect", shaders::kEffectVertex, shaders::kEffectFragment);
    sky_ = std::make_unique<GlProgram>("Sky", shaders::kFullScreenVertex, shaders::kSkyFragment);
    overlay_ =
        std::make_unique<GlProgram>("Overlay", shaders::kOverlayVertex, shaders::kOverlayFragment);
    valid_ = standard_->valid() && shadow_->valid() && effect_->valid() && sky_->valid() &&
             overlay_->valid();
    // A failed program ends the setup here, with no buffers and no motionBlur_, which DrawScene
    // uses unconditionally. Nothing may be drawn with a renderer whose valid_ is false.
    if (!valid_) return;

    glGenBuffers(1, &bonesUbo_);
    glBindBuffer(GL_UNIFORM_BUFFER, bonesUbo_);
    // Reserves room for the largest skeleton once; DrawMeshItem then overwrites only the leading
    // matrices it needs.
    glBufferData(GL_UNIFORM_BUFFER, SkinnedMeshRenderer::kMaxBones * sizeof(Mat4), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kBonesBinding, bonesUbo_);
    // Only these two programs are built from the mesh vertex shader, and so only they are tied to
    // the bone buffer.
    for (GlProgram* p : {standard_.get(), shadow_.get()}) {
        const GLuint block = glGetUniformBlockIndex(p->id(), "Bones");
        if (block != GL_INVALID_INDEX) glUniformBlockBinding(p->id(), block, kBonesBinding);
    }
    // Sampler units are stored in the program, so setting them once is enough. A name that a
    // program lacks has location -1, which GL ignores, so one loop fits all three.
    for (GlProgram* p : {standard_.get(), effect_.get(), overlay_.get()}) {
        p->Use();
        glUniform1i(p->Loc("uMainTex"), 0);
        glUniform1i(p->Loc("uTex"), 0);
        glUniform1i(p->Loc("uShadowMap"), kShadowUnit);
    }

    // The sky is drawn without vertex attributes, but a core profile still wants a vertex array
    // bound for a draw call.
    glGenVertexArrays(1, &emptyVao_);
    // Interleaved dynamic geometry for effects: position, uv, colour at locations 0, 2, 3.
    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectVbo_);
    glGenBuffers(1, &effectIbo_);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    // A vertex array records its index buffer, so later uploads to GL_ELEMENT_ARRAY_BUFFER reach
    // effectIbo_ whenever effectVao_ is bound. The GL_ARRAY_BUFFER binding is not recorded, which
    // is why the draw methods bind the vertex buffer again before they fill it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, effectIbo_);
    const GLsizei es = sizeof(EffectVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, es, (void*)offsetof(EffectVertex, position));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, es, (void*)offsetof(EffectVertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, es, (void*)offsetof(EffectVertex, color));
    // 2D lists: position, uv, colour at locations 0, 1, 2.
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glGenBuffers(1, &overlayIbo_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
    const GLsizei os = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, os, (void*)offsetof(Vertex2D, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, os, (void*)offsetof(Vertex2D, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, os, (void*)offsetof(Vertex2D, color));
    // Unbound so that a later index buffer binding cannot replace the one recorded in overlayVao_.
    glBindVertexArray(0);

    motionBlur_ = std::make_unique<GlMotionBlur>();
    softDot_ = MakeSoftDot();
    // Handed to CollectDrawItems as the default for effects. DrawEffect also compares against its
    // address to choose the soft dot, so it has to remain this one object.
    effectDefault_ = std::make_shared<Material>("Unlit");
    effectDefault_->SetFloat("_SrcBlend", float(BlendFactor::SrcAlpha));
    effectDefault_->SetFloat("_DstBlend", float(BlendFactor::OneMinusSrcAlpha));
    effectDefault_->SetFloat("_ZWrite", 0);
    effectDefault_->renderQueue = kQueueTransparent;
}

GlRenderer::~GlRenderer() {
    if (!GlContextAlive()) return;  // the context took its objects with it
    meshes_.ReleaseAll();
    textures_.ReleaseAll();
    images_.ReleaseAll();
    targets_.ReleaseAll();
    GLuint bufs[] = {bonesUbo_, effectVbo_, effectIbo_, overlayVbo_, overlayIbo_};
    glDeleteBuffers(5, bufs);
    GLuint vaos[] = {emptyVao_, effectVao_, overlayVao_};
    glDeleteVertexArrays(3, vaos);
    // The shadow objects are made on first use by EnsureShadowMap, so they may not exist yet.
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    sceneTarget_.Release();
}

void GlRenderer::Sweep() {
    meshes_.Sweep();
    textures_.Sweep();
    images_.Sweep();
    targets_.Sweep();
}

// Yields a texture that can be bound even for a null or empty input, which becomes plain white and
// leaves the material's colour unchanged when multiplied. Pixels are uploaded only when the cache
// marks its copy as stale for the given version.
GLuint GlRenderer::Texture(const std::shared_ptr<Texture2D>& tex) {
    const auto& t = tex && tex->width() > 0 ? tex : Texture2D::White();
    bool stale = false;
    GpuTexture& g = textures_.Get(t, t->version, stale);
    if (stale)
        g.Upload(t->width(), t->height(), t->pixels().data(), t->wrap == TextureWrap::Repeat,
                 int(t->filter));
    return g.id;
}

// The pixel array must hold exactly width * height * 4 bytes, so 16 for a 2 by 2 image; the upload
// would otherwise read past its end. The cast to size_t comes first, so the product is not
// computed in int. A null image is an ordinary case and turns white without a warning.
GLuint GlRenderer::ImageTexture(const std::shared_ptr<const Image2D>& image) {
    if (!image || image->width < 1 || image->height < 1 ||
        image->rgba.size() != size_t(image->width) * image->height * 4) {
        if (image) Log::WarningOnce("overlay-image", "Overlay: an image has the wrong pixel count");
        return Texture(nullptr);
    }
    bool stale = false;
    GpuTexture& g = images_.Get(image, image->version, stale);
    if (stale) g.Upload(image->width, image->height, image->rgba.data(), false, 1);
    return g.id;
}

// Returns null for a missing mesh or one without vertices, and callers skip the draw.
GpuMesh* GlRenderer::MeshOf(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->data.positions.empty()) return nullptr;
    bool stale = false;
    GpuMesh& g = meshes_.Get(mesh, mesh->data.version, stale);
    if (stale) g.Upload(mesh->data);
    return &g;
}

// The material must not be null. Each mesh and each effect that is not a decal sets blending and
// depth writes afresh here, so neither depends on what the previous item left behind.
void GlRenderer::ApplyBlend(const Material* m, bool forEffect) {
    const Material::Blend b = m->blend();
    if (b.blending()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the target gathers coverage whatever the colour blend
        // is: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
        glBlendFuncSeparate(ToGl(b.src), ToGl(b.dst), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    // Effects leave the depth buffer alone even if their material asks for depth writes, so
    // overlapping particles do not cut holes in each other.
    glDepthMask(b.zWrite && !forEffect ? GL_TRUE : GL_FALSE);
}

// The program must already be in use, since uniforms go to the current one. Without a sun the
// light points straight down and is black, so only the ambient part and emission remain.
void GlRenderer::SetFrameUniforms(GlProgram& p, const FrameInput& in, const Vec3& eye) {
    const RenderSettings& s = *in.settings;
    SetMat4(p.Loc("uViewProj"), viewProj_);
    SetVec3(p.Loc("uEye"), eye);
    const Light* sun = in.system->sun();
    const Vec3 sunDir = sun ? sun->transform().forward() : Vec3(0, -1, 0);
    // A negative intensity counts as 0, so the sun cannot subtract light.
    const Vec3 sunColor = sun ? Vec3(sun->color) * std::max(0.0f, sun->intensity) : Vec3(0);
    SetVec3(p.Loc("uSunDir"), sunDir);
    SetVec3(p.Loc("uSunColor"), sunColor);
    SetVec3(p.Loc("uAmbientSky"), Vec3(s.ambientSkyColor) * s.ambientIntensity);
    SetVec3(p.Loc("uAmbientGround"), Vec3(s.ambientGroundColor) * s.ambientIntensity);
    // Mode 0 stands for no fog; otherwise the number of the enumerator is passed on.
    glUniform1i(p.Loc("uFogMode"), s.fog ? int(s.fogMode) : 0);
    glUniform3f(p.Loc("uFogParams"), s.fogDensity, s.fogStartDistance, s.fogEndDistance);
    SetVec3(p.Loc("uFogColor"), Vec3(s.fogColor));
    SetMat4(p.Loc("uShadowMatrix"), shadowMatrix_);
    glUniform1f(p.Loc("uShadowTexel"), shadowSize_ > 0 ? 1.0f / float(shadowSize_) : 0.0f);
    glUniform1f(p.Loc("uShadowStrength"), sun ? mathx::Clamp01(sun->shadowStrength) : 0.0f);
    // The light's bias is in metres; the map stores depth as a fraction of its range.
    glUniform1f(p.Loc("uShadowBias"), sun ? sun->shadowBias / shadowDepthRange_ : 0.0f);
}

void GlRenderer::DrawScene(const FrameInput& in, const std::vector<Camera*>& cameras,
                           RenderStats& stats) {
    // The helpers below count draw calls through this pointer, so they may run only between here
    // and the reset at the end.
    stats_ = &stats;
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a surface drawn again at the same place is not rejected.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // left-handed frame: front faces wind clockwise on screen
    glCullFace(GL_BACK);

    // The shadow map covers the region in front of the main camera (or the first one).
    shadowsOn_ = false;
    const Light* sun = in.system->sun();
    Camera* viewer = Camera::Main(*in.world);
    // Without a main camera the shadows follow the last camera of the list.
    if (!viewer && !cameras.empty()) viewer = cameras.back();
    // The shadow sampler needs a depth texture bound even when nothing casts.
    const RenderQuality& quality = *in.quality;
    // The smaller of the two wishes wins and is then held in 256..4096: 2048 against 1024 gives
    // 1024, and 128 gives 256.
    EnsureShadowMap(
        std::clamp(std::min(in.settings->shadowMapSize, quality.shadowResolution), 256, 4096));
    // If any of these conditions fails, shadowsOn_ stays false and DrawMeshItem tells the shader
    // to ignore the map, whatever it still holds.
    if (quality.shadows && sun && viewer && sun->shadows != LightShadows::None) {
        RenderShadowMap(in, *viewer, *sun);
        stats.shadowMap = true;
    }

    // At a reduced resolution the on-screen views draw into a smaller target first.
    const int sw = std::max(1, int(std::lround(in.screenWidth * quality.resolutionScale)));
    const int sh = std::max(1, int(std::lround(in.screenHeight * quality.resolutionScale)));
    scaledScene_ = sw < in.screenWidth || sh < in.screenHeight;
    // The target is rebuilt only when its size changes. If that fails, scaledScene_ turns false
    // and the cameras draw straight to the screen at full size.
    if (scaledScene_ &&
        (!sceneTarget_.fbo || sceneTarget_.width != sw || sceneTarget_.height != sh))
        scaledScene_ = sceneTarget_.Create(sw, sh);
    stats.sceneWidth = scaledScene_ ? sw : in.screenWidth;
    stats.sceneHeight = scaledScene_ ? sh : in.screenHeight;
    if (scaledScene_) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_.fbo);
        // Clearing obeys the scissor rectangle and the depth mask, so both are reset before it.
        // The clear also covers the areas that no camera draws.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, sw, sh);
        glDepthMask(GL_TRUE);
        glClearColor(0.08f, 0.08f, 0.09f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    for (Camera* cam : cameras) RenderCamera(in, *cam);
    // Has to wait until every camera is done: it drops the images of cameras not blurred since its
    // last call, which inside the loop would include those still to come.
    motionBlur_->EndFrame();
    if (scaledScene_) {
        // A blit is clipped by the scissor rectangle too, and the last camera left its own in
        // place.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, in.screenWidth, in.screenHeight, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    stats_ = nullptr;
}

// Reallocates only when the size changes and keeps the same GL names, so the framebuffer and
// texture are reused.
void GlRenderer::EnsureShadowMap(int size) {
    if (!shadowTex_ || shadowSize_ != size) {
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        if (!shadowTex_) glGenTextures(1, &shadowTex_);
        shadowSize_ = size;
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Together with the comparison mode below, linear filtering blends the results of
        // neighbouring depth comparisons rather than the depths, which softens shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        const GLenum none = GL_NONE;
        // The framebuffer has no colour attachment, so colour drawing and reading are switched off
        // for it to count as complete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    // Rebound on every call, then unit 0 is made active again: later code, such as DrawDebugLines,
    // binds textures without choosing a unit and would otherwise replace the shadow map.
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
}

// Fills the shadow map from the sun and leaves the matrix, depth range and mode that the colour
// pass reads. EnsureShadowMap must have run, because the map's size sets the texel grid.
void GlRenderer::RenderShadowMap(const FrameInput& in, const Camera& viewer, const Light& sun) {
    const RenderSettings& s = *in.settings;
    const int size = shadowSize_;
    // A light-space box around the stretch of view in front of the camera; its centre snaps
    // to whole texels so the shadows do not shimmer as the camera moves.
    const float radius = s.shadowDistance * 0.6f;
    const Vec3 dir = mathx::Normalized(sun.transform().forward());
    // For a nearly vertical sun the usual up vector is almost parallel to the light and gives no
    // usable rotation, so another axis takes its place.
    const Quat lightRot =
        mathx::LookRotation(dir, std::abs(dir.y) > 0.99f ? vec3::forward : vec3::up);
    Vec3 centre =
        viewer.transform().position() + viewer.transform().forward() * (s.shadowDistance * 0.4f);
    // Rotation only, without the camera's position: the texel grid therefore stays fixed in the
    // world while the centre moves across it.
    const Mat4 lightToWorld = mathx::TRS(Vec3(0), lightRot, Vec3(1));
    Vec3 ls = Vec3(glm::inverse(lightToWorld) * Vec4(centre, 1));
    const float texel = 2 * radius / float(size);
    // Only the two axes across the light are snapped; moving along the light does not shift the
    // texels. With a texel of 0.03, a coordinate of 1.00 becomes 33 * 0.03 = 0.99.
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    centre = Vec3(lightToWorld * Vec4(ls, 1));
    const Mat4 view = glm::inverse(mathx::TRS(centre, lightRot, Vec3(1)));
    // The box reaches four radii both ways along the light, so objects well outside the visible
    // stretch can still cast into it.
    const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, -radius * 4, radius * 4);
    // Must equal the depth of the box above, from -4 to 4 radii, because the light's bias is
    // divided by it.
    shadowDepthRange_ = radius * 8;
    // Moves clip coordinates from -1..1 to the 0..1 of texture lookups and stored depth: -1
    // becomes 0 and 1 becomes 1.
    const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    shadowMatrix_ = bias * proj * view;
    shadowsOn_ = true;
    // The caller has ruled out None, so whatever is not Hard here is drawn with the second mode.
    shadowMode_ = sun.shadows == LightShadows::Hard ? 1 : 2;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides of a triangle write depth, so a single-sided sheet casts whichever way it faces
    // the sun.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so lit surfaces do not shadow
    // themselves through rounding.
    glPolygonOffset(1.5f, 3.0f);
    shadow_->Use();
    // Borrowed for this pass; BindCameraTarget overwrites it before a camera draws.
    viewProj_ = proj * view;
    SetMat4(shadow_->Loc("uViewProj"), viewProj_);
    for (Renderer* r : in.system->renderers()) {
        if (!r->castShadows || !r->isActiveAndEnabled()) continue;
        // The material is left unset here, which works because DrawMeshItem reads it only in the
        // colour pass.
        DrawItem item;
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            auto* mf = mr->GetComponent<MeshFilter>();
            if (!mf || !mf->sharedMesh) continue;
            item.mesh = mf->sharedMesh;
            item.model = r->transform().localToWorldMatrix();
        } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            item.mesh = sr->sharedMesh;
            // A renderer that cannot skin is still drawn, in its unskinned pose placed by the
            // model matrix.
            item.skinned = sr->CanSkin();
            item.skin = sr;
            item.model = r->transform().localToWorldMatrix();
        } else {
            continue;  // effects never cast
        }
        // Only opaque and cut-out materials cast.
        auto m = r->sharedMaterial();
        // A renderer without a material passes this test and casts like an opaque one.
        if (m && m->effectiveRenderQueue() >= kQueueTransparentFrom) continue;
        DrawMeshItem(item, true);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

// Paints the whole view with one triangle, using the viewProj_ and eye_ that BindCameraTarget set;
// their inverse lets the shader turn a pixel into a view direction.
void GlRenderer::DrawSky(const FrameInput& in, const Camera& cam) {
    const RenderSettings& s = *in.settings;
    sky_->Use();
    SetMat4(sky_->Loc("uInvViewProj"), glm::inverse(viewProj_));
    SetVec3(sky_->Loc("uEye"), eye_);
    SetVec3(sky_->Loc("uZenith"), Vec3(s.skyZenithColor));
    SetVec3(sky_->Loc("uHorizon"), Vec3(s.skyHorizonColor));
    SetVec3(sky_->Loc("uGround"), Vec3(s.skyGroundColor));
    const Light* sun = in.system->sun();
    SetVec3(sky_->Loc("uSunDir"), sun ? sun->transform().forward() : Vec3(0, -1, 0));
    SetVec3(sky_->Loc("uSunColor"), sun ? Vec3(sun->color) * sun->intensity : Vec3(0));
    // The sky is drawn before the items and must neither be hidden by depth nor leave any, so that
    // everything after it appears in front.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_->drawCalls;
    // Depth testing and culling are restored for the items. The depth mask stays off, as each item
    // sets its own.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// Binding comes first because it sets the viewport, matrix and eye position that the other steps
// rely on. A camera whose target cannot be made is skipped entirely.
void GlRenderer::RenderCamera(const FrameInput& in, Camera& cam) {
    if (!BindCameraTarget(in, cam)) return;
    ClearCamera(in, cam);
    std::vector<DrawItem> items =
        CollectDrawItems({in.system, effectDefault_.get(), in.quality->effects}, cam, *stats_);
    SortDrawItems(items);
    DrawItems(in, items);
    // The blur runs last since it needs the finished view, including debug lines. With a weight of
    // 0 Apply is not called, so EndFrame drops the camera's stored image.
    if (const auto* blur = cam.GetComponent<Motion>(); blur && blur->isActiveAndEnabled()) {
        if (const float weight = blur->HistoryWeight(); weight > 0) {
            GLint view[4];
            // Reads back the rectangle BindCameraTarget chose, which already accounts for a
            // reduced resolution.
            glGetIntegerv(GL_VIEWPORT, view);
            motionBlur_->Apply(cam.instanceId(), view[0], view[1], view[2], view[3], weight);
        }
    }
}

// The render texture must not be null. Returns null when no framebuffer could be made; since fbo
// is then 0, the next call tries again.
GpuTarget* GlRenderer::Target(const std::shared_ptr<RenderTexture>& rt) {
    bool stale = false;
    GpuTarget& t = targets_.Get(rt, rt->version, stale);
    if (stale || !t.fbo) t.Create(rt->width(), rt->height(), rt->depthBits());
    // Published on each call, because recreating the target can change the id.
    rt->colorTextureId_ = t.color;
    return t.fbo ? &t : nullptr;
}

// Reading a texture while drawing into it is undefined in GL, so a camera that sees its own target
// gets white there instead.
GLuint GlRenderer::RenderTextureColor(const std::shared_ptr<RenderTexture>& rt) {
    const GpuTarget* t = Target(rt);
    return t && t->color != drawingInto_ ? t->color : Texture(nullptr);
}

bool GlRenderer::BindCameraTarget(const FrameInput& in, Camera& cam) {
    // Reset first, so that a camera drawing to the screen does not inherit the target of the one
    // before it.
    drawingInto_ = 0;
    if (cam.targetTexture) {
        const GpuTarget* t = Target(cam.targetTexture);
        if (!t) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        drawingInto_ = t->color;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, scaledScene_ ? sceneTarget_.fbo : 0);
    }
    int x, y, w, h;
    cam.PixelRect(x, y, w, h);
    if (!cam.targetTexture && scaledScene_) {
        const float fx = float(sceneTarget_.width) / float(std::max(1, in.screenWidth));
        const float fy = float(sceneTarget_.height) / float(std::max(1, in.screenHeight));
        // Rounds both edges instead of the width, and does so before x and y are overwritten, so
        // neighbouring views still meet. On a screen 6 wide at half scale, views 0..3 and 3..6
        // become 0..2 and 2..3; rounding the widths alone would make both 2 wide in a target of 3.
        const int x1 = int(std::lround((x + w) * fx)), y1 = int(std::lround((y + h) * fy));
        x = int(std::lround(x * fx));
        y = int(std::lround(y * fy));
        w = std::max(1, x1 - x);
        h = std::max(1, y1 - y);
    }
    glViewport(x, y, w, h);
    // Clearing ignores the viewport, so without the scissor one camera's clear would wipe the
    // views beside it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    viewProj_ = cam.viewProjectionMatrix();
    eye_ = cam.transform().position();
    ++stats_->cameras;
    return true;
}

// Works within the scissor rectangle of the bound camera. Depth writes are enabled first, as a
// masked depth buffer would not be cleared.
void GlRenderer::ClearCamera(const FrameInput& in, const Camera& cam) {
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            // Colour needs no clear, because the sky covers every pixel of the view.
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawSky(in, cam);
            break;
        case CameraClearFlags::SolidColor: {
            const Vec4& c = cam.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

// Draws the items in the order given, so the caller must have sorted them. Uniforms belong to a
// program, so the values for the view are set once in each of the two and only the values per item
// change in the loop.
void GlRenderer::DrawItems(const FrameInput& in, const std::vector<DrawItem>& items) {
    standard_->Use();
    SetFrameUniforms(*standard_, in, eye_);
    effect_->Use();
    SetFrameUniforms(*effect_, in, eye_);
    for (const DrawItem& it : items) {
        if (it.kind == DrawItem::MeshKind) {
            DrawMeshItem(it, false);
        } else {
            DrawEffect(it.geometry, it.material, it.kind == DrawItem::DecalKind, it.particles);
        }
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Comes after the items because it turns off fog in the effect program; SetFrameUniforms sets
    // it again for the next camera.
    DrawDebugLines(viewProj_);
}

// Serves both passes: the shadow pass needs only the model matrix and bones, the colour pass also
// needs a material that is not null.
void GlRenderer::DrawMeshItem(const DrawItem& item, bool shadowPass) {
    GpuMesh* gm = MeshOf(item.mesh);
    if (!gm || gm->indexCount == 0) return;
    GlProgram& p = shadowPass ? *shadow_ : *standard_;
    p.Use();
    int skinned = 0;
    // Skinning needs both a renderer that can skin and a mesh that carries bone weights.
    if (item.skinned && gm->hasSkin) {
        item.skin->SkinMatrices(skin_);
        glBindBuffer(GL_UNIFORM_BUFFER, bonesUbo_);
        // The buffer is never resized, so the renderer must not supply more than kMaxBones
        // matrices.
        glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(skin_.size() * sizeof(Mat4)),
                        skin_.data());
        skinned = 1;
    }
    glUniform1i(p.Loc("uSkinned"), skinned);
    SetMat4(p.Loc("uModel"), item.model);
    if (!shadowPass) {
        // The inverse transpose keeps normals perpendicular to a surface scaled unevenly: a scale
        // of (2, 1, 1) multiplies the normal's x by 0.5.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(p.Loc("uNormalMatrix"), 1, GL_FALSE, &normal[0][0]);
        const Material& m = *item.material;
        const Material::Blend b = m.blend();
        ApplyBlend(&m, false);
        glEnable(GL_CULL_FACE);  // back faces culled in every mode, transparent ones too
        SetVec4(p.Loc("uColor"), m.color());
        Vec4 tiling = m.HasProperty("_MainTex_ST") ? m.GetColor("_MainTex_ST") : Vec4(1, 1, 0, 0);
        const std::shared_ptr<RenderTexture> picture = m.mainRenderTexture();
        // A render texture's rows run bottom to top, an image's top to bottom.
        if (picture) tiling = Vec4(tiling.x, -tiling.y, tiling.z, 1 - tiling.w);
        SetVec4(p.Loc("uMainTexST"), tiling);
        glUniform1i(p.Loc("uLit"), m.shader() == "Standard" ? 1 : 0);
        // No alpha lies below -1, so that cutoff switches the test off.
        glUniform1f(p.Loc("uCutoff"), b.alphaTest ? b.cutoff : -1.0f);
        glUniform1i(p.Loc("uPremultiply"), b.premultiply ? 1 : 0);
        glUniform1f(p.Loc("uGloss"), mathx::Clamp01(m.GetFloat("_Glossiness")));
        SetVec3(p.Loc("uEmission"), MaterialEmission(m));
        const bool receive = !item.renderer || item.renderer->receiveShadows;
        int shadowMode = 0;
        if (receive && shadowsOn_) shadowMode = shadowMode_;
        glUniform1i(p.Loc("uShadows"), shadowMode);
        // Selected before the lookup below, which may upload a texture and must not disturb the
        // shadow unit while doing so.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D,
                      picture ? RenderTextureColor(picture) : Texture(m.mainTexture()));
    }
    glBindVertexArray(gm->vao);
    // Where a mesh lacks an attribute, GL uses these constants for every vertex: an upward normal,
    // a zero uv and white.
    if (!gm->hasNormals) glVertexAttrib3f(1, 0, 1, 0);
    if (!gm->hasUVs) glVertexAttrib2f(2, 0, 0);
    if (!gm->hasColors) glVertexAttrib4f(3, 1, 1, 1, 1);
    GLsizei count = gm->indexCount;
    size_t first = 0;
    // A part that runs past the indices is ignored and the whole mesh is drawn: 30 + 12 exceeds
    // 36, so all 36 indices are used. The sum is taken in 64 bits so that it cannot wrap.
    if (item.sub && item.sub->firstIndex + uint64_t(item.sub->indexCount) <= uint64_t(count)) {
        first = item.sub->firstIndex;
        count = GLsizei(item.sub->indexCount);
    }
    // The offset is in bytes, so a first index of 6 becomes 24.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)(first * sizeof(uint32_t)));
    ++stats_->drawCalls;
    stats_->triangles += count / 3;
    glBindVertexArray(0);
}

// Only a decal may come without a material. The view's uniforms must already be set in the effect
// program, as DrawItems does.
void GlRenderer::DrawEffect(const EffectGeometry& geo, const Material* material, bool decal,
                            bool particles) {
    if (geo.indices.empty()) return;
    effect_->Use();
    std::shared_ptr<Texture2D> tex;
    if (decal) {
        // A decal without a material is a dark, soft spot.
        static const auto kDecal = [] {
            auto m = std::make_shared<Material>("Unlit");
            m->SetColor(Vec4(0.08f, 0.07f, 0.06f, 0.85f));
            return m;
        }();
        if (!material) material = kDecal.get();
        // Decals are always alpha blended, whatever blend factors their material has.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the decal towards the viewer, so it wins the depth test against the
        // surface it lies on.
        glPolygonOffset(-1.0f, -4.0f);
    } else {
        ApplyBlend(material, true);
    }
    tex = material->mainTexture();
    // Particles and decals without a texture of their own are soft round spots, not squares;
    // lines and trails stretch their texture along their length and stay plain.
    if (!tex && (decal || particles || material == effectDefault_.get())) tex = softDot_;
    // Effect geometry is shown from both sides.
    glDisable(GL_CULL_FACE);
    const Material::Blend b = material->blend();
    SetVec4(effect_->Loc("uColor"), material->color());
    glUniform1f(effect_->Loc("uCutoff"), b.alphaTest ? b.cutoff : -1.0f);
    glUniform1i(effect_->Loc("uPremultiply"), b.premultiply ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(tex));
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    // Replaces the whole storage on each draw, so the driver need not wait for an earlier draw
    // that still reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(geo.vertices.size() * sizeof(EffectVertex)),
                 geo.vertices.data(), GL_STREAM_DRAW);
    // Reaches effectIbo_ through the bound effectVao_, so the vertex array has to be bound before
    // this upload.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(geo.indices.size() * 4), geo.indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(geo.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_->drawCalls;
    stats_->triangles += int(geo.indices.size() / 3);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    if (decal) glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the lines in two groups, first those hidden by the scene and then those shown on top of
// it. It reuses the effect program with white colour and texture, so each line keeps its own
// colour.
void GlRenderer::DrawDebugLines(const Mat4& viewProj) {
    const auto& lines = DebugDraw::lines();
    if (lines.empty()) return;
    effect_->Use();
    SetMat4(effect_->Loc("uViewProj"), viewProj);
    SetVec4(effect_->Loc("uColor"), Vec4(1));
    glUniform1f(effect_->Loc("uCutoff"), -1.0f);
    glUniform1i(effect_->Loc("uPremultiply"), 0);
    // Lines keep their colour at any distance.
    glUniform1i(effect_->Loc("uFogMode"), 0);
    glBindTexture(GL_TEXTURE_2D, Texture(nullptr));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    for (int pass = 0; pass < 2; ++pass) {
        const bool depth = pass == 0;
        std::vector<EffectVertex> v;
        for (const auto& l : lines)
            if (l.depthTest == depth) {
                v.push_back({l.from, Vec2(0), l.color});
                v.push_back({l.to, Vec2(0), l.color});
            }
        if (v.empty()) continue;
        if (depth)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(EffectVertex)), v.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, GLsizei(v.size()));
        ++stats_->drawCalls;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Draws over whatever the screen already holds, at full resolution, so it belongs after DrawScene.
// It counts into its own stats argument because stats_ is null outside DrawScene.
void GlRenderer::DrawOverlay(const DrawList2D& list, int screenWidth, int screenHeight,
                             RenderStats& stats) {
    if (list.indices.empty() || list.commands.empty()) return;
    // A list with indices past its vertices would read outside the buffer: refuse it.
    for (uint32_t i : list.indices)
        if (i >= list.vertices.size()) {
            Log::WarningOnce("overlay-indices",
                             "Overlay: a draw list has indices past its "
                             "vertices; it is not drawn");
            return;
        }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    overlay_->Use();
    glUniform2f(overlay_->Loc("uScreen"), float(screenWidth), float(screenHeight));
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(Vertex2D)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * 4), list.indices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const DrawCommand2D& c : list.commands) {
        // Empty commands and those reaching past the index list are skipped one by one, while the
        // rest of the list is still drawn. The 64-bit sum cannot wrap.
        if (c.indexCount == 0 || uint64_t(c.firstIndex) + c.indexCount > list.indices.size())
            continue;
        if (c.clip) {
            glEnable(GL_SCISSOR_TEST);
            // GL rejects a negative size and would keep the previous rectangle; at 0 the command
            // draws nothing instead.
            glScissor(GLint(c.clipRect.x), GLint(c.clipRect.y),
                      GLsizei(std::max(0.0f, c.clipRect.z)), GLsizei(std::max(0.0f, c.clipRect.w)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Render textures have row 0 at the bottom; images have it at the top.
        glUniform1i(overlay_->Loc("uFlipV"), c.renderTextureId ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, c.renderTextureId ? c.renderTextureId : ImageTexture(c.image));
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       (void*)(size_t(c.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += int(c.indexCount / 3);
    }
    // Leaves depth testing and depth writes on and the scissor off, so that a later full clear is
    // not restricted.
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

}  // namespace sortie
