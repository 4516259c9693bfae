// GlobalData: level catalogue loading and the level folder switch.
#include "game/core/GlobalData.h"

#include <filesystem>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/platform/File.h"
#include "game/core/GameGlobals.h"

namespace {
// Registers during static initialisation, so ResetGameGlobals covers this state in any program
// that links this file.
const GlobalReset kReset{&GlobalData::ResetForTests};

// The fault last logged for each level, so that the retry of each game start does not say it again.
std::map<int, std::string>& reportedFaults() {
    static std::map<int, std::string> s;
    return s;
}

// True when this fault of the level has not been logged yet.
bool firstReport(int level, const std::string& fault) {
    // A level's first fault is stored and reported; later the same text stays silent, while a
    // different one replaces it and is reported again.
    auto [it, inserted] = reportedFaults().try_emplace(level, fault);
    if (inserted) return true;
    if (it->second == fault) return false;
    it->second = fault;
    return true;
}

// "3, 7 to 9, 12" for a sorted list of level numbers.
std::string ranges(const std::vector<int>& levels) {
    // Each pass takes one run of consecutive numbers from i to j. For 3, 7, 8, 9, 12 the second
    // run goes from 7 to 9 and gives "7 to 9"; a run of just two, such as 7, 8, keeps the comma.
    std::string out;
    for (size_t i = 0; i < levels.size();) {
        size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(levels[i]);
        if (j > i) out += (j == i + 1 ? ", " : " to ") + std::to_string(levels[j]);
        i = j + 1;
    }
    return out;
}

}  // namespace

void GlobalData::LoadLevelData() {
    if (DataLoaded) return;
    std::vector<int> missing;
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        if (PreloadedMapData.count(level)) continue;
        const std::string path = engine::Resources::PathFor(MapData::ResourceName(level));
        // Only a file known to be absent joins the shared line; one whose presence is unknown goes
        // on to the read, which gives its own fault.
        if (engine::platform::Probe(path) == engine::platform::Presence::Absent) {
            if (firstReport(level, "")) missing.push_back(level);
            continue;
        }
        MapData data;
        std::string fault = data.TryLoadData(level);
        if (fault.empty())
            PreloadedMapData.emplace(level, std::move(data));
        else if (firstReport(level, fault))
            engine::Debug::LogError(fault);
    }
    if (!missing.empty())
        engine::Debug::LogError(engine::Resources::PathFor(MapData::ResourceName(missing.front())) +
                                ": no such level file; level" + (missing.size() > 1 ? "s " : " ") + ranges(missing) +
                                (missing.size() > 1 ? " are" : " is") + " left out");
    // One level left out keeps this false, so the next call tries again.
    DataLoaded = PreloadedMapData.size() == size_t(LEVEL_COUNT);
}

const MapData* GlobalData::FindMapData(int level) {
    auto it = PreloadedMapData.find(level);
    // The pointer stays good while other levels are added, until the catalogue is cleared.
    return it == PreloadedMapData.end() ? nullptr : &it->second;
}

bool GlobalData::SetLevelFolder(const std::string& dir) {
    // With an error code these checks do not throw; a path that cannot be examined counts as no
    // folder.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        bool exists = std::filesystem::exists(dir, ec);
        engine::Debug::LogWarning(dir + (exists ? ": is not a folder" : ": level folder does not exist") +
                                  "; the built-in levels are used");
        return false;
    }
    // Levels already in the catalogue are not read again, so the folder must be set before
    // LoadLevelData.
    engine::Resources::MapPrefix("levels", dir);
    engine::Debug::Log("levels are read from " + dir);
    return true;
}

void GlobalData::ResetForTests() {
    helpCards = true;
    PreloadedMapData.clear();
    reportedFaults().clear();
    // Must be cleared together with the catalogue, or LoadLevelData would return early and leave
    // it empty.
    DataLoaded = false;
    gameMode = PUZZLE_MODE;
    Level = 67;
    engine::Resources::ClearPrefixes();
}
