// Registered<T>: the one instance of a kind that others reach without a reference of their own (the
// gameplay controller, the game scene's menu controller, the sound player, ...). The owner
// registers itself and ends its registration when it goes; an engine object destroyed without
// ending it reads as none, as an engine::Ref to it would.
#pragma once
#include <memory>
#include <type_traits>

#include "engine/Ref.h"
#include "game/core/GameGlobals.h"

template <class T>
class Registered {
public:
    static T* Get() { return ptr_ && (!token_ || token_->alive) ? ptr_ : nullptr; }
    // Makes p the registered instance, in place of any other.
    static void Set(T* p) {
        static const bool hooked = (AddGlobalReset(&Reset), true);
        (void)hooked;
        ptr_ = p;
        token_ = TokenOf(p);
    }
    // Registers p unless a live instance is registered already; true when p is the registered one.
    static bool Claim(T* p) {
        if (!Get()) Set(p);
        return Get() == p;
    }
    // Ends p's registration; one of another instance stays.
    static void Clear(const T* p) {
        if (ptr_ == p) Reset();
    }
    static void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

private:
    static std::shared_ptr<engine::LifeToken> TokenOf(T* p) {
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            return p->lifeToken();
        } else if constexpr (std::is_polymorphic_v<T>) {
            auto* object = dynamic_cast<engine::Object*>(p);
            return object ? object->lifeToken() : nullptr;
        } else {
            return nullptr;
        }
    }

    static inline T* ptr_ = nullptr;
    static inline std::shared_ptr<engine::LifeToken> token_;
};
