// Object pools: spawned instances are reused after they are despawned. A despawned object is only
// made inactive, so references to it stay valid. The game names its pools (PoolKey); the engine
// keeps one set of them per Engine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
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

    // Reuses the despawned instance of this prefab that the pool made first, else makes one.
    Transform* Spawn(const Prefab& prefab, Vector3 position = {}, float rotationZ = 0, Transform* parent = nullptr);
    Transform* Spawn(const PrefabRef& prefab, Vector3 position = {}, float rotationZ = 0, Transform* parent = nullptr) {
        return prefab ? Spawn(*prefab, position, rotationZ, parent) : nullptr;
    }
    void Despawn(GameObject* obj);
    // Despawns at the first frame after delay seconds of game time.
    void Despawn(GameObject* obj, float delay);
    bool IsSpawned(const GameObject* obj) const;
    int SpawnedCount() const { return spawnedCount_; }
    int InactiveCount() const { return static_cast<int>(entries_.size()) - spawnedCount_; }

    void Advance(double clock);
    // The object is being destroyed: the pool lets go of it.
    void Forget(const GameObject* obj);

private:
    struct Entry {
        Ref<GameObject> obj;
        const Prefab* prefab;
        std::uint64_t made;  // the pool's count of instances when this one was made: reuse order
        bool spawned;
    };
    // A prefab's despawned instances, a min-heap on `made`: reuse takes the earliest made. A plain
    // stack would be cheaper, but behaviours update in the order their objects were made, so the
    // instance handed out decides the order a frame's spawned objects act in, and the game's
    // frames depend on that order. A destroyed instance's item stays in the heap and is skipped
    // when it comes up (`waiting` counts the others).
    struct FreeList {
        std::vector<std::pair<std::uint64_t, GameObject*>> heap;
        int waiting = 0;
    };
    void PutAway(Entry& e);

    std::string name_;
    std::unordered_map<const GameObject*, Entry> entries_;
    std::unordered_map<const Prefab*, FreeList> free_;
    std::uint64_t made_ = 0;
    int spawnedCount_ = 0;
    Ref<GameObject> root_;
    struct Delayed {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<Delayed> delayed_;
};

// A pool's name as the game declares it, once, as a constant. Each key takes the next slot when
// it is made, so reaching an engine's pool of that name is an index, not a search by name.
class PoolKey {
public:
    explicit PoolKey(std::string name);
    PoolKey(const PoolKey&) = delete;
    PoolKey& operator=(const PoolKey&) = delete;
    const std::string& name() const { return name_; }
    std::size_t slot() const { return slot_; }

private:
    std::string name_;
    std::size_t slot_;
};

class ObjectPool {
public:
    // The pool of this key, made on first use; it lives as long as this ObjectPool.
    SpawnPool& Get(const PoolKey& key);
    void Advance(double clock);
    void Clear();
    void Forget(const GameObject* obj);

private:
    std::vector<std::unique_ptr<SpawnPool>> pools_;  // by slot; null where this engine never used a key
};

}  // namespace engine
