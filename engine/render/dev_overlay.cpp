/*
 * Draws live statistics, an object tree and an inspector with Dear ImGui on top of the rendered
 * frame. Installing it creates the ImGui context and registers an event listener and an overlay
 * pass, which both reach the overlay through weak pointers. The pass runs Draw, which builds the
 * windows anew each time: a click in the tree sets the selection, and the inspector then shows and
 * edits that object. Edits go straight into the live objects through their setters or their type's
 * reader.
 */
#include "engine/render/dev_overlay.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <climits>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_platform.h"

namespace sortie {

std::shared_ptr<DevOverlay> InstallDevOverlay(Platform& platform, World& world) {
    auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
    if (!sdl) return nullptr;
    // The constructor is private and open to this function as a friend, which std::make_shared
    // could not use.
    std::shared_ptr<DevOverlay> overlay(new DevOverlay(world));
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    overlay->imgui_ = ImGui_ImplSDL2_InitForOpenGL(sdl->window(), sdl->glContext()) &&
                      ImGui_ImplOpenGL3_Init("#version 330 core");
    // The callbacks hold only a weak pointer, so they do not keep the overlay alive and do nothing
    // once its owner has released it.
    std::weak_ptr<DevOverlay> weak = overlay;
    platform.AddEventListener([weak](const SDL_Event& e) {
        auto o = weak.lock();
        if (!o) return;
        // Key repeats are ignored, or holding F3 would flicker the overlay. The toggle comes
        // before the forwarding, so ImGui sees the press that opens the overlay but not the one
        // that closes it.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) o->Toggle();
        if (o->visible_ && o->imgui_) ImGui_ImplSDL2_ProcessEvent(&e);
    });
    overlay->passId_ = world.System<RenderSystem>().AddOverlayPass(INT_MAX, [weak] {
        if (auto o = weak.lock()) o->Draw();
    });
    return overlay;
}

DevOverlay::~DevOverlay() {
    if (auto* rs = world_.FindSystem<RenderSystem>()) rs->RemoveOverlayPass(passId_);
    // The backends keep their state in the ImGui context, so they shut down before it is
    // destroyed, and only while there is a GL context for their calls to act on.
    if (imgui_ && GlContextAlive()) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
}

void DevOverlay::Draw() {
    const float dt = world_.time().unscaledDeltaTime;
    // A running average, seeded by the first frame: at 16 ms, a single 26 ms frame moves it to 17
    // ms. It is updated before the visibility check, so the figure is already settled when the
    // overlay opens.
    smoothedFrame_ = smoothedFrame_ <= 0 ? dt : smoothedFrame_ * 0.9f + dt * 0.1f;
    if (!visible_ || !imgui_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const RenderStats& stats = world_.System<RenderSystem>().stats();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Stats", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::Text("Frame %.2f ms (%.0f fps)", smoothedFrame_ * 1000.0f,
                smoothedFrame_ > 0 ? 1.0f / smoothedFrame_ : 0.0f);
    ImGui::Text("Draw calls %d, triangles %d, cameras %d", stats.drawCalls, stats.triangles,
                stats.cameras);
    ImGui::Text("Objects alive %zu", world_.objectCount());
    ImGui::Text("Time %.2f s, scale %.2f", world_.time().time, world_.time().timeScale);
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(10, 120), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(260, 360), ImGuiCond_FirstUseEver);
    ImGui::Begin("Hierarchy");
    for (GameObject* root : world_.RootObjects()) DrawHierarchy(*root);
    ImGui::End();

    // The selection is looked up again on each draw, and the inspector is left out when it yields
    // null.
    if (GameObject* go = selected_.get()) {
        ImGui::SetNextWindowPos(ImVec2(280, 120), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(360, 420), ImGuiCond_FirstUseEver);
        ImGui::Begin("Inspector");
        DrawInspector(*go);
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevOverlay::DrawHierarchy(GameObject& go) {
    // Returning here hides the whole subtree, not just this object.
    if (go.hideInHierarchy) return;
    const auto& children = go.transform().children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
    if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.5f, 0.5f, 0.5f, 1));
    // The instance id identifies the node, so siblings with the same name open and close
    // separately.
    const bool open =
        ImGui::TreeNodeEx((void*)(uintptr_t)go.instanceId(), flags, "%s", go.name().c_str());
    if (!go.activeInHierarchy()) ImGui::PopStyleColor();
    // This asks about the last item submitted, so it has to come before the children add theirs.
    if (ImGui::IsItemClicked()) selected_ = &go;
    if (open) {
        for (Transform* c : children) DrawHierarchy(c->gameObject());
        ImGui::TreePop();
    }
}

namespace {
// One editable row per configured field: numbers and flags edit in place (written back
// through the type's own reader), everything else shows its JSON.
void DrawFields(Component& c, const TypeInfo& info) {
    if (!info.write) return;
    const Json fields = info.write(c);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        ImGui::PushID(key.c_str());
        // Stays null unless a widget reports a change, so the reader below runs only for an actual
        // edit, with just the edited key.
        Json edited;
        // Integers are tested before numbers in general, because is_number holds for them too and
        // would offer them as floats.
        if (it->is_boolean()) {
            bool v = it->get<bool>();
            if (ImGui::Checkbox(key.c_str(), &v)) edited = v;
        } else if (it->is_number_integer()) {
            int v = it->get<int>();
            if (ImGui::DragInt(key.c_str(), &v)) edited = v;
        } else if (it->is_number()) {
            float v = it->get<float>();
            if (ImGui::DragFloat(key.c_str(), &v, 0.05f)) edited = v;
        } else {
            std::string text = it->dump();
            // Keeps 117 characters and three dots, 120 in all.
            if (text.size() > 120) text = text.substr(0, 117) + "...";
            ImGui::TextWrapped("%s: %s", key.c_str(), text.c_str());
        }
        if (!edited.is_null() && info.read) {
            LoadContext ctx;
            info.read(c, Json{{key, edited}}, ctx);
        }
        ImGui::PopID();
    }
}
}  // namespace

void DevOverlay::DrawInspector(GameObject& go) {
    ImGui::Text("%s", go.name().c_str());
    ImGui::Text("Tag %s, layer %d %s", go.tag().c_str(), go.layer(),
                Layers::LayerToName(go.layer()).c_str());
    bool active = go.activeSelf();
    if (ImGui::Checkbox("Active", &active)) go.SetActive(active);
    Transform& t = go.transform();
    // Local copies that are written back only when dragged. Writing the angles back on every draw
    // would pass the rotation through Euler angles again and again.
    Vec3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
    if (ImGui::DragFloat3("Position", &p.x, 0.05f)) t.SetLocalPosition(p);
    if (ImGui::DragFloat3("Rotation", &e.x, 0.5f)) t.SetLocalEulerAngles(e);
    if (ImGui::DragFloat3("Scale", &s.x, 0.02f)) t.SetLocalScale(s);
    for (const auto& comp : go.components()) {
        if (dynamic_cast<Transform*>(comp.get())) continue;
        const TypeInfo* info = comp->type();
        const char* name = info ? info->name.c_str() : "Component";
        // The component's address keeps the widgets of two components of the same type apart.
        ImGui::PushID(comp.get());
        if (ImGui::CollapsingHeader(name, ImGuiTreeNodeFlags_DefaultOpen)) {
            if (comp->isBehaviour()) {
                bool en = comp->enabled();
                if (ImGui::Checkbox("enabled", &en))
                    static_cast<Behaviour*>(comp.get())->SetEnabled(en);
            }
            if (info) DrawFields(*comp, *info);
        }
        ImGui::PopID();
    }
}

}  // namespace sortie
