/*
 * Keeps scene builders by name and swaps the active scene. Load requests are just noted, and
 * ProcessPendingLoads carries them out later through LoadNow, which unloads the old scene, makes a
 * new one active and runs its builder.
 */
#include "engine/Scene.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

void SceneManager::Register(const std::string& name, Builder build) {
    builders_[name] = std::move(build);
}

const std::string& SceneManager::activeSceneName() const {
    return active_->name();
}

void SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        Debug::LogError("LoadScene: no scene named \"" + name + "\"");
        return;
    }
    pending_ = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!Has(name)) {
        Debug::LogError("LoadSceneAsync: no scene named \"" + name + "\"");
        op->isDone = true;
        return op;
    }
    pendingAsync_ = op;
    asyncDelay_ = 1;
    return op;
}

void SceneManager::ProcessPendingLoads() {
    if (pendingAsync_ && pending_.empty()) {
        // With the delay set to 1, the first pass just reports 0.9 and the second loads.
        if (asyncDelay_-- > 0) {
            pendingAsync_->progress = 0.9f;
            return;
        }
        // Taken out before loading, so a request made by the builder is kept for a later pass.
        auto op = std::move(pendingAsync_);
        pendingAsync_.reset();
        LoadNow(op->sceneName);
        op->progress = 1;
        op->isDone = true;
        return;
    }
    if (!pending_.empty()) {
        std::string name = std::move(pending_);
        // A moved-from string need not be empty, and emptiness is what marks no request.
        pending_.clear();
        pendingAsync_.reset();
        LoadNow(name);
    }
}

void SceneManager::LoadNow(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Debug::LogError("LoadScene: no scene named \"" + name + "\"");
        return;
    }
    Engine& e = Engine::Current();
    e.UnloadScene();
    active_ = std::make_unique<Scene>(name);
    // A copy, so a builder that registers its own name again does not destroy the function being
    // run.
    Builder build = it->second;
    {
        Engine::ConstructionScope scope;
        build();
    }
    active_->isLoaded = true;
}

}  // namespace engine
