// levelgen: writes the game's level files. The same seed always gives the same 120 files, so the
// committed levels can be checked against a fresh run and changed only through this program.
//
//   levelgen [--seed N] [--out DIR] [--first N] [--last N] [--summary] [--moves N] [--variant V]
//
// --moves N gives every level the budget N instead of its own: the campaign's probe, which
// measures how many shots each game needs. --variant V writes board V of every level's plan instead
// of the tuned one, so that the tuner can measure the boards it may choose from.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tools/levelgen/LevelGenerator.h"

namespace {
constexpr unsigned long long kDefaultSeed = 20240917;

int usage() {
    std::fprintf(
        stderr,
        "usage: levelgen [--seed N] [--out DIR] [--first N] [--last N] [--summary] [--moves N] [--variant V]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    unsigned long long seed = kDefaultSeed;
    std::string out = "assets/levels";
    int first = 1, last = 120;
    bool summary = false;
    int moves = 0;
    std::optional<int> variant;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--summary")
            summary = true;
        else if (arg == "--seed" && (v = value()))
            seed = std::strtoull(v, nullptr, 10);
        else if (arg == "--out" && (v = value()))
            out = v;
        else if (arg == "--first" && (v = value()))
            first = std::atoi(v);
        else if (arg == "--last" && (v = value()))
            last = std::atoi(v);
        else if (arg == "--moves" && (v = value()) && std::atoi(v) > 0 && std::atoi(v) <= 99)
            moves = std::atoi(v);
        else if (arg == "--variant" && (v = value()) && std::atoi(v) >= 0 && std::atoi(v) <= 99)
            variant = std::atoi(v);
        else
            return usage();
    }
    if (first < 1 || last > 120 || first > last) return usage();

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (int n = first; n <= last; ++n) {
        levelgen::Level level = levelgen::GenerateLevel(n, seed, variant);
        if (moves > 0) level.moves = moves;
        const std::string path = out + "/Level" + std::to_string(n) + ".xml";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << levelgen::LevelXml(level, seed);
        file.close();
        if (!file) {
            std::fprintf(stderr, "levelgen: %s: cannot write the level file\n", path.c_str());
            return 1;
        }
        if (summary) std::printf("%s\n", levelgen::SummaryLine(level).c_str());
    }
    return 0;
}
