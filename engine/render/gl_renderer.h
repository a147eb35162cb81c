#pragma once
// GlRenderer: the GL half of RenderSystem. Draws the cameras' views and the 2D overlays.
// Internal to engine/render; lives only while a GL 3.3 context is current.
#include <memory>
#include <vector>

#include "engine/render/gl_motion_blur.h"
#include "engine/render/gl_resources.h"
#include "engine/render/render_system.h"
#include "engine/render/ribbon.h"

namespace sortie {

class Material;
class Mesh;
struct DrawItem;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    bool valid() const { return valid_; }

    struct FrameInput {
        World* world;
        RenderSystem* system;
        const RenderSettings* settings;
        const RenderQuality* quality;
        int screenWidth, screenHeight;
    };
    // Draws every camera of the frame into its target; fills the stats.
    void DrawScene(const FrameInput& in, const std::vector<Camera*>& cameras, RenderStats& stats);
    // Draws one 2D list on the screen (straight alpha, scissor clip).
    void DrawOverlay(const DrawList2D& list, int screenWidth, int screenHeight, RenderStats& stats);
    // Frees GPU copies of assets that are gone.
    void Sweep();

private:
    void EnsureShadowMap(int size);
    void RenderShadowMap(const FrameInput& in, const Camera& viewer, const Light& sun);
    // One camera: its target and viewport, its clear, then what it sees in draw order.
    void RenderCamera(const FrameInput& in, Camera& cam);
    bool BindCameraTarget(const FrameInput& in, Camera& cam);  // false: no target to draw in
    void ClearCamera(const FrameInput& in, const Camera& cam);
    void DrawItems(const FrameInput& in, const std::vector<DrawItem>& items);
    void DrawSky(const FrameInput& in, const Camera& cam);
    void DrawMeshItem(const DrawItem& item, bool shadowPass);
    void DrawEffect(const EffectGeometry& geo, const Material* material, bool decal, bool particles);
    void DrawDebugLines(const Mat4& viewProj);
    void ApplyBlend(const Material* m, bool forEffect);
    void SetFrameUniforms(GlProgram& p, const FrameInput& in, const Vec3& eye);
    GLuint Texture(const std::shared_ptr<Texture2D>& tex);
    // The off-screen target of `rt`, made or re-made when new or resized; null when its
    // framebuffer cannot be made.
    GpuTarget* Target(const std::shared_ptr<RenderTexture>& rt);
    // The colour texture of `rt` for a material to sample: white while `rt` is the target
    // being drawn into (a texture cannot be read and written at once) or cannot be made.
    GLuint RenderTextureColor(const std::shared_ptr<RenderTexture>& rt);
    GLuint ImageTexture(const std::shared_ptr<const Image2D>& image);
    GpuMesh* MeshOf(const std::shared_ptr<Mesh>& mesh);

    bool valid_ = false;
    std::unique_ptr<GlProgram> standard_, shadow_, effect_, sky_, overlay_;
    GpuCache<GpuMesh> meshes_;
    GpuCache<GpuTexture> textures_;
    GpuCache<GpuTexture> images_;
    GpuCache<GpuTarget> targets_;
    GLuint emptyVao_ = 0;
    GLuint bonesUbo_ = 0;
    GLuint effectVao_ = 0, effectVbo_ = 0, effectIbo_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
    // The on-screen views at a reduced resolution, scaled up to the window afterwards.
    GpuTarget sceneTarget_;
    GLuint drawingInto_ = 0;  // colour texture of the render texture a camera draws into now
    bool scaledScene_ = false;  // this frame's screen views go to sceneTarget_
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Mat4 shadowMatrix_{1};        // world to shadow-map texture coordinates and depth
    float shadowDepthRange_ = 1;  // metres of light depth that the map's 0..1 spans
    bool shadowsOn_ = false;
    int shadowMode_ = 2;                  // 1 hard, 2 soft (filtered)
    std::unique_ptr<GlMotionBlur> motionBlur_;  // the cameras' Motion effects
    std::shared_ptr<Texture2D> softDot_;  // default particle and decal texture
    std::shared_ptr<Material> effectDefault_;
    RenderStats* stats_ = nullptr;
    std::vector<Mat4> skin_;
    Vec3 eye_{0};
    Mat4 viewProj_{1};
};

}  // namespace sortie
