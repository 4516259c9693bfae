// Component: a part attached to a game object.
#pragma once
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    // Typed look-ups on the same object.
    template <class T>
    T* GetComponent() const;

protected:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
