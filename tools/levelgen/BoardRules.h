// BoardRules: the figures that say whether a starting board is one a person enjoys (how full it is,
// how big its colour groups are, whether its dragon is in sight, whether the launcher deals colours
// the player can use), and the limits every built-in level keeps. The generator makes boards to
// these rules and the level tests check the written files against them.
#pragma once
#include <string>
#include <vector>

#include "tools/levelgen/HexBoard.h"
#include "tools/levelgen/LevelPlan.h"

namespace levelgen {

// Where the board stands on the screen once the introduction has panned the camera to the play
// position. The game fits its field to a 480 x 800 screen 7.5 world units tall; the numbers are the
// game's own (PlayField, GameScene, the HUD's layout), repeated here because the generator links
// nothing of the game, and held equal to them by the level tests.
namespace View {
constexpr double HALF_HEIGHT = 3.75;                     // world units above the camera's centre
constexpr double SCREEN_HEIGHT = 800;                    // canvas units
constexpr double HALF_WIDTH = HALF_HEIGHT * 0.6;         // the screen is 480 wide
constexpr double RADIUS = (2 * HALF_WIDTH - 0.1) / 9.5;  // the spacing the game start sets
constexpr double ROW_PITCH = RADIUS - 0.06;
constexpr double TOP_LIMIT = 3.0, BOT_LIMIT = -0.2;
// The level badge reaches lowest of the score, the badge and the star bar: 8 + 50 canvas units.
constexpr double HUD_DEPTH = 58;
constexpr double HUD_BOTTOM = HALF_HEIGHT - HUD_DEPTH / SCREEN_HEIGHT * 2 * HALF_HEIGHT;

// World y of a file row's centre at the start of play.
double RowY(int rows, int fileRow);
// Rows the board must sink (its lowest rows cleared) before a bubble of the file row shows below
// the HUD; 0 when it shows at once, -1 when it starts half hidden under the HUD, where a player
// sees a dragon's wing behind the score and cannot tell it is there, or when it never shows.
int RowsUntilInView(int rows, int fileRow);
}  // namespace View

// The limits every built-in level keeps.
namespace Rules {
constexpr int MAX_ROWS = 14, MAX_ROWS_LAST_CHAPTER = 16;
constexpr double MIN_FILL = 0.50, MAX_FILL = 0.75;
constexpr double MIN_MEAN_GROUP = 3.0;
constexpr int MAX_OTHER_KINDS = 4;  // special kinds besides the chapter's new one
constexpr int MIN_PLAIN_PER_COLOUR = 6;
constexpr int MAX_ROWS_TO_SIGHT = 3;
constexpr double MIN_DEAL = 0.80;
constexpr int DEAL_SHOTS = 3;  // the deal is checked at the start and after this many shots
constexpr int MAX_BUDGET = 40;
constexpr double MAX_BUDGET_STEP = 1.6;  // between neighbours inside a chapter, its opener aside
constexpr double MIN_ASYMMETRIC_SHARE = 1.0 / 3;
int MaxRows(int level);
// Levels where a thunder bubble shares a dragon's row on purpose: it sits behind a harder dig
// than the dragon itself, a second way in for a player who spots it.
bool ThunderPuzzle(int level);
}  // namespace Rules

struct BoardFigures {
    double fill = 0;       // bubbles over the cells of the board's rows
    double meanGroup = 0;  // colour bubbles over their same-colour groups
    int minPlainPerColour = 0;
    std::vector<Feature> kinds;  // the special kinds on the board
    bool symmetric = false;      // the bubbles' places are their own mirror image
    bool thunderInDragonRow = false;
    bool dragonUnderHud = false;
    int rowsToSight = -1;  // the least of View::RowsUntilInView over the dragons
    double dealStart = 0;  // share of the launcher's deal that matches a bubble a shot can reach
    double dealWorst = 0;  // the least such share at the start and after each of the first shots
};

BoardFigures Measure(const HexBoard& board);

// The deal figure of a board whose list (the board's bubble list, in list order) is `list`: the share
// of what the launcher deals whose colour some reachable bubble has.
double DealShare(const HexBoard& board, const std::vector<GridPos>& list);

// Everything wrong with a level by the rules, one phrase each; empty when it keeps them all.
std::vector<std::string> BoardFaults(int level, const HexBoard& board, const BoardFigures& figures);

}  // namespace levelgen
