/*
 * Swaps in a random background on waking; without a renderer or choices nothing changes.
 */
#include "game/motion/GameSceneRandomizeControl.h"

#include "engine/Random.h"

void GameSceneRandomizeControl::Awake() {
    if (!imageBackground || spriteBackground.empty()) return;
    imageBackground->sprite = spriteBackground[engine::Random::Range(0, int(spriteBackground.size()))];
}
