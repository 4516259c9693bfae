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

    int MapSizeY = 0;
    // One entry per bubble in file order: [0] column from 1, [1] row (0 at the top, negative below),
    // [2] cell code (kind code x 10 + special digit).
    std::vector<std::array<int, 3>> BubbleData;
    std::array<int, 3> Targets{0, 0, 0};
    int Moves = 0;
    bool isStartWithLeft = true;

    // Reads the level file of `level`. On a missing or malformed file it logs one error naming the
    // file and the fault, leaves this record unchanged and returns false.
    bool LoadData(int level);

    // Same as LoadData, from text already in memory; `source` names it in the error line.
    bool LoadFromText(const std::string& text, const std::string& source);

    // Resource name of a level file: "levels/Level" + number.
    static std::string ResourceName(int level);
};
