// BubbleBoard: the arrival of shots, the resolution pass and the board's glide. These are the
// hooks the frame step calls; a landed shot, what it pops and how the board moves build on them.
#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"

void BubbleBoard::UpdateFlyingBubble() {}

bool BubbleBoard::MeetAnyBubble(engine::Vector3, bool, Bubble*) { return false; }

void BubbleBoard::AddFlyingBubble(Bubble*) {}

void BubbleBoard::UpdateProcessList() {}

void BubbleBoard::DropEveryThing() {}

void BubbleBoard::UpdateBoardedBubbles() {}

void BubbleBoard::UpdateMoving() {}

void BubbleBoard::ResetBoardPosition() {}
