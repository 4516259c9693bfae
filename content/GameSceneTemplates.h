// GameSceneTemplates: the object templates of the game scene (bubble, boards, every bubble look,
// overlays and effects). Made once per process; each template paints its pictures when used.
#pragma once
#include <vector>

#include "engine/Prefab.h"

struct GameSceneTemplates {
    engine::PrefabRef bubble;
    engine::PrefabRef puzzleBoard;
    engine::PrefabRef endlessBoard;

    std::vector<engine::PrefabRef> normal;     // six colour slots
    std::vector<engine::PrefabRef> spreading;  // six colour slots
    std::vector<engine::PrefabRef> monsters;
    engine::PrefabRef blackHole;
    engine::PrefabRef transparent;
    engine::PrefabRef coin;
    std::vector<engine::PrefabRef> lockers;
    std::vector<engine::PrefabRef> dragons;
    std::vector<engine::PrefabRef> overlays;  // frost 1, frost 2, thunder
    engine::PrefabRef bomb;
    engine::PrefabRef rainbow;

    engine::PrefabRef starEffect;
    std::vector<engine::PrefabRef> fallingLeaves;
    engine::PrefabRef cure;
    engine::PrefabRef thunderEffect;
    engine::PrefabRef rocketFire;
    engine::PrefabRef bubbleExplosion;
    engine::PrefabRef bubbleBoom;
    engine::PrefabRef iceBreak;

    static const GameSceneTemplates& Get();
};
