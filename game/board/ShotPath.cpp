/*
 * Copies the field's current limits on each call, so a Walls kept across a refit goes stale.
 */
#include "game/board/ShotPath.h"

#include "game/board/Bubble.h"
#include "game/board/IBubbleBoard.h"

namespace ShotPath {

Walls FieldWalls() {
    const PlayField& f = IBubbleBoard::Field;
    return {f.LeftWall, f.RightWall, f.TopWall, f.BotWall, Bubble::BUBBLE_RADIUS};
}

}  // namespace ShotPath
