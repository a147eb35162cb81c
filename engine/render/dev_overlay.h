#pragma once
// The developer overlay (Dear ImGui), toggled with F3: frame time, draw calls, objects alive,
// a hierarchy of the world's objects and an inspector of the selected object's components
// from the type registry's field descriptions (numbers and flags can be edited).
//
// Owned by the caller; destroy it before the world and the platform it was installed on.
#include <memory>

#include "engine/core/object.h"

namespace sortie {

class Platform;
class World;
class GameObject;

class DevOverlay {
public:
    ~DevOverlay();
    bool visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }
    void Toggle() { visible_ = !visible_; }

private:
    friend std::shared_ptr<DevOverlay> InstallDevOverlay(Platform& platform, World& world);
    DevOverlay(World& world) : world_(world) {}
    void Draw();
    void DrawHierarchy(GameObject& go);
    void DrawInspector(GameObject& go);

    World& world_;
    int passId_ = 0;
    bool visible_ = false;
    bool imgui_ = false;
    float smoothedFrame_ = 0;  // seconds
    Ref<GameObject> selected_;
};

// Hooks the overlay to the platform's events (F3 toggles; ImGui sees the events while shown)
// and to the world's render system as the last overlay pass. Null when the platform is not an
// SDL window.
std::shared_ptr<DevOverlay> InstallDevOverlay(Platform& platform, World& world);

}  // namespace sortie
