// HelpCards: the cards that teach the game as it goes: how to play on level 1, and on the level
// where a bubble kind first appears what that kind does. Each is shown once; the save remembers it
// under "HelpSeen-" + the card's key, beside the progress keys (a build that knows no cards keeps
// the keys it does not read, so going back and forth between builds shows no card twice).
#pragma once
#include <string>

namespace HelpCards {

struct Card {
    const char* key;    // the save key's tail: "HelpSeen-" + key
    int level;          // the level the card opens
    int kind;           // the kind code whose bubble the card shows; 0 for the how-to card
    int special;        // the special digit drawn on that bubble (frost, thunder), 0 plain
    const char* title;  // the ribbon's words
    const char* text;   // lines split by "\n"
};

// The card level `level` of the levels' campaign opens with, or nullptr.
const Card* ForLevel(int level);
std::string SaveKey(const Card& card);
bool Seen(const Card& card);
// Remembers the card at once: a card closed is never shown again, even if the game ends right after.
void MarkSeen(const Card& card);

}  // namespace HelpCards
