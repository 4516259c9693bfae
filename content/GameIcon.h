// GameIcon: the window's icon, a dragon bubble with its bird, drawn for the small sizes a task bar
// and a window switcher show it at.
#pragma once
#include "engine/Render.h"

namespace GameIcon {
// The icon painted at size x size pixels.
engine::TextureData Picture(int size = 64);
}  // namespace GameIcon
