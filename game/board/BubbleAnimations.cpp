// Bubble: the pop, the fall and the throw-up at the end of a game. For now each retires the bubble
// at once and awards its points; the animations themselves come with the effects.
#include "engine/Pool.h"
#include "game/board/Bubble.h"
#include "game/gameplay/GameplayController.h"

namespace {
void TakeTrail(Bubble& b) {
    if (!b.MovingEffect) return;
    engine::EffectsPool().Despawn(b.MovingEffect.get());
    b.MovingEffect.reset();
}
}  // namespace

engine::Routine Bubble::kill() {
    markedToKill = true;
    isMoving = false;
    TakeTrail(*this);
    engine::Ref<GameplayController> gc = gameplayController;
    Deactive();
    if (gc) gc->GiveBubblePoint(20);
    co_return;
}

engine::Routine Bubble::drop() {
    StopAllRoutines();
    markedToKill = true;
    isMoving = false;
    TakeTrail(*this);
    engine::Ref<GameplayController> gc = gameplayController;
    Deactive();
    if (gc) gc->GiveBubblePoint(20);
    co_return;
}

engine::Routine Bubble::shootUp(int point) {
    isMoving = false;
    TakeTrail(*this);
    engine::Ref<GameplayController> gc = gameplayController;
    Deactive();
    if (gc) gc->GiveBubblePoint(point);
    co_return;
}
