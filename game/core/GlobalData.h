// GlobalData: the process-wide game state that outlives scene changes (mode, current level, the level
// catalogue) and the constants several subsystems share. Nothing here is saved; see ProgressStore.
#pragma once
#include <map>
#include <string>

#include "game/core/GameMode.h"
#include "game/core/MapData.h"

class GlobalData {
public:
    GlobalData() = delete;

    static constexpr int LEVEL_COUNT = 120;

    static constexpr int ENDLESS_TARGET_EACHLEVEL = 10000;
    // Every endless stage is built from this level's board, whatever the stage number.
    static constexpr int ENDLESS_LAYOUT_LEVEL = 1;
    static constexpr int LEVELUP_RATE = 3;
    static constexpr const char* EFFECTS_POOL_NAME = "EffectsPool";
    static constexpr float TIME_BREAK_BUBBLE = 1.0f;
    static constexpr float TIME_BREAK_ICEBUBBLE = 1.0f;
    static constexpr const char* STATE_CAT_STAND = "state1";
    static constexpr const char* STATE_CAT_TOUCH = "state2";
    static constexpr const char* STATE_CAT_THROW = "state3";
    static constexpr const char* STATE_CAT_WIN = "state4";
    static constexpr const char* STATE_CAT_LOSE = "state5";

    static inline std::map<int, MapData> PreloadedMapData;
    static inline bool DataLoaded = false;
    static inline GameMode gameMode = PUZZLE_MODE;
    static inline int Level = 67;
    // Help cards on a level's first play; off for runs that replay input made without them.
    static inline bool helpCards = true;

    static int GetCurrentLevel() { return Level; }
    static void SetCurrentLevel(int lvl) { Level = lvl; }

    // Fills the catalogue with levels 1 to LEVEL_COUNT unless it is complete. A level that cannot be
    // read is left out and the others are read; each fault is logged once per run (missing files in
    // one line). A later call keeps the levels already read and tries the missing ones again.
    static void LoadLevelData();

    // The catalogue record of a level, or nullptr when it is not loaded.
    static const MapData* FindMapData(int level);

    // Reads "levels/..." from `dir` instead of the built-in assets (the app's --levels DIR).
    // A folder that does not exist, or a path that is not a folder, is reported and ignored, so the
    // built-in levels stay in use.
    static bool SetLevelFolder(const std::string& dir);

    // Back to the start values of a fresh process (and the built-in level folder).
    static void ResetForTests();
};
