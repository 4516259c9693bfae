#include "engine/Pool.h"

#include <algorithm>
#include <atomic>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

GameObject* Prefab::Instantiate(Vector3 position, float rotationZ, Transform* parent) const {
    Engine::ConstructionScope scope;
    GameObject* obj = GameObject::Create(name_, parent);
    obj->SetPrefab(this);
    obj->transform().SetPosition(position);
    obj->transform().SetEulerZ(rotationZ);
    if (build_) build_(*obj);
    return obj;
}

namespace {
void NotifySpawned(GameObject& obj) {
    for (Behaviour* b : obj.GetComponents<Behaviour>()) b->OnSpawn();
}
// std::push_heap and pop_heap keep the largest first; this puts the earliest made first.
constexpr auto kEarliestFirst = [](const auto& a, const auto& b) { return a.first > b.first; };
}  // namespace

Transform* SpawnPool::Spawn(const Prefab& prefab, Vector3 position, float rotationZ, Transform* parent) {
    if (auto list = free_.find(&prefab); list != free_.end()) {
        auto& heap = list->second.heap;
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), kEarliestFirst);
            const auto [made, candidate] = heap.back();
            heap.pop_back();
            // A destroyed instance's item; its address may since belong to another object.
            auto it = entries_.find(candidate);
            if (it == entries_.end() || it->second.made != made || it->second.spawned || !it->second.obj) continue;
            Entry& e = it->second;
            e.spawned = true;
            ++spawnedCount_;
            // What is left in the heap then is only destroyed instances' items.
            if (--list->second.waiting == 0) free_.erase(list);
            GameObject* obj = e.obj.get();
            obj->transform().SetParent(parent, false);
            obj->transform().SetPosition(position);
            obj->transform().SetEulerZ(rotationZ);
            obj->SetActive(true);
            NotifySpawned(*obj);
            return &obj->transform();
        }
        free_.erase(list);
    }
    GameObject* obj = prefab.Instantiate(position, rotationZ, parent);
    if (!root_) {
        root_ = GameObject::Create(name_);
    }
    entries_.emplace(obj, Entry{obj, &prefab, made_++, true});
    ++spawnedCount_;
    NotifySpawned(*obj);
    return &obj->transform();
}

void SpawnPool::PutAway(Entry& e) {
    e.spawned = false;
    --spawnedCount_;
    FreeList& list = free_[e.prefab];
    list.heap.emplace_back(e.made, e.obj.get());
    std::push_heap(list.heap.begin(), list.heap.end(), kEarliestFirst);
    ++list.waiting;
}

void SpawnPool::Despawn(GameObject* obj) {
    if (!obj || !obj->alive()) return;
    if (auto it = entries_.find(obj); it != entries_.end()) {
        if (!it->second.spawned) return;
        // Free before the hooks run, so that IsSpawned already says so inside them.
        PutAway(it->second);
        // Handles to this use go stale before the hooks run, so nothing reached through one
        // acts on the object while it is being reset.
        obj->generation_ += 1;
        for (Behaviour* b : obj->GetComponents<Behaviour>()) b->OnDespawn();
        obj->SetActive(false);
        if (root_) obj->transform().SetParent(&root_->transform(), false);
        return;
    }
    Debug::LogWarning(name_ + ": " + obj->name() + " was not spawned from this pool; destroying it");
    for (Behaviour* b : obj->GetComponents<Behaviour>()) b->OnDespawn();
    GameObject::Destroy(obj);
}

void SpawnPool::Despawn(GameObject* obj, float delay) {
    if (delay <= 0) {
        Despawn(obj);
        return;
    }
    delayed_.push_back({obj, Time::time() + delay});
}

bool SpawnPool::IsSpawned(const GameObject* obj) const {
    if (!obj) return false;
    auto it = entries_.find(obj);
    return it != entries_.end() && it->second.spawned;
}

void SpawnPool::Advance(double clock) {
    if (delayed_.empty()) return;
    // Due items are taken out first, since an OnDespawn hook may queue another delayed despawn and
    // change delayed_ during the walk. One queued at time 10 with a delay of 2 is due once clock
    // reaches 12.
    std::vector<Delayed> due;
    std::erase_if(delayed_, [&](const Delayed& d) {
        if (!d.obj) return true;
        if (clock >= d.at) {
            due.push_back(d);
            return true;
        }
        return false;
    });
    // Each handle is checked again, as an earlier despawn in this loop may have emptied it.
    for (auto& d : due)
        if (d.obj) Despawn(d.obj.get());
}

void SpawnPool::Forget(const GameObject* obj) {
    auto it = entries_.find(obj);
    if (it == entries_.end()) return;
    if (it->second.spawned) {
        --spawnedCount_;
    } else if (auto list = free_.find(it->second.prefab); list != free_.end() && --list->second.waiting == 0) {
        // Nothing of this prefab is left to reuse: its skipped items go now, not at the next spawn
        // (a prefab that is never spawned again would keep them for good).
        free_.erase(list);
    }
    entries_.erase(it);
}

namespace {
std::size_t NextPoolSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace

PoolKey::PoolKey(std::string name) : name_(std::move(name)), slot_(NextPoolSlot()) {}

SpawnPool& ObjectPool::Get(const PoolKey& key) {
    if (key.slot() >= pools_.size()) pools_.resize(key.slot() + 1);
    auto& p = pools_[key.slot()];
    if (!p) p = std::make_unique<SpawnPool>(key.name());
    return *p;
}
void ObjectPool::Advance(double clock) {
    for (auto& p : pools_)
        if (p) p->Advance(clock);
}
void ObjectPool::Clear() {
    pools_.clear();
}
void ObjectPool::Forget(const GameObject* obj) {
    for (auto& p : pools_)
        if (p) p->Forget(obj);
}

}  // namespace engine
