// BubbleBoard: the board's glide. After each resolution pass it measures its lowest bubble and
// moves a fixed step per frame towards the height that keeps that row within reach.
#include <cmath>

#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"

void BubbleBoard::UpdateBoardedBubbles() {
    lowestBubblePos = transform()->position().y;
    lowestBubbleY = 0;
    const engine::Transform* parent = nullptr;
    engine::Transform::Matrix toWorld{};
    for (auto& ref : _bubbleList) {
        Bubble* b = ref.get();
        if (!b) continue;
        const engine::Transform* t = b->transform();
        float y;
        if (!t->parent()) {
            y = t->localPosition().y;
        } else {
            if (t->parent() != parent) {
                parent = t->parent();
                toWorld = parent->localToWorld();
            }
            y = toWorld.Apply(t->localPosition()).y;
        }
        if (y < lowestBubblePos) {
            lowestBubblePos = y;
            lowestBubbleY = float(b->_positionY);
        }
    }
}

void BubbleBoard::UpdateMoving() {
    // One spacing per row, not the row pitch: a tall board rests a little above the bottom limit.
    const float depth = -lowestBubbleY * Bubble::BUBBLE_RADIUS;
    float target = Field.TopLimit;
    if (Field.TopLimit - Field.BotLimit <= depth) target = Field.BotLimit + depth;

    engine::Transform* t = transform();
    engine::Vector3 p = t->position();
    const float difference = p.y - target;
    if (std::fabs(difference) > movingspeed) {
        p.y += difference > 0 ? -movingspeed : movingspeed;
    } else {
        p.y = target;
        needUpdateMoving = false;
    }
    t->SetPosition(p);
}

void BubbleBoard::ResetBoardPosition() {
    engine::Transform* t = transform();
    engine::Vector3 p = t->position();
    p.y = Field.BotLimit - lowestBubbleY * Bubble::BUBBLE_RADIUS;
    t->SetPosition(p);
}
