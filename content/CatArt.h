// CatArt: the cat beside the launcher: painted parts (tail, body, paw, head with three pairs of eyes)
// on a small rig, and its five named animations: standing, aiming, throwing, winning and losing.
#pragma once
#include "engine/Math.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Transform.h"

class CatArt {
public:
    // Height of the sitting cat in world units, from its feet (the object's origin) to its ears.
    static constexpr float HEIGHT = 1.0f;

    // Makes the cat at a place under parent; it starts standing.
    static engine::SkeletonAnimation* Build(engine::Transform* parent, engine::Vector3 at, int sortingOrder);
};
