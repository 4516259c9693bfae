// GlobalData: level catalogue loading and the level folder switch.
#include "game/core/GlobalData.h"

#include <filesystem>

#include "engine/Log.h"
#include "engine/Resources.h"

void GlobalData::LoadLevelData() {
    if (DataLoaded) return;
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        if (PreloadedMapData.count(level)) continue;
        MapData data;
        if (!data.LoadData(level)) return;
        PreloadedMapData.emplace(level, std::move(data));
    }
    DataLoaded = true;
}

const MapData* GlobalData::FindMapData(int level) {
    auto it = PreloadedMapData.find(level);
    return it == PreloadedMapData.end() ? nullptr : &it->second;
}

bool GlobalData::SetLevelFolder(const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        engine::Debug::LogWarning(dir + ": level folder does not exist; the built-in levels are used");
        return false;
    }
    engine::Resources::MapPrefix("levels", dir);
    engine::Debug::Log("levels are read from " + dir);
    return true;
}

void GlobalData::ResetForTests() {
    PreloadedMapData.clear();
    DataLoaded = false;
    gameMode = PUZZLE_MODE;
    Level = 67;
    engine::Resources::ClearPrefixes();
}
