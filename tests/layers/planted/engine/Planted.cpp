// The engine naming the game.
#include "engine/Log.h"
#include "game/core/GlobalData.h"
