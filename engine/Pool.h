// Object pools by name ("EffectsPool"): spawned instances are reused after they are despawned.
// A despawned object is only made inactive, so references to it stay valid.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Prefab.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Transform;

class SpawnPool {
public:
    explicit SpawnPool(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    Transform* Spawn(const Prefab& prefab, Vector3 position = {}, float rotationZ = 0, Transform* parent = nullptr);
    Transform* Spawn(const PrefabRef& prefab, Vector3 position = {}, float rotationZ = 0, Transform* parent = nullptr) {
        return prefab ? Spawn(*prefab, position, rotationZ, parent) : nullptr;
    }
    void Despawn(GameObject* obj);
    // Despawns at the first frame after delay seconds of game time.
    void Despawn(GameObject* obj, float delay);
    bool IsSpawned(const GameObject* obj) const;
    int SpawnedCount() const;
    int InactiveCount() const;

    void Advance(double clock);
    void Forget(const GameObject* obj);

private:
    struct Entry {
        Ref<GameObject> obj;
        const Prefab* prefab;
        bool spawned;
    };
    std::string name_;
    std::vector<Entry> entries_;
    Ref<GameObject> root_;
    struct Delayed {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<Delayed> delayed_;
};

class ObjectPool {
public:
    SpawnPool& Get(const std::string& name);
    void Advance(double clock);
    void Clear();
    void Forget(const GameObject* obj);

private:
    std::map<std::string, std::unique_ptr<SpawnPool>> pools_;
};

// The pool that bubbles, trails and effects come from.
SpawnPool& EffectsPool();

}  // namespace engine
