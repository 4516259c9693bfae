// HelpCards: which level opens which card, and the save keys that remember them.
#include "game/scenes/HelpCards.h"

#include "game/core/ProgressStore.h"

namespace HelpCards {

namespace {
// The levels' campaign brings each new kind in on one level (the first of its chapter, and the
// frozen thunder late in the last one). The goal is always "free the bird": the board shows a bird
// inside a dragon bubble, and every word the game chooses for it says the same.
constexpr Card kCards[] = {
    {"HowTo", 1, 0, 0, "How to Play",
     "Press, drag to aim, let go\nto shoot. Tap the waiting\nbubble to swap. Free the\nbird in the dragon bubble!"},
    {"Frozen", 11, 2, 1, "Frozen Bubbles",
     "Ice keeps a bubble out of\nevery match. Pop a bubble\nbeside it to thaw it."},
    {"Thunder", 21, 3, 3, "Thunder Bubbles", "Pop it, or land a shot\nbeside it, and thunder\nclears its whole row."},
    {"Spreading", 31, 10, 0, "Spreading Bubbles", "Land a shot beside it and\nthe bubbles around it\ntake its colour."},
    {"Transparent", 41, 19, 0, "Glass Bubbles", "Shots fly straight through\nglass bubbles and pop them\non the way."},
    {"Coin", 51, 20, 0, "Coin Bubbles", "Shots fly through a coin\nbubble: it pops and its\ncoin is yours."},
    {"Locker", 61, 13, 0, "Stone Bubbles", "Stones never match.\nCut them loose from the\ntop and they fall."},
    {"Frozen2", 71, 5, 2, "Deep Ice", "Two layers of ice: it takes\ntwo pops beside it\nto thaw this bubble."},
    {"MonsterCost", 81, 16, 0, "Grumpy Monsters",
     "A shot landing beside it\ncan cost you a bubble,\nand so does popping it."},
    {"MonsterSwallow", 91, 15, 0, "Hungry Monsters",
     "It can swallow a shot that\nlands beside it. Popping\nit costs a bubble too."},
    {"BlackHole", 101, 18, 0, "Black Holes", "A shot landing beside a\nblack hole can be drawn\nin and lost."},
    {"BombProof", 111, 14, 0, "Bomb-proof Stones",
     "A bomb's blast leaves these\nstones in place. Cut them\nloose to drop them."},
    {"FrozenThunder", 116, 1, 4, "Frozen Thunder",
     "Ice holds the thunder back:\nthaw it first, then pop it\nto clear its row."},
};
}  // namespace

const Card* ForLevel(int level) {
    for (const Card& c : kCards)
        if (c.level == level) return &c;
    return nullptr;
}

std::string SaveKey(const Card& card) {
    return std::string("HelpSeen-") + card.key;
}

bool Seen(const Card& card) {
    return ProgressStore::ReadBool(SaveKey(card), false);
}

void MarkSeen(const Card& card) {
    ProgressStore::WriteBool(SaveKey(card), true);
    ProgressStore::Commit();
}

}  // namespace HelpCards
