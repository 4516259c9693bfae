// Shapes: the silhouettes a board can take (letters, rings, triangles, hanging strings and chains,
// bridges, pyramids, islands, spirals and more), drawn on the hexagonal grid with open space
// between their parts, so the player aims into gaps rather than at a wall.
#pragma once
#include <string>
#include <vector>

#include "tools/levelgen/Random.h"

namespace levelgen {

using Mask = std::vector<char>;  // per cell, row by row, nine a row: 1 = a bubble goes here

// Names of every shape, in the order a level may pick them.
const std::vector<std::string>& ShapeNames();
// The shapes open to a level: a few simple ones first, all of them from the third chapter.
std::vector<std::string> ShapesForLevel(int level);
// Draws the named shape on a board of `rows` rows. Everything drawn hangs from the top row.
Mask DrawShape(const std::string& name, int rows, Random& rng);
// Gives every part of the mask that does not reach the top row a thread up to it.
void HangFromTop(Mask& mask, int rows);
// Adds cells beside the shape or takes cells off it until between `lo` and `hi` of the board's
// cells hold a bubble; cells marked in `keep` stay, and so does a bubble in the bottom row and
// whatever holds the rest up.
void FitFill(Mask& mask, int rows, double lo, double hi, const Mask& keep, Random& rng);

}  // namespace levelgen
