/*
 * Bobs and recolours the bubbles held in one shared list. Each frame sets a position afresh from
 * the stored home, so the bob builds up no drift, while a shuffle changes colour, sprite and scale
 * but not position, so the two can overlap.
 */
#include "content/DemoController.h"

#include <cmath>
#include <string>

#include "content/Art.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Tween.h"

using namespace engine;

void DemoController::Update() {
    float t = static_cast<float>(Time::time());
    for (auto& b : bubbles) {
        if (!b.renderer) continue;
        Transform* tr = b.renderer->transform();
        tr->SetLocalPosition(b.home + Vector3{0, 0.035f * std::sin(t * 2.1f + b.phase), 0});
    }
}

void DemoController::Shuffle() {
    ++shuffles;
    for (auto& b : bubbles) {
        if (!b.renderer) continue;
        b.color = Random::Range(0, Art::kBubbleColors);
        b.renderer->sprite = Art::BubbleSprite(b.color);
        Transform* tr = b.renderer->transform();
        // Set at once, so the bubble already looks small while its random delay runs.
        tr->SetLocalScale({0.6f, 0.6f, 1});
        Tween::Scale(tr, {1, 1, 1}, 0.35f).SetEase(Ease::OutBack).SetDelay(Random::Range(0.0f, 0.15f));
    }
    if (caption) caption->text = "Shuffled " + std::to_string(shuffles) + (shuffles == 1 ? " time" : " times");
}
