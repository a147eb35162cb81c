#pragma once
// RenderSystem: the world's forward renderer, run in the Render phase. Each frame it draws
// every enabled camera (those with a target texture first, then by depth), then the 2D
// overlay lists and passes in sort order. Without a platform (headless) it draws nothing but
// still keeps its lists, so camera and culling logic work in tests.
//
// Owned by its World (World::System<RenderSystem>()). GPU state lives in a GlRenderer that
// is created on the first frame with a platform and a current GL 3.3 context.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/overlay.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_settings.h"

namespace sortie {

class Platform;
class Camera;
class Light;
class Renderer;
class ParticleSystem;
class DecalProjector;
class GlRenderer;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
    int culled = 0;          // meshes outside a camera's view, skipped
    float frameSeconds = 0;  // real time of the last frame
    int sceneWidth = 0, sceneHeight = 0;  // pixels the on-screen 3D views were drawn at
    bool shadowMap = false;               // the sun's shadow map was drawn
    int effects = 0;                      // particle systems and decals drawn
};

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    SystemOrder order() const override { return SystemOrder::Render; }
    void Render(World& world) override;
    void EndFrame(World& world) override;

    // The window to draw into; null detaches. The platform must outlive the attachment.
    void SetPlatform(Platform* platform);
    Platform* platform() const { return platform_; }
    bool drawing() const { return gl_ != nullptr; }

    RenderSettings& settings() { return settings_; }
    // The graphics quality in force (validated on the way in).
    void SetQuality(RenderQuality quality);
    const RenderQuality& quality() const { return quality_; }

    // A 2D list drawn this frame after the cameras (copied); lower sortOrder draws first.
    void SubmitOverlay(const DrawList2D& list, int sortOrder);
    // A callback run every frame after the cameras, in sortOrder with the submitted lists
    // (the developer overlay uses one). Returns an id for RemoveOverlayPass.
    int AddOverlayPass(int sortOrder, std::function<void()> pass);
    void RemoveOverlayPass(int id);

    const RenderStats& stats() const { return stats_; }

    // Draw order of this frame's cameras: enabled ones, target textures first, then by depth
    // (ties in enabling order).
    std::vector<Camera*> SortedCameras() const;
    // Whether `camera` draws `renderer` (active, enabled, its layer in the culling mask).
    static bool Draws(const Camera& camera, const Renderer& renderer);
    Light* sun() const;

    // Registration by the components' OnEnable/OnDisable.
    void Register(Camera* c) { Add(cameras_, c); }
    void Unregister(Camera* c) { Remove(cameras_, c); }
    void Register(Light* l) { Add(lights_, l); }
    void Unregister(Light* l) { Remove(lights_, l); }
    void Register(Renderer* r) { Add(renderers_, r); }
    void Unregister(Renderer* r) { Remove(renderers_, r); }
    void Register(ParticleSystem* p) { Add(particles_, p); }
    void Unregister(ParticleSystem* p) { Remove(particles_, p); }
    void Register(DecalProjector* d) { Add(decals_, d); }
    void Unregister(DecalProjector* d) { Remove(decals_, d); }

    // Enabled components of active objects, in enabling order.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<DecalProjector*>& decals() const { return decals_; }

    struct OverlayItem {
        int sortOrder;
        int passId;  // 0 for a list
        DrawList2D list;
    };

private:
    template <class T>
    static void Add(std::vector<T*>& v, T* x) {
        if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
    }
    template <class T>
    static void Remove(std::vector<T*>& v, T* x) {
        v.erase(std::remove(v.begin(), v.end(), x), v.end());
    }

    World& world_;
    Platform* platform_ = nullptr;
    std::unique_ptr<GlRenderer> gl_;
    bool glFailed_ = false;
    RenderSettings settings_;
    RenderQuality quality_;
    RenderStats stats_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleSystem*> particles_;
    std::vector<DecalProjector*> decals_;
    std::vector<OverlayItem> overlays_;
    struct Pass {
        int id, sortOrder;
        std::function<void()> fn;
    };
    std::vector<Pass> passes_;
    int nextPassId_ = 1;
};

}  // namespace sortie
