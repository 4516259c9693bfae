// Content reaching up into the program, and a path that climbs out of its folder.
#include "../game/core/GlobalData.h"
#include "app/CommandLine.h"
#include "game/scenes/ShopController.h"
