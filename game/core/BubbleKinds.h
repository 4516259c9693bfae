// BubbleKinds: the kind codes a bubble's ID takes, the special digits on top of them, and what each
// kind does, as the board, the launcher, the level reader and the level generator all ask it.
// Header only and free of the engine, so that tools can use it as it is.
#pragma once

namespace BubbleKind {

constexpr int NONE = 0;
// Six colours, and a spreading bubble for each of them (colour = code - SPREAD_OFFSET).
constexpr int COLOUR_FIRST = 1, COLOUR_LAST = 6;
constexpr int SPREAD_FIRST = 7, SPREAD_LAST = 12, SPREAD_OFFSET = 6;
constexpr int LOCKER = 13, LOCKER_BOMBPROOF = 14;
constexpr int MONSTER_SWALLOW = 15, MONSTER = 16;
// No bubble has this code; a level cell of EMPTY_CELL marks an empty cell.
constexpr int UNUSED = 17;
constexpr int BLACK_HOLE = 18;
constexpr int TRANSPARENT = 19, COIN = 20;
constexpr int DRAGON_FIRST = 21, DRAGON_LAST = 25;
constexpr int BOMB = 26, RAINBOW = 27;
// Overlay looks only, never a bubble's code.
constexpr int FROST_OVERLAY = 28, FROST_TWICE_OVERLAY = 29, THUNDER_OVERLAY = 30;
constexpr int COLOURS = COLOUR_LAST - COLOUR_FIRST + 1;

constexpr bool IsColour(int id) {
    return id >= COLOUR_FIRST && id <= COLOUR_LAST;
}
constexpr bool IsSpreading(int id) {
    return id >= SPREAD_FIRST && id <= SPREAD_LAST;
}
constexpr bool IsDragon(int id) {
    return id >= DRAGON_FIRST && id <= DRAGON_LAST;
}
constexpr bool IsMonster(int id) {
    return id == MONSTER_SWALLOW || id == MONSTER;
}
// Shots fly through these and pop them on the way.
constexpr bool IsSeeThrough(int id) {
    return id == TRANSPARENT || id == COIN;
}
// What the launcher loads in place of a colour: a bomb or a rainbow.
constexpr bool IsLauncherSpecial(int id) {
    return id == BOMB || id == RAINBOW;
}
// Kinds the board can make a bubble of (they have a look).
constexpr bool IsBoardKind(int id) {
    return (id >= COLOUR_FIRST && id <= MONSTER) || (id >= BLACK_HOLE && id <= RAINBOW);
}

}  // namespace BubbleKind

// The special digit: a frozen or thunder state on top of the kind.
namespace BubbleSpecial {
constexpr int PLAIN = 0, FROZEN = 1, FROZEN_TWICE = 2, THUNDER = 3, FROZEN_THUNDER = 4;
}

// A level file's cell: kind code x 10 + special digit ("11" a colour-1 bubble frozen once).
namespace LevelCell {
constexpr int EMPTY_CELL = BubbleKind::UNUSED * 10;
constexpr int KindOf(int cell) {
    return cell / 10;
}
constexpr int SpecialOf(int cell) {
    return cell % 10;
}
constexpr int Make(int kind, int special = BubbleSpecial::PLAIN) {
    return kind * 10 + special;
}
}  // namespace LevelCell
