/*
 * Creates, finds, switches on and off and marks as destroyed the named nodes of a scene, which are
 * held in the current Engine's object list. Scene and persistence are read from the root of the
 * tree, while activity is cached in each object and has to be refreshed for the whole subtree when
 * an ancestor changes. Structural changes are reported through TreeChanged, which makes lookups
 * cached by tree version, such as a Graphic's canvas, run again.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Pool.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    transform_.gameObject_ = this;
}

GameObject::~GameObject() {
    markDestroyed();
    components_.clear();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    GameObject* obj = Engine::Current().NewObject(name);
    if (parent) {
        obj->scene_ = parent->gameObject()->scene_;
        obj->transform_.SetParent(parent, false);
    }
    return obj;
}

void GameObject::Destroy(GameObject* obj, float delay) {
    if (obj && obj->alive()) Engine::Current().DestroyObject(obj, delay);
}

void GameObject::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The mark goes on the root even when a child is passed, because persistent() and scene() read
    // only the root's fields.
    GameObject* root = obj->transform_.root()->gameObject();
    root->persistent_ = true;
    root->scene_ = Engine::Current().scenes().persistentScene();
}

// Scans the engine's objects in list order and returns the first match, or null. Inactive objects
// are not found.
GameObject* GameObject::Find(const std::string& name) {
    for (auto& o : Engine::Current().objects())
        if (!o->destroyed_ && o->name_ == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (auto& o : Engine::Current().objects())
        if (!o->destroyed_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

bool GameObject::computeActive() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

bool GameObject::persistent() const {
    return transform_.root()->gameObject()->persistent_;
}

Scene* GameObject::scene() const {
    return transform_.root()->gameObject()->scene_;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    // The raw pointer is taken first because c is empty after the move.
    Component* raw = c.get();
    components_.push_back(std::move(c));
    Engine::Current().TreeChanged();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) Engine::Current().OnBehaviourAdded(b);
}

void GameObject::RemoveComponent(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) Engine::Current().DestroyBehaviour(b);
}

// Under an inactive parent only activeSelf_ changes: computeActive() stays false, so
// propagateActive returns without callbacks.
void GameObject::SetActive(bool active) {
    if (active == activeSelf_ || destroyed_) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    propagateActive(was);
}

void GameObject::propagateActive(bool wasActive) {
    bool now = computeActive();
    if (now == wasActive) return;
    // First settle the whole subtree (children that are inactive themselves do not change), so
    // callbacks that look at other objects see a consistent hierarchy; then call them.
    std::vector<GameObject*> changed;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // An inactive child was already off and stays off, with everything below it. The starting
        // object is exempt, since its own flag is false when it is being deactivated.
        if (g != this && !g->activeSelf_) continue;
        g->activeInHierarchy_ = now;
        changed.push_back(g);
        for (Transform* t : g->transform_.children()) stack.push_back(t->gameObject());
    }
    Engine& e = Engine::Current();
    e.TreeChanged();
    for (GameObject* g : changed) {
        if (g->activeInHierarchy_ != now || g->destroyed_) continue;  // changed again by a callback
        // Index loop: a callback may add components.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
            if (!b || !b->alive()) continue;
            if (now) {
                e.Awaken(b);
                e.Enable(b);
            } else {
                // Routines are stopped after Disable, so any started during that call end too.
                e.Disable(b);
                // As on a phone engine: deactivating an object ends its behaviours' routines.
                b->StopAllRoutines();
            }
        }
    }
}

void GameObject::markDestroyedTree() {
    destroyed_ = true;
    markDestroyed();
}

}  // namespace engine
