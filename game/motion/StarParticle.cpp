#include "game/motion/StarParticle.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Rigidbody2D.h"

void StarParticle::Start() {
    rtransform = GetComponent<engine::RectTransform>();
    Reset();
}

void StarParticle::Update() {
    // Out of sight once it has fallen a whole screen below its place at the top.
    if (rtransform && rtransform->anchoredPosition().y < -engine::CanvasSize().y) Reset();
}

void StarParticle::Reset() {
    float r = engine::Random::Range(0.0f, 1.0f);
    auto* body = GetComponent<engine::Rigidbody2D>();
    // A body needs some mass; the largest star is the lightest there can be.
    if (body) body->SetMass(std::max((1 - r) * 0.5f, 0.0001f));
    if (!rtransform) return;
    rtransform->SetAnchoredPosition({0, float(engine::Random::Range(200, 300))});
    if (body) {
        body->SetVelocity({0, 0});
        body->AddForce({float(engine::Random::Range(-80, 80)), 0});
    }
    float s = float(int(r * 50));
    rtransform->SetSizeDelta({s, s});
}
