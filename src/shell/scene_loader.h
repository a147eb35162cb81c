#pragma once
// SceneLoader: the shell's loading overlay. A screen shows it and loads the next scene in the
// background through it; its bar (an image filled by progress) and percentage text follow the
// load. A second request while one is under way is ignored, so a double press loads once.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace sortie::shell {

class SceneLoader final : public Behaviour {
public:
    static constexpr const char* kTypeName = "SceneLoader";
    Ref<ui::Image> ProgressBar;  // filled 0..1
    Ref<ui::Text> ProgressText;  // "Loading 45%"

    template <class V>
    void Visit(V& v) {
        v("ProgressBar", ProgressBar);
        v("ProgressText", ProgressText);
    }

    // Shows this overlay and starts loading `scene` in the background after `delay` seconds of
    // real time (a menu's wait shows the overlay first). False when a load is already pending.
    bool Load(const std::string& scene, float delay = 0);
    bool loading() const { return pending_; }
    float progress() const { return op_ ? op_->progress.load() : 0.0f; }

    void Update() override;

private:
    Routine LoadAfter(std::string scene, float delay);
    void Show(float value);

    std::shared_ptr<AsyncOperation> op_;
    bool pending_ = false;
};

// Shows `overlay` and loads `scene` through its SceneLoader; without one (or with no
// overlay) the scene loads in the background with no progress display.
bool LoadWithOverlay(GameObject* overlay, const std::string& scene, float delay = 0);

}  // namespace sortie::shell
