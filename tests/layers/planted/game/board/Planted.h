// The board reaching up into play, and a header of its own layer.
#pragma once
#include "game/board/Bubble.h"
#include "game/gameplay/GameplayController.h"
