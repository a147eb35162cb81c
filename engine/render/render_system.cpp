/*
 * Runs the world's drawing each frame and keeps the lists of components that take part. Render
 * creates the GL renderer when it is first needed, draws the sorted cameras, then merges submitted
 * overlay lists with the registered passes. Lists last one frame, while passes stay until removed.
 * SetPlatform drops the GL renderer, so the next Render builds a new one for the new window.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/platform/platform.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace sortie {

RenderSystem::RenderSystem(World& world) : world_(world) {}

// Defined here because the header only declares GlRenderer, and unique_ptr needs the complete type
// to delete it.
RenderSystem::~RenderSystem() = default;

void RenderSystem::SetPlatform(Platform* platform) {
    if (platform == platform_) return;
    gl_.reset();  // GPU objects belong to the old context
    // A new window gets a fresh attempt even if the shaders failed on the last one.
    glFailed_ = false;
    platform_ = platform;
    // Camera maths answers for the window from now on, not from the next frame.
    if (platform_) Screen::SetSize(platform_->PixelWidth(), platform_->PixelHeight());
}

void RenderSystem::SubmitOverlay(const DrawList2D& list, int sortOrder) {
    overlays_.push_back({sortOrder, 0, list});
}

int RenderSystem::AddOverlayPass(int sortOrder, std::function<void()> pass) {
    const int id = nextPassId_++;
    passes_.push_back({id, sortOrder, std::move(pass)});
    return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
    passes_.erase(
        std::remove_if(passes_.begin(), passes_.end(), [id](const Pass& p) { return p.id == id; }),
        passes_.end());
}

bool RenderSystem::Draws(const Camera& camera, const Renderer& renderer) {
    return renderer.isActiveAndEnabled() && camera.Draws(renderer.gameObject().layer());
}

Light* RenderSystem::sun() const {
    // The first enabled light in enabling order wins; the others are not considered.
    for (Light* l : lights_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

std::vector<Camera*> RenderSystem::SortedCameras() const {
    std::vector<Camera*> out;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Cameras with a target texture go first so that later cameras can show this frame's image.
    // The sort is stable, so equal depths keep their enabling order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        const bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        if (at != bt) return at;
        return a->depth < b->depth;
    });
    return out;
}

void RenderSystem::SetQuality(RenderQuality quality) {
    if (std::string problems = quality.Validate(); !problems.empty())
        Log::Warning("Render quality: " + problems + "; the nearest allowed values are used");
    quality_ = quality;
}

void RenderSystem::Render(World& world) {
    stats_.frameSeconds = world.time().unscaledDeltaTime;
    if (!platform_) {
        // Lists are dropped even when nothing is drawn; otherwise they would pile up frame after
        // frame.
        overlays_.clear();
        return;
    }
    Screen::SetSize(platform_->PixelWidth(), platform_->PixelHeight());
    if (!gl_ && !glFailed_) {
        gl_ = std::make_unique<GlRenderer>();
        if (!gl_->valid()) {
            Log::Error("Renderer: the built-in shaders failed to build; nothing will be drawn");
            gl_.reset();
            // Remembering the failure keeps later frames from rebuilding the shaders and logging
            // the same error again.
            glFailed_ = true;
        }
    }
    if (!gl_) {
        overlays_.clear();
        return;
    }
    // settings() hands out a mutable reference, so values may have changed since the last frame.
    settings_.Validate();
    // Counts gather in a local and are published at the end, so an overlay pass that reads stats()
    // sees the previous frame's counts.
    RenderStats s;
    s.frameSeconds = stats_.frameSeconds;
    const std::vector<Camera*> cameras = SortedCameras();
    if (cameras.empty()) {
        // Nothing looks at the scene: a plain dark screen rather than last frame's leftovers.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::width(), Screen::height());
        glClearColor(0.08f, 0.08f, 0.09f, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    GlRenderer::FrameInput in{&world, this, &settings_, &quality_, Screen::width(), Screen::height()};
    gl_->DrawScene(in, cameras, s);

    // Lists and passes in sort order; lists before passes at equal order.
    std::vector<const OverlayItem*> lists;
    for (const auto& o : overlays_) lists.push_back(&o);
    std::stable_sort(lists.begin(), lists.end(),
                     [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
    std::vector<const Pass*> passes;
    for (const auto& p : passes_) passes.push_back(&p);
    std::stable_sort(passes.begin(), passes.end(),
                     [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
    size_t li = 0, pi = 0;
    while (li < lists.size() || pi < passes.size()) {
        // A merge of two sorted sequences, where <= lets lists win ties. Lists at 0 and 10 with
        // passes at 0 and 5 run as list 0, pass 0, pass 5, list 10.
        const bool takeList = pi >= passes.size() ||
                              (li < lists.size() && lists[li]->sortOrder <= passes[pi]->sortOrder);
        if (takeList)
            gl_->DrawOverlay(lists[li++]->list, Screen::width(), Screen::height(), s);
        else
            passes[pi++]->fn();
    }
    overlays_.clear();
    stats_ = s;
    if (world.time().frameCount % 120 == 0) gl_->Sweep();
}

void RenderSystem::EndFrame(World& world) {
    // DebugDraw is shared by all worlds, so only the current one advances it; otherwise several
    // worlds would each age its contents in the same frame.
    if (World::Current() == &world) DebugDraw::EndFrame(world.time().unscaledDeltaTime);
}

}  // namespace sortie
