// GameObject: a named, tagged node of a scene that carries a Transform and components.
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Behaviour;
class Prefab;
class Scene;

class GameObject : public Object {
public:
    // Makes an object in the active scene (or under parent, keeping parent's scene).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    // Destroys the object and its children; with a delay, at the first frame after it has passed.
    static void Destroy(GameObject* obj, float delay = 0.0f);
    // Keeps a root object (and its children) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* obj);
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);

    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }
    bool persistent() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) noteFrameCallbacks<T>(raw);
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (T* t = As<T>(c.get()); t && t->alive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (T* t = As<T>(c.get()); t && t->alive()) out.push_back(t);
        return out;
    }
    // The component as a T, or null; the kinds the user interface looks for most skip the dynamic_cast.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_same_v<T, Canvas>)
            return c->asCanvas();
        else if constexpr (std::is_same_v<T, Graphic>)
            return c->asGraphic();
        else if constexpr (std::is_same_v<T, RectTransform>)
            return c->asRectTransform();
        else
            return dynamic_cast<T*>(c);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Removes one component (its behaviour callbacks end as if the object were destroyed).
    void RemoveComponent(Component* c);

    // The template this object was made from, if any (used by the pool).
    // Counts the object's returns to its pool: a Handle taken during one use reads as null in the next.
    unsigned generation() const { return generation_; }

    const Prefab* prefab() const { return prefab_; }
    void SetPrefab(const Prefab* p) { prefab_ = p; }
    Scene* scene() const;

private:
    friend class Transform;
    // Behaviours that keep the empty Update or LateUpdate are not called for them every frame.
    template <class T>
    static void noteFrameCallbacks(T* b) {
        using Plain = void (Behaviour::*)();
        b->SetFrameCallbacks(!std::is_same_v<decltype(&T::Update), Plain>,
                             !std::is_same_v<decltype(&T::LateUpdate), Plain>);
    }
    friend class Engine;
    friend class SpawnPool;
    void attach(std::unique_ptr<Component> c);
    void propagateActive(bool wasActive);
    bool computeActive() const;
    void markDestroyedTree();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // kept up to date by SetActive and SetParent
    bool destroyed_ = false;
    bool persistent_ = false;
    Scene* scene_ = nullptr;
    const Prefab* prefab_ = nullptr;
    unsigned generation_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
