/*
 * Resolves a requested scene name, path or build index and replaces the world's scene with it.
 * Loads that find their scene end in Switch, which clears the world, reads the scene and calls
 * sceneLoaded. LoadScene gets there directly, or by an end-of-frame request while a frame runs.
 * LoadSceneAsync parses on a worker thread first and queues the load in pending_, from which
 * EndFrame takes at most one per frame. Workers touch no world state; objects are created later,
 * in Switch.
 */
#include "engine/scene/scene_manager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/content_paths.h"
#include "engine/core/log.h"
#include "engine/scene/project_settings.h"

namespace sortie {
namespace {

ParsedDocument ReadDocument(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {Json(), "cannot open " + file};
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseSceneDocument(ss.str());
}

}  // namespace

// Blocks until workers still reading have finished, so none outlives the manager.
SceneManager::~SceneManager() {
    for (auto& p : pending_)
        if (p.document.valid()) p.document.wait();
}

SceneManager& SceneManager::Current() {
    World* w = World::Current();
    if (!w) {
        static World fallback;
        w = &fallback;
    }
    return w->System<SceneManager>();
}

bool SceneManager::Find(const std::string& nameOrPath, Scene& out) const {
    const auto& settings = ProjectSettings::Current();
    // The build list is asked first, so a listed scene wins over a content file; a file found
    // outside the list gets index -1.
    int index = settings.SceneIndex(nameOrPath);
    if (index >= 0) return FindIndex(index, out);
    if (ContentPaths::Resolve(nameOrPath)) {
        out = {std::filesystem::path(nameOrPath).stem().string(), nameOrPath, -1};
        return true;
    }
    Log::Error("Scene \"" + nameOrPath + "\" is not in the build's scene list nor a content file");
    return false;
}

bool SceneManager::FindIndex(int buildIndex, Scene& out) const {
    const auto& scenes = ProjectSettings::Current().scenes;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) {
        Log::Error("No scene with build index " + std::to_string(buildIndex) + " (the list has " +
                   std::to_string(scenes.size()) + ")");
        return false;
    }
    out = {scenes[buildIndex].name, scenes[buildIndex].path, buildIndex};
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    Scene s;
    if (!FindIndex(buildIndex, s)) return false;
    return LoadScene(s.path);
}

bool SceneManager::LoadScene(const std::string& nameOrPath) {
    Scene scene;
    if (!Find(nameOrPath, scene)) return false;
    if (!world_.inFrame()) {
        // Outside a frame the switch happens before this returns. True means the scene was found,
        // not that it read well; lastLoadFailed() tells that.
        Switch(scene, nullptr);
        return true;
    }
    if (switchRequested_) return true;  // the first request of a frame wins
    switchRequested_ = true;
    world_.RequestEndOfFrame([this, scene] {
        switchRequested_ = false;
        Switch(scene, nullptr);
    });
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    Scene s;
    if (!FindIndex(buildIndex, s)) {
        auto op = std::make_shared<AsyncOperation>();
        op->failed = true;
        op->isDone = true;
        return op;
    }
    return LoadSceneAsync(s.path);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath) {
    auto op = std::make_shared<AsyncOperation>();
    Scene scene;
    if (!Find(nameOrPath, scene)) {
        op->failed = true;
        op->isDone = true;
        return op;
    }
    std::string file = ContentPaths::Resolve(scene.path)->string();
    Pending p{scene, op, {}};
    p.document = std::async(std::launch::async, [file, op] {
        op->progress = 0.1f;
        ParsedDocument doc = ReadDocument(file);
        op->progress = 0.9f;
        return doc;
    });
    pending_.push_back(std::move(p));
    return op;
}

void SceneManager::EndFrame(World&) {
    for (size_t i = 0; i < pending_.size(); ++i) {
        Pending& p = pending_[i];
        if (waitForBackgroundLoads_) p.document.wait();
        // A zero wait polls without blocking. Loads that are unready or held back are passed over:
        // with A held and B ready, B goes in and A stays queued.
        if (p.document.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        if (!p.op->allowSceneActivation) continue;
        // get() empties the future and may be called once, hence after both checks. Scene and op
        // are copied out because erase invalidates p.
        ParsedDocument doc = p.document.get();
        Scene scene = p.scene;
        auto op = p.op;
        pending_.erase(pending_.begin() + static_cast<long>(i));
        // Switch after this frame's other end-of-frame work, like an immediate load.
        world_.RequestEndOfFrame([this, scene, op, doc = std::move(doc)] {
            Switch(scene, &doc);
            // isDone is set last, so whoever sees it true finds failed and progress already final.
            op->failed = lastLoadFailed_;
            op->progress = 1.0f;
            op->isDone = true;
        });
        return;  // one switch per frame
    }
}

void SceneManager::Switch(const Scene& scene, const ParsedDocument* document) {
    world_.ClearScene();
    // Set before the read, so code run while objects are made sees the new scene as active. It
    // stays set if the read fails.
    active_ = scene;
    auto file = ContentPaths::Resolve(scene.path);
    SceneLoadResult r;
    if (!file) {
        r.errors.push_back(scene.path + ": scene file is missing");
        Log::Error(r.errors.back());
    } else if (document) {
        r = SceneReader::ReadParsed(world_, *document, scene.path);
    } else {
        r = SceneReader::ReadFile(world_, file->string(), scene.path);
    }
    lastErrors_ = r.errors;
    // Errors in single entries do not count: a scene with one bad component still counts as
    // loaded.
    lastLoadFailed_ = !r.parsed;
    // Runs after failed reads too. A callback must not add to or remove from sceneLoaded, as that
    // would invalidate the loop's iterators.
    for (auto& fn : sceneLoaded) fn(active_);
}

}  // namespace sortie
