// Every include here points down a layer or stays in the folder.
#include "game/scenes/Fine.h"

#include <vector>

#include "Sibling.h"
#include "engine/platform/File.h"
#include "game/audio/AudioClipManager.h"
#include "game/gameplay/GameplayController.h"
