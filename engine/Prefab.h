// Prefab: a named object template. Instantiating runs its builder inside a construction scope,
// so the new object's behaviours wake up only after all their fields are set.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {

class GameObject;
class Transform;

class Prefab {
public:
    using Builder = std::function<void(GameObject&)>;
    Prefab(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
    const std::string& name() const { return name_; }

    GameObject* Instantiate(Vector3 position = {}, float rotationZ = 0, Transform* parent = nullptr) const;

private:
    std::string name_;
    Builder build_;
};
using PrefabRef = std::shared_ptr<const Prefab>;

inline PrefabRef MakePrefab(std::string name, Prefab::Builder build) {
    return std::make_shared<const Prefab>(std::move(name), std::move(build));
}

}  // namespace engine
