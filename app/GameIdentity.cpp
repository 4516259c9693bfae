/*
 * Gives the engine the game's title, save folder and environment variable names.
 */
#include "app/GameIdentity.h"

engine::AppIdentity GameIdentity() {
    return {
        .title = "Bubble Rescue",
        .folderName = "bubble-rescue",
        .dataDirVariable = "BUBBLE_RESCUE_DATA_DIR",
        .rendererVariable = "BUBBLE_RESCUE_RENDERER",
    };
}
