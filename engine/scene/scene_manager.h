#pragma once
// The scene manager: loads the scenes of the build's list by name or index, at once or in the
// background. A switch asked for during a frame happens at the end of that frame (after
// deferred destruction): every object not kept with DontDestroyOnLoad is destroyed, then the
// new scene's objects are created and get Awake and OnEnable before any gets Start.
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_reader.h"

namespace sortie {

struct Scene {
    std::string name;     // "" before the first load
    std::string path;     // content-relative
    int buildIndex = -1;  // index in the project's scene list, -1 if not listed
    bool IsValid() const { return !path.empty(); }
};

// A background load. `progress` runs 0..0.9 while the file is read and parsed, and stays at
// 0.9 while `allowSceneActivation` is false; it is 1 and `isDone` true once the scene is in.
struct AsyncOperation {
    std::atomic<float> progress{0.0f};
    std::atomic<bool> isDone{false};
    bool allowSceneActivation = true;
    bool failed = false;  // the scene could not be found or read; isDone is set too
};

class SceneManager : public WorldSystem {
public:
    explicit SceneManager(World& world) : world_(world) {}
    ~SceneManager() override;

    // The manager of the current world.
    static SceneManager& Current();

    // Switches to a scene of the build's list (by name or content path) or to any scene file
    // by content path. False (with an error) when there is no such scene.
    bool LoadScene(const std::string& nameOrPath);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& nameOrPath);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    const Scene& activeScene() const { return active_; }
    // Errors of the last scene read (empty when it loaded cleanly).
    const std::vector<std::string>& lastErrors() const { return lastErrors_; }
    // The last scene switched to could not be read at all (missing, empty, not JSON, no
    // "objects" list): nothing of it was created.
    bool lastLoadFailed() const { return lastLoadFailed_; }

    // Called after each switch, with the new scene.
    std::vector<std::function<void(const Scene&)>> sceneLoaded;

    void EndFrame(World& world) override;

    // When true, a background load is finished at the end of the frame that asked for it (the
    // frame waits for the worker), so runs with a fixed frame time switch scenes on the same
    // frame every time and a recorded input script replays the same game. Default false.
    void SetWaitForBackgroundLoads(bool wait) { waitForBackgroundLoads_ = wait; }

private:
    struct Pending {
        Scene scene;
        std::shared_ptr<AsyncOperation> op;
        std::future<ParsedDocument> document;  // parsed on a worker thread
    };
    bool Find(const std::string& nameOrPath, Scene& out) const;
    bool FindIndex(int buildIndex, Scene& out) const;
    void Switch(const Scene& scene, const ParsedDocument* document);

    World& world_;
    Scene active_;
    std::vector<std::string> lastErrors_;
    bool lastLoadFailed_ = false;
    std::vector<Pending> pending_;
    bool switchRequested_ = false;
    bool waitForBackgroundLoads_ = false;
};

}  // namespace sortie
