// Handle<T>: a reference to one use of an object. Like a Ref it reads as null once the object is
// destroyed; it also reads as null once a pooled object has gone back to its pool, so a handle kept
// by a routine or a list cannot reach the object's next use.
#pragma once
#include <type_traits>

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace engine {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ref_(p), generation_(p ? GenerationOf(p) : 0) {}

    T* get() const {
        T* p = ref_.get();
        return p && GenerationOf(p) == generation_ ? p : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }
    void reset() { ref_.reset(); }

private:
    static unsigned GenerationOf(const T* p) {
        if constexpr (std::is_base_of_v<GameObject, T>)
            return p->generation();
        else
            return p->gameObject() ? p->gameObject()->generation() : 0;
    }
    Ref<T> ref_;
    unsigned generation_ = 0;
};

}  // namespace engine
