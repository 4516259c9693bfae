// Fuzz target: the level reader, alone and through the catalogue. The input is up to four level
// files separated by a 0x01 byte (a byte no level file holds), read as Level1.xml, Level2.xml, ...
// Promises checked: a level is read whole or not at all, a failure is one log line naming the
// file, the catalogue holds exactly the levels before the first unreadable one and keeps them
// when a later call tries again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "fuzz/FuzzSupport.h"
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

// Reads one text on its own; returns whether it was read.
bool ReadAlone(const std::string& text, MapData& out) {
    MapData untouched;
    untouched.Moves = -7;  // a value no reader sets, to see that a failed read leaves the record alone
    out = untouched;
    engine::LogCapture log;
    bool ok = out.LoadFromText(text, "fuzz-level.xml");
    if (ok) {
        FUZZ_CHECK(log.lines().empty(), log.lines().front());
        for (const auto& [column, row, code] : out.BubbleData) {
            FUZZ_CHECK(column >= 1, Describe(out));
            FUZZ_CHECK(row <= 0 && row > -out.MapSizeY, Describe(out) + ", row " + std::to_string(row));
            (void)code;
        }
    } else {
        FUZZ_CHECK(SameRecord(out, untouched), Describe(out));
        FUZZ_CHECK(log.lines().size() == 1, std::to_string(log.lines().size()) + " log lines");
        FUZZ_CHECK(log.lines()[0].rfind("fuzz-level.xml: ", 0) == 0, log.lines()[0]);
    }
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& folder = fuzz::ScratchFolder();
    static bool mapped = [&] {
        engine::LogCapture quiet;
        return GlobalData::SetLevelFolder(folder.string());
    }();
    FUZZ_CHECK(mapped, folder.string());

    std::vector<std::string> levels = SplitLevels(data, size);
    std::vector<MapData> alone(levels.size());
    size_t readable = 0;  // levels 1..readable can be read
    for (size_t i = 0; i < levels.size(); ++i) {
        bool ok = ReadAlone(levels[i], alone[i]);
        if (ok && readable == i) readable = i + 1;
    }
    for (size_t i = 0; i < kMaxLevels; ++i) {
        auto file = folder / ("Level" + std::to_string(i + 1) + ".xml");
        if (i < levels.size())
            coretest::WriteFile(file, levels[i]);
        else
            fuzz::RemoveFile(file);
    }

    // Keep the level folder: the reset would point "levels/" back at the built-in set.
    GlobalData::PreloadedMapData.clear();
    GlobalData::DataLoaded = false;
    for (int pass = 0; pass < 2; ++pass) {
        engine::LogCapture log;
        GlobalData::LoadLevelData();
        FUZZ_CHECK(!GlobalData::DataLoaded, "a catalogue of at most four levels counts as complete");
        FUZZ_CHECK(
            GlobalData::PreloadedMapData.size() == readable,
            std::to_string(GlobalData::PreloadedMapData.size()) + " levels, " + std::to_string(readable) + " readable");
        for (size_t i = 0; i < readable; ++i) {
            const MapData* m = GlobalData::FindMapData(int(i + 1));
            FUZZ_CHECK(m && SameRecord(*m, alone[i]), "level " + std::to_string(i + 1));
        }
        // The load stops at the first level it cannot read, with one line naming that file.
        FUZZ_CHECK(log.lines().size() == 1, std::to_string(log.lines().size()) + " log lines");
        std::string failed = "Level" + std::to_string(readable + 1) + ".xml";
        FUZZ_CHECK(log.lines()[0].find(failed) != std::string::npos, log.lines()[0]);
    }
    return 0;
}
