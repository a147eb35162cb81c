/*
 * Loads a scene in the background behind an overlay: Load starts a routine that waits and then
 * stores the operation in op_, from which Update draws the progress.
 */
#include "src/shell/scene_loader.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace sortie::shell {

bool SceneLoader::Load(const std::string& scene, float delay) {
    if (pending_) return false;
    pending_ = true;
    gameObject().SetActive(true);
    Show(0);
    StartRoutine(LoadAfter(scene, delay));
    return true;
}

// scene is taken by value because the routine can outlive the caller's string while it waits.
Routine SceneLoader::LoadAfter(std::string scene, float delay) {
    if (delay > 0) co_await WaitRealtime(delay);
    op_ = SceneManager::Current().LoadSceneAsync(scene);
    if (!op_ || op_->failed) {
        Log::Error("(SceneLoader) the scene \"" + scene + "\" could not be loaded", this);
        // After a failed start the overlay closes and accepts a new request; on success pending_
        // stays set, so further ones are refused.
        pending_ = false;
        gameObject().SetActive(false);
    }
}

void SceneLoader::Update() {
    if (op_) Show(op_->progress.load());
}

// The text rounds to the nearest percent: 0.456 shows as 46%.
void SceneLoader::Show(float value) {
    if (ProgressBar) ProgressBar->fillAmount = value;
    if (ProgressText)
        ProgressText->SetText("Loading " + std::to_string(static_cast<int>(std::lround(value * 100))) +
                              "%");
}

bool LoadWithOverlay(GameObject* overlay, const std::string& scene, float delay) {
    if (SceneLoader* loader = overlay ? overlay->GetComponent<SceneLoader>() : nullptr)
        return loader->Load(scene, delay);
    if (overlay) overlay->SetActive(true);
    return SceneManager::Current().LoadSceneAsync(scene) != nullptr;
}

}  // namespace sortie::shell
