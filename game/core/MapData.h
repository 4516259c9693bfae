// MapData: one level file read into memory (starting board, star targets, shot budget).
#pragma once
#include <array>
#include <string>
#include <vector>

class MapData {
public:
    // Cell texts with a meaning of their own: an empty cell, and a cell read as another code.
    static constexpr const char* EMPTY_CELL = "170";
    static constexpr const char* CELL_READ_AS_150 = "220";
    // What the board can hold: nine cells across, and a depth well past the tallest shipped level (24
    // rows) that still builds in a few seconds. A file outside these is refused rather than cut.
    static constexpr int COLUMNS = 9;
    static constexpr int MAX_ROWS = 100;
    static constexpr int MAX_MOVES = 999;

    // Whether a cell code (kind code x 10 + special digit) stands for a bubble the board can make:
    // kinds 1-16 and 18-27 have a template; 0, 17 and the overlay-only 28-30 and above do not.
    static bool IsBubbleCell(int code);

    int MapSizeY = 0;
    // One entry per bubble in file order: [0] column from 1, [1] row (0 at the top, negative below),
    // [2] cell code (kind code x 10 + special digit).
    std::vector<std::array<int, 3>> BubbleData;
    std::array<int, 3> Targets{0, 0, 0};
    int Moves = 0;
    bool isStartWithLeft = true;

    // Reads the level file of `level`. On a missing or malformed file it logs one error naming the
    // file and the fault, leaves this record unchanged and returns false. A cell the board cannot make
    // (no such kind, past the ninth column) is logged with its row and column and left empty.
    bool LoadData(int level);

    // Same as LoadData, from text already in memory; `source` names it in the error line.
    bool LoadFromText(const std::string& text, const std::string& source);

    // As the two above, but the fault line is handed back ("" when read) instead of logged.
    std::string TryLoadData(int level);
    std::string TryLoadFromText(const std::string& text, const std::string& source);

    // Resource name of a level file: "levels/Level" + number.
    static std::string ResourceName(int level);
};
