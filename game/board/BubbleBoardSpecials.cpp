// BubbleBoard: what the special bubbles do when set off. A thunder bubble clears its row, a
// spreading bubble paints the colour bubbles around it, a dragon bubble queues itself (and the
// first kind sinks). They only queue bubbles or change codes; the kill pass does the popping.
#include <algorithm>

#include "engine/Algorithm.h"
#include "game/audio/AudioClipManager.h"
#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"
#include "game/core/BubbleKinds.h"
#include "game/motion/MovingQueue.h"

using engine::Holds;

void BubbleBoard::ActiveThunderEffect(Bubble* root) {
    if (!root) return;
    AudioClipManager::Play(SoundGame::sfxThunder);
    const int row = root->_positionY;
    for (auto& ref : _bubbleList) {
        Bubble* b = ref.get();
        if (!b || b->_positionY != row) continue;
        // Two columns per step of the pop wave: the row goes off from left to right.
        b->dieDelayCount = b->_positionX / 2;
        if (!Holds(_nextProcessList, b)) _nextProcessList.push_back(b);
    }
}

void BubbleBoard::ActiveSpreadingEffect(Bubble* bb) {
    if (!bb) return;
    const int colour = bb->ID - 6;
    BubbleList reach;
    GetConnectedBubble(bb, reach, 2, true);
    for (auto& ref : reach) {
        Bubble* b = ref.get();
        if (b && BubbleKind::IsColour(b->ID)) b->SetBubbleColor(colour, b->special, 0);
    }
    bb->SetBubbleColor(colour, 0, 0);
}

void BubbleBoard::ActiveDragon(Bubble* dBubble) {
    if (!dBubble) return;
    if (!Holds(_nextProcessList, dBubble)) _nextProcessList.push_back(dBubble);
    if (dBubble->ID != BubbleKind::DRAGON_FIRST) return;
    MovingQueue* queue = dBubble->movingQueue.get();
    if (!queue) queue = dBubble->GetComponent<MovingQueue>();
    if (!queue) return;
    engine::Vector3 at = dBubble->transform()->position();
    queue->moveTo({at.x, -2.0f, at.z}, 1.0f, engine::Vector3::zero(), nullptr, 0);
}
