// Scenes registered by name; loading one replaces every object that does not survive loads.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool isLoaded = false;

private:
    std::string name_;
};

// Progress of a background load; a routine can co_await Until([op] { return op->isDone; }).
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    std::string sceneName;
};

class SceneManager {
public:
    using Builder = std::function<void()>;  // makes the scene's objects in the active scene
    void Register(const std::string& name, Builder build);
    bool Has(const std::string& name) const { return builders_.count(name) > 0; }

    // Replaces the active scene at the end of this frame.
    void LoadScene(const std::string& name);
    // Replaces the active scene in the background: done at the end of the next frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    Scene* activeScene() const { return active_.get(); }
    Scene* persistentScene() const { return persistent_.get(); }
    const std::string& activeSceneName() const;
    // Called by the engine at the end of each frame.
    void ProcessPendingLoads();
    // Builds a scene now (the app's first scene, and tests).
    void LoadNow(const std::string& name);

    SceneManager();

private:
    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pending_;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    int asyncDelay_ = 0;
};

}  // namespace engine
