// FocusNavigation: which control the keys move the focus to, worked out from the controls'
// rectangles alone so the rule can be read (and tested) apart from any scene.
#pragma once
#include <vector>

#include "engine/RectTransform.h"

namespace engine {

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

// The index in `places` (canvas rectangles, y up) the focus goes to from `current` (an index, or -1
// for none). An arrow picks the nearest control whose centre lies that way, a control straight
// ahead beating a nearer one off to the side; with none that way the focus stays. Next and Previous
// go round in reading order (top row first, left to right) and wrap. From no focus every move goes
// to the first control in reading order. -1 only when `places` is empty.
int NextFocus(const std::vector<Rect>& places, int current, FocusMove move);

// The indices of `places` in reading order.
std::vector<int> ReadingOrder(const std::vector<Rect>& places);

}  // namespace engine
