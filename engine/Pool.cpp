/*
 * Reuses game objects instead of destroying them. Spawn takes an idle object built from the same
 * prefab or instantiates a new one, then runs its OnSpawn hooks; Despawn runs OnDespawn,
 * deactivates the object and parks it under the pool's root. Delayed despawns wait in a list until
 * Advance is called with a clock that has reached their time. ObjectPool keeps the pools by name
 * and passes Advance and Forget on to them.
 */
#include "engine/Pool.h"

#include <algorithm>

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
}  // namespace

Transform* SpawnPool::Spawn(const Prefab& prefab, Vector3 position, float rotationZ, Transform* parent) {
    std::erase_if(entries_, [](const Entry& e) { return !e.obj; });
    for (auto& e : entries_) {
        // Matched by the prefab's address, not its name, so a prefab must stay in place while its
        // objects are pooled.
        if (!e.spawned && e.prefab == &prefab) {
            e.spawned = true;
            // Held in a local because an OnSpawn hook may spawn again and grow entries_, after
            // which e may no longer be valid.
            GameObject* obj = e.obj.get();
            obj->transform().SetParent(parent, false);
            obj->transform().SetPosition(position);
            obj->transform().SetEulerZ(rotationZ);
            obj->SetActive(true);
            NotifySpawned(*obj);
            return &obj->transform();
        }
    }
    GameObject* obj = prefab.Instantiate(position, rotationZ, parent);
    if (!root_) {
        root_ = GameObject::Create(name_);
    }
    // Listed before the hooks run, so an OnSpawn that despawns its own object finds the entry.
    entries_.push_back({obj, &prefab, true});
    NotifySpawned(*obj);
    return &obj->transform();
}

void SpawnPool::Despawn(GameObject* obj) {
    if (!obj || !obj->alive()) return;
    for (auto& e : entries_) {
        if (e.obj.get() == obj) {
            // Despawning an idle object again does nothing, so its hooks don't run a second time.
            if (!e.spawned) return;
            e.spawned = false;
            // Handles to this use go stale before the hooks run, so nothing reached through one
            // acts on the object while it is being reset.
            obj->generation_ += 1;
            for (Behaviour* b : obj->GetComponents<Behaviour>()) b->OnDespawn();
            obj->SetActive(false);
            if (root_) obj->transform().SetParent(&root_->transform(), false);
            return;
        }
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
    for (auto& e : entries_)
        if (e.obj.get() == obj) return e.spawned;
    return false;
}

int SpawnPool::SpawnedCount() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.obj && e.spawned; }));
}
int SpawnPool::InactiveCount() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.obj && !e.spawned; }));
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
    std::erase_if(entries_, [obj](const Entry& e) { return !e.obj || e.obj.get() == obj; });
}

SpawnPool& ObjectPool::Get(const std::string& name) {
    auto& p = pools_[name];
    // A new name starts as a null pointer and gets its pool here. The pool is a separate heap
    // object, so the returned reference outlasts later additions, until Clear destroys it.
    if (!p) p = std::make_unique<SpawnPool>(name);
    return *p;
}
void ObjectPool::Advance(double clock) {
    for (auto& [_, p] : pools_) p->Advance(clock);
}
void ObjectPool::Clear() {
    pools_.clear();
}
void ObjectPool::Forget(const GameObject* obj) {
    for (auto& [_, p] : pools_) p->Forget(obj);
}

SpawnPool& EffectsPool() {
    return Engine::Current().pool().Get("EffectsPool");
}

}  // namespace engine
