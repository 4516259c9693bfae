/*
 * Stretches the object's x scale by the screen's width over the width the canvas shape would have
 * at that screen height.
 */
#include "game/motion/MultiResolution.h"

#include "engine/Engine.h"

void MultiResolution::Start() {
    m_tranform = transform();
    setScale();
}

void MultiResolution::setScale() {
    engine::Vector2 screen = engine::Engine::Current().platform().ScreenSize();
    baseRatio = BASE_WIDTH() / BASE_HEIGHT() * screen.y;
    if (baseRatio <= 0 || !m_tranform) return;
    percentScale = screen.x / baseRatio;
    // The factor multiplies the current scale, so setScale must run once per object: a second call
    // would apply it again.
    engine::Vector3 s = m_tranform->localScale();
    m_tranform->SetLocalScale({s.x * percentScale, s.y, s.z});
}
