// MeshAnimationAdapter: lets an animation recolour a text mesh by animating `color`.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Render.h"

class MeshAnimationAdapter : public engine::Behaviour {
public:
    engine::Color color = engine::Color::white();
    engine::Ref<engine::TextMesh> textMesh;  // found at start

    void Start() override;
    void Update() override;
};
