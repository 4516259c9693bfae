// StarParticle: a falling star of the title screen. Each time it has fallen out of sight it comes
// back at the top with a new size, weight and sideways push: larger stars are lighter and drift
// further. Its object carries a 2D physics body that does the falling.
#pragma once
#include "engine/Behaviour.h"
#include "engine/RectTransform.h"
#include "engine/Ref.h"

class StarParticle : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> rtransform;  // its own rectangle, found at start

    void Start() override;
    void Update() override;
    void Reset();
};
