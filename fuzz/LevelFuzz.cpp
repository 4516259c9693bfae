// Fuzz targets: the level reader ("level"), and the reader through the catalogue ("catalogue",
// built with BR_FUZZ_CATALOGUE; a catalogue load looks for all 120 files, so it runs some thirty
// times slower and gets a program of its own). The input is up to four level files separated by
// a 0x01 byte (a byte no level file holds), read as Level1.xml, Level2.xml, ...
// Promises checked: a level is read whole or not at all, and what is read fits the board; every
// log line names its file; the catalogue holds exactly the readable levels, says each fault once
// per run and keeps what it read when a later call tries again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Log.h"
#include "game/core/GlobalData.h"
#include "game/core/MapData.h"

namespace {

constexpr size_t kMaxLevels = 4;

std::vector<std::string> SplitLevels(const uint8_t* data, size_t size) {
    std::vector<std::string> levels(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01 && levels.size() < kMaxLevels)
            levels.emplace_back();
        else
            levels.back() += static_cast<char>(data[i]);
    }
    return levels;
}

bool SameRecord(const MapData& a, const MapData& b) {
    return a.MapSizeY == b.MapSizeY && a.BubbleData == b.BubbleData && a.Targets == b.Targets && a.Moves == b.Moves &&
           a.isStartWithLeft == b.isStartWithLeft;
}

std::string Describe(const MapData& m) {
    return "rows " + std::to_string(m.MapSizeY) + ", " + std::to_string(m.BubbleData.size()) + " bubbles, moves " +
           std::to_string(m.Moves);
}

constexpr const char* kAloneSource = "fuzz-level.xml";

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Reads one text on its own; returns the fault ("" when read).
std::string ReadAlone(const std::string& text, MapData& out) {
    MapData untouched;
    untouched.Moves = -7;  // a value no reader sets, to see that a failed read leaves the record alone
    out = untouched;
    engine::LogCapture log;
    std::string fault = out.TryLoadFromText(text, kAloneSource);
    for (const std::string& line : log.lines()) FUZZ_CHECK(StartsWith(line, kAloneSource), line);
    if (!fault.empty()) {
        FUZZ_CHECK(StartsWith(fault, std::string(kAloneSource) + ": "), fault);
        FUZZ_CHECK(SameRecord(out, untouched), Describe(out));
        FUZZ_CHECK(log.lines().empty(), "a refused file also logged: " + log.lines().front());
        return fault;
    }
    FUZZ_CHECK(out.MapSizeY >= 0 && out.MapSizeY <= MapData::MAX_ROWS, Describe(out));
    FUZZ_CHECK(out.Moves >= 0 && out.Moves <= MapData::MAX_MOVES, Describe(out));
    for (const auto& [column, row, code] : out.BubbleData) {
        std::string where = Describe(out) + ", cell " + std::to_string(column) + "," + std::to_string(row) + " = " +
                            std::to_string(code);
        FUZZ_CHECK(column >= 1 && column <= MapData::COLUMNS, where);
        FUZZ_CHECK(row <= 0 && row > -out.MapSizeY, where);
        FUZZ_CHECK(MapData::IsBubbleCell(code), where);
    }
    return fault;
}

#ifdef BR_FUZZ_CATALOGUE
std::string LevelFile(size_t level) {
    return "Level" + std::to_string(level) + ".xml";
}

void CheckCatalogue(const std::vector<std::string>& levels, const std::vector<MapData>& alone,
                    const std::vector<std::string>& faults) {
    const auto& folder = fuzz::ScratchFolder();
    for (size_t i = 0; i < kMaxLevels; ++i) {
        if (i < levels.size())
            coretest::WriteFile(folder / LevelFile(i + 1), levels[i]);
        else
            fuzz::RemoveFile(folder / LevelFile(i + 1));
    }

    // A fresh run each time: the catalogue says each fault once per run.
    {
        engine::LogCapture quiet;
        GlobalData::ResetForTests();
        FUZZ_CHECK(GlobalData::SetLevelFolder(folder.string()), folder.string());
    }
    {
        engine::LogCapture log;
        GlobalData::LoadLevelData();
        FUZZ_CHECK(!GlobalData::DataLoaded, "a catalogue of at most four levels counts as complete");
        size_t readable = 0;
        for (size_t i = 0; i < levels.size(); ++i) {
            const MapData* m = GlobalData::FindMapData(int(i + 1));
            if (faults[i].empty()) {
                ++readable;
                FUZZ_CHECK(m && SameRecord(*m, alone[i]), LevelFile(i + 1) + " differs from the text read alone");
            } else {
                FUZZ_CHECK(!m, LevelFile(i + 1) + " is in the catalogue though it was refused: " + faults[i]);
                std::string line = (folder / LevelFile(i + 1)).string() + faults[i].substr(std::strlen(kAloneSource));
                bool said = std::find(log.lines().begin(), log.lines().end(), line) != log.lines().end();
                FUZZ_CHECK(said, "not logged: " + line);
            }
        }
        FUZZ_CHECK(
            GlobalData::PreloadedMapData.size() == readable,
            std::to_string(GlobalData::PreloadedMapData.size()) + " levels, " + std::to_string(readable) + " readable");
        int missingLines = 0;
        for (const std::string& line : log.lines()) {
            bool named = false;
            for (size_t i = 0; i <= levels.size(); ++i)
                named = named || line.find(LevelFile(i + 1)) != std::string::npos;
            FUZZ_CHECK(named, "a line naming no level file: " + line);
            // A quoted piece of a broken file may say anything; the line about the missing ones
            // starts with the first missing file.
            missingLines += StartsWith(line, (folder / LevelFile(levels.size() + 1)).string() + ": no such level file");
        }
        FUZZ_CHECK(missingLines == 1, std::to_string(missingLines) + " lines about missing files");
    }
    {
        engine::LogCapture log;
        auto before = GlobalData::PreloadedMapData.size();
        GlobalData::LoadLevelData();
        FUZZ_CHECK(GlobalData::PreloadedMapData.size() == before, "a second call changed the catalogue");
        FUZZ_CHECK(log.lines().empty(), "a fault was said twice: " + log.lines().front());
    }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> levels = SplitLevels(data, size);
    std::vector<MapData> alone(levels.size());
    std::vector<std::string> faults(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) faults[i] = ReadAlone(levels[i], alone[i]);
#ifdef BR_FUZZ_CATALOGUE
    CheckCatalogue(levels, alone, faults);
#endif
    return 0;
}
