// Component: a part attached to a game object.
#pragma once
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Transform;

class Canvas;
class Graphic;
class RectTransform;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    // Typed look-ups on the same object.
    template <class T>
    T* GetComponent() const;

    // What the user interface's per-frame walks look for, answered without a dynamic_cast (they
    // ask it of every component of every object on a canvas, every frame). GetComponent uses them.
    virtual Graphic* asGraphic() { return nullptr; }
    virtual Canvas* asCanvas() { return nullptr; }
    virtual RectTransform* asRectTransform() { return nullptr; }

protected:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
