// DemoController: brings the demo scene to life: the bubbles bob, and its Shuffle deals them new
// colours (the scene's button calls it).
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/Text.h"

class DemoController : public engine::Behaviour {
public:
    struct BubbleSlot {
        engine::Ref<engine::SpriteRenderer> renderer;
        engine::Vector3 home;
        float phase = 0;
        int color = 0;
    };
    std::vector<BubbleSlot> bubbles;
    engine::Ref<engine::Text> caption;
    int shuffles = 0;

    void Update() override;
    void Shuffle();
};
