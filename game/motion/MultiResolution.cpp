#include "game/motion/MultiResolution.h"

#include "engine/Engine.h"

void MultiResolution::Start() {
    m_tranform = transform();
    if (m_tranform) laidOut_ = m_tranform->localScale();
    setScale();
}

void MultiResolution::Update() {
    if (engine::CanvasSize() != fittedTo_) setScale();
}

void MultiResolution::setScale() {
    // The canvas has the shape of the part of the screen the game draws in (bars aside).
    const engine::Vector2 screen = engine::CanvasSize();
    fittedTo_ = screen;
    baseRatio = BASE_WIDTH() / BASE_HEIGHT() * screen.y;
    if (baseRatio <= 0 || !m_tranform) return;
    percentScale = screen.x / baseRatio;
    const engine::Vector3 s = laidOut_;
    // Narrowing it on a screen taller than the design would leave bars at its sides, for there
    // the view keeps the design's width and grows in height: the object grows with the view.
    if (percentScale >= 1)
        m_tranform->SetLocalScale({s.x * percentScale, s.y, s.z});
    else
        m_tranform->SetLocalScale({s.x, s.y / percentScale, s.z});
}
